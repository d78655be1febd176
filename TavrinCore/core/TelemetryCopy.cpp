/*
 * Supplies the wording of the usage statistics. The fixed texts come from the table in the header,
 * expanded here into one function per row, while the functions below build the texts that depend
 * on an event, a day, a number of days or the consent. settingsStatus() joins several of the
 * table's texts, so rewording a row changes the status line too. Nothing here keeps state; each
 * call returns a fresh string.
 */
#include "TelemetryCopy.h"

namespace TelemetryCopy {
// Turns each row into a function body. The header expands the same table into declarations, so a
// new text needs only its row there.
TAVRIN_TELEMETRY_TEXTS(TAVRIN_COPY_DEFINE)

QString label(TelemetryEvent event)
{
    // Without a default case the compiler can warn when a new event has no label here.
    switch (event) {
    case TelemetryEvent::sessionStart:
        return QStringLiteral("App launched");
    case TelemetryEvent::swipe:
        return QStringLiteral("Cards swiped");
    case TelemetryEvent::tagSet:
        return QStringLiteral("My Tags set or removed");
    case TelemetryEvent::ratingSet:
        return QStringLiteral("Ratings set");
    case TelemetryEvent::colorSet:
        return QStringLiteral("Colors set");
    case TelemetryEvent::playlistAdd:
        return QStringLiteral("Added to playlists");
    case TelemetryEvent::genreEdit:
        return QStringLiteral("Genre changed");
    case TelemetryEvent::metaEdit:
        return QStringLiteral("Title, artist or album changed");
    // Two events describe applying: this label speaks of the applies themselves, the next of the
    // tracks they covered, so the wording has to keep them apart.
    case TelemetryEvent::apply:
        return QStringLiteral("Applies to rekordbox");
    case TelemetryEvent::applyTracks:
        return QStringLiteral("Tracks applied");
    case TelemetryEvent::undoApply:
        return QStringLiteral("Applies undone");
    case TelemetryEvent::healthOpen:
        return QStringLiteral("Library Health opened");
    // The curly quotes are written as escapes, so the text doesn't depend on the source file's
    // encoding.
    case TelemetryEvent::healthFix:
        return QStringLiteral("\u201cFix Now\u201d used");
    case TelemetryEvent::wizardStart:
        return QStringLiteral("Setup Assistant opened");
    case TelemetryEvent::wizardFinish:
        return QStringLiteral("Setup Assistant finished");
    // The four template labels belong to the events wizardTemplateEvent() picks from the choice's
    // position: 0 is recommended, 1 minimal, 2 custom, and every other value ends at "No My Tags
    // chosen".
    case TelemetryEvent::wizardTemplateRecommended:
        return QStringLiteral("Recommended template chosen");
    case TelemetryEvent::wizardTemplateMinimal:
        return QStringLiteral("Minimal template chosen");
    case TelemetryEvent::wizardTemplateCustom:
        return QStringLiteral("Custom template chosen");
    case TelemetryEvent::wizardTemplateNone:
        return QStringLiteral("No My Tags chosen");
    case TelemetryEvent::tagmanagerOpen:
        return QStringLiteral("My Tag manager opened");
    case TelemetryEvent::tagCreate:
        return QStringLiteral("My Tags created");
    case TelemetryEvent::tagRename:
        return QStringLiteral("My Tags renamed");
    case TelemetryEvent::tagDelete:
        return QStringLiteral("My Tags deleted");
    case TelemetryEvent::enrichOpen:
        return QStringLiteral("Online lookup opened");
    case TelemetryEvent::enrichApply:
        return QStringLiteral("Online matches used");
    case TelemetryEvent::suggestionAccept:
        return QStringLiteral("Tag suggestions accepted");
    case TelemetryEvent::removeTrack:
        return QStringLiteral("Tracks marked for removal");
    case TelemetryEvent::duplicatesFilter:
        return QStringLiteral("Duplicates filter used");
    case TelemetryEvent::remoteEnable:
        return QStringLiteral("Remote Access turned on");
    case TelemetryEvent::feedbackSent:
        return QStringLiteral("Feedback sent");
    case TelemetryEvent::mytagsDisabled:
        return QStringLiteral("My Tags turned off");
    // From here on the labels name the device, because most of these events have a counterpart on
    // the computer with nearly the same wording; sessions are also split by the kind of
    // connection.
    case TelemetryEvent::iosSession:
        return QStringLiteral("Sessions on iPhone/iPad (Wi-Fi)");
    case TelemetryEvent::iosSessionRemote:
        return QStringLiteral("Sessions on iPhone/iPad (Remote Access)");
    case TelemetryEvent::iosSwipe:
        return QStringLiteral("Cards swiped on iPhone/iPad");
    case TelemetryEvent::iosTagSet:
        return QStringLiteral("My Tags set on iPhone/iPad");
    case TelemetryEvent::iosRatingSet:
        return QStringLiteral("Ratings on iPhone/iPad");
    case TelemetryEvent::iosColorSet:
        return QStringLiteral("Colors on iPhone/iPad");
    case TelemetryEvent::iosPlaylistAdd:
        return QStringLiteral("Added to playlists on iPhone/iPad");
    case TelemetryEvent::iosApply:
        return QStringLiteral("Applies from iPhone/iPad");
    }
    // Reached by an event that has no case above: its raw name is shown in place of a label.
    return rawValue(event);
}

std::optional<QString> waitingText(int days)
{
    // No value rather than an empty string, so the caller can tell that there is no line to show.
    if (days == 0)
        return std::nullopt;
    if (days == 1)
        return QStringLiteral("1 finished day is waiting to be sent.");
    return QString::number(days) + QStringLiteral(" finished days are waiting to be sent.");
}

QString todayLine(const QString &day)
{
    return QStringLiteral("Counters for today (") + day + QStringLiteral("). A day is only sent once it\u2019s over.");
}

QString settingsStatus(std::optional<bool> consent)
{
    // Compares the optional with true instead of testing it: a plain if (consent) would ask
    // whether a decision exists and treat a refusal as agreement.
    if (consent == true)
        return settingsExplanation();
    // An empty optional equals neither true nor false, so it falls through to undecided(); false
    // picks off(). Both are followed by a space and the explanation.
    return (consent == false ? off() : undecided()) + QLatin1Char(' ') + settingsExplanation();
}
} // namespace TelemetryCopy
