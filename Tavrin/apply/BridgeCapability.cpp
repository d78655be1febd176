/*
 * Decides from a check report whether a run may go ahead. refusal() looks at the report's own
 * error first, then at pending My Tag library kinds, then at each pending kind by name. The first
 * obstacle supplies the sentence, and an empty result lets the run proceed.
 */
#include "BridgeCapability.h"

#include "BridgeErrorText.h"

namespace BridgeCapability {

const QStringList &legacySupportedOps()
{
    static const QStringList ops = {
        QStringLiteral("addTag"),   QStringLiteral("removeTag"),     QStringLiteral("setRating"),
        QStringLiteral("setColor"), QStringLiteral("setGenre"),      QStringLiteral("setArtist"),
        QStringLiteral("setTitle"), QStringLiteral("addToPlaylist"),
    };
    return ops;
}

bool bridgeSupportsTagLibraryOps(const std::optional<qint64> &bridgeVersion,
                                 const std::optional<QStringList> &supportedOps)
{
    // A list takes precedence over the version, even when it is empty: version 5 with one library
    // kind unlisted gives false.
    if (supportedOps) {
        for (JournalOp op : allJournalOps) {
            if (isTagLibraryOp(op) && !supportedOps->contains(rawValue(op)))
                return false;
        }
        return true;
    }
    return bridgeVersion && *bridgeVersion >= minimumTagLibraryBridgeVersion;
}

std::optional<QString> refusal(const CheckReport &report, const QSet<JournalOp> &pendingOps)
{
    if (!report.ok)
        return bridgeErrorText(report.error);

    // Tested ahead of the general name check, so that the message with both version numbers is the
    // one shown.
    const bool libraryKindPending =
        std::any_of(pendingOps.begin(), pendingOps.end(), [](JournalOp op) { return isTagLibraryOp(op); });
    if (libraryKindPending && !bridgeSupportsTagLibraryOps(report.bridgeVersion, report.supportedOps)) {
        return QStringLiteral("The bridge is too old for My Tag changes (version %1, needs %2). Update Tavrin "
                              "or click Set Up Bridge in Settings. Nothing was written.")
            .arg(report.bridgeVersion.value_or(0))
            .arg(minimumTagLibraryBridgeVersion);
    }

    const QStringList &listed = report.supportedOps ? *report.supportedOps : legacySupportedOps();
    const QSet<QString> names(listed.begin(), listed.end());
    for (JournalOp op : pendingOps) {
        // An empty list refuses any pending kind. With nothing pending the loop does not run and
        // nothing is refused.
        if (names.isEmpty() || !names.contains(rawValue(op)))
            return QStringLiteral("Bridge is outdated. Click Set Up Bridge in Settings.");
    }
    return std::nullopt;
}

} // namespace BridgeCapability
