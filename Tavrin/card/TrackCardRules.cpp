#include "TrackCardRules.h"

namespace TrackCardRules {

std::optional<QString> enrichmentApplyNotice(int applied, int failed)
{
    if (failed < 1)
        return std::nullopt;
    if (applied > 0)
        return QStringLiteral("Partly applied: %1 of %2 fields couldn't be saved.").arg(failed).arg(applied + failed);
    return QStringLiteral("Couldn't apply the suggestions. Nothing was saved. Check disk space and permissions.");
}

QString saveFailedNotice()
{
    return QStringLiteral("Couldn't save the change. Check disk space and write access for the Change List.");
}

} // namespace TrackCardRules
