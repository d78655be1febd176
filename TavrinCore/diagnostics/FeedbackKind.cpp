/*
 * Maps each feedback kind to its raw name, its label and its diagnostics default. fromRawValue()
 * searches all() by way of rawValue(), so a new kind must be added to both to be readable again.
 */
#include "FeedbackKind.h"

namespace FeedbackKinds {

const QList<FeedbackKind> &all()
{
    static const QList<FeedbackKind> kinds{FeedbackKind::bug, FeedbackKind::idea, FeedbackKind::other};
    return kinds;
}

QString rawValue(FeedbackKind kind)
{
    switch (kind) {
    case FeedbackKind::bug:
        return QStringLiteral("bug");
    case FeedbackKind::idea:
        return QStringLiteral("idea");
    case FeedbackKind::other:
        return QStringLiteral("other");
    }
    // Reached only by a value outside the enum's three names.
    return QStringLiteral("other");
}

std::optional<FeedbackKind> fromRawValue(const QString &raw)
{
    for (const FeedbackKind kind : all()) {
        // The comparison is exact: "bug" is found, "Bug" is not.
        if (rawValue(kind) == raw)
            return kind;
    }
    return std::nullopt;
}

QString label(FeedbackKind kind)
{
    switch (kind) {
    case FeedbackKind::bug:
        return QStringLiteral("Bug");
    case FeedbackKind::idea:
        return QStringLiteral("Idea");
    case FeedbackKind::other:
        return QStringLiteral("Other");
    }
    return QStringLiteral("Other");
}

bool includesDiagnosticsByDefault(FeedbackKind kind)
{
    return kind == FeedbackKind::bug;
}

} // namespace FeedbackKinds
