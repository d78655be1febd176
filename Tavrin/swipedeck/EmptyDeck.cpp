/*
 * Chooses the empty deck's sentence and its offered buttons from three inputs: the hidden
 * missing-file count, whether filters are active, and how many tracks the session completed. The
 * functions keep no state, so the caller must ask again when an input changes.
 */
#include "EmptyDeck.h"

#include "PlatformTerms.h"

#include <QLocale>

namespace EmptyDeck {

int hiddenMissingFileCount(const QList<Track> &tracks, bool showMissingFileTracks)
{
    if (showMissingFileTracks)
        return 0;
    int count = 0;
    for (const Track &track : tracks)
        if (track.isFileMissing() && !track.isSampler())
            ++count;
    return count;
}

QString grouped(qint64 n)
{
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(n);
}

std::optional<QString> sessionHiddenNote(int n)
{
    // Zero and below give no note, which lets message() append without a test of its own.
    if (n <= 0)
        return std::nullopt;
    if (n == 1)
        return QStringLiteral("1 track you tagged this session is hidden.");
    return grouped(n) + QStringLiteral(" tracks you tagged this session are hidden.");
}

QString message(int hidden, bool filtersActive, int sessionCompleted)
{
    // Missing files are named only without filters, and then win over the session: 3 hidden and 2
    // completed gives the text about 3 files.
    if (hidden >= 1 && !filtersActive) {
        const QString text =
            hidden == 1 ? QStringLiteral(
                "1 track is hidden because its audio file isn't available. Connect the drive it's on, "
                "or allow Tavrin to access it in System Settings, Privacy & Security, Files & Folders.")
                        : grouped(hidden)
                              + QStringLiteral(
                                  " tracks are hidden because their audio files aren't available. Connect the drive "
                                  "they're on, or allow Tavrin to access it in System Settings, Privacy & Security, "
                                  "Files & Folders.");
        return PlatformTerms::localized(text);
    }
    if (!filtersActive && sessionCompleted == 0)
        return QStringLiteral("The library has no tracks.");
    if (!filtersActive)
        return QStringLiteral("You already tagged every matching track this session.");
    QString text = QStringLiteral("No track matches the active filters.");
    // With filters and 2 completed tracks, the note follows the filter sentence after a space.
    if (const auto note = sessionHiddenNote(sessionCompleted))
        text += QLatin1Char(' ') + *note;
    return text;
}

// Each offer stands alone: 2 hidden files under active filters offer both showAnyway and
// resetFilters, though the message speaks of the filters.
Actions actions(int hidden, bool filtersActive, int sessionCompleted)
{
    return {hidden >= 1, filtersActive, sessionCompleted >= 1};
}

} // namespace EmptyDeck
