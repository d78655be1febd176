/*
 * Turns a category into its case name and back by position, so the name table, the enum values and
 * allDiagnosticsCategories must all keep the same order and length.
 */
#include "DiagnosticsCategory.h"

namespace {

constexpr std::array<QStringView, 13> kNames = {
    u"app",    u"apply",    u"undo", u"sync",      u"relay",    u"companion", u"lease",
    u"bridge", u"snapshot", u"deck", u"rekordbox", u"feedback", u"error",
};

} // namespace

QString rawValue(DiagnosticsCategory category)
{
    return kNames[static_cast<std::size_t>(category)].toString();
}

std::optional<DiagnosticsCategory> diagnosticsCategoryFromRawValue(QStringView text)
{
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (kNames[i] == text)
            return allDiagnosticsCategories[i];
    }
    return std::nullopt;
}
