/*
 * Maps a bridge error to a sentence for the user through a table searched from top to bottom.
 */
#include "BridgeErrorText.h"

#include "PlatformTerms.h"

QString bridgeErrorText(const std::optional<QString> &text)
{
    // Only an absent text ends here; an empty one contains no code and comes back unchanged.
    if (!text)
        return QStringLiteral("The bridge reported an unknown error.");
    struct Row {
        const char16_t *code;
        const char16_t *sentence;
    };
    // "backup_failed:insufficient_space" must come before "backup_failed".
    static constexpr Row rows[] = {
        {u"rekordbox_running", u"rekordbox is still running. Quit it (\u2318Q). Nothing was written."},
        {u"bridge_busy", u"The bridge is busy. Try again in a moment."},
        {u"mutagen_missing",
         u"The bridge's tag writer is missing. Reinstall Tavrin or turn off writing tags to audio files. "
         u"Nothing was written."},
        {u"db_busy", u"rekordbox is syncing in the background. Try again in a minute. Nothing was written."},
        {u"backup_failed:insufficient_space",
         u"Not enough free space for the backup. Free up space and try again. Nothing was written."},
        {u"backup_failed", u"Couldn't verify the backup. Nothing was written, your changes are still saved."},
        {u"db_integrity_check_failed",
         u"The rekordbox database reports a structural error. Nothing was written. Open rekordbox and check "
         u"your library."},
        {u"db_version_mismatch",
         u"rekordbox upgraded the library to a newer format that this version of Tavrin can't write yet. "
         u"Update Tavrin. Nothing was written, your changes are still saved."},
    };
    // A code may sit inside a longer text, so the row order decides when one code is part of
    // another. "BACKUP_FAILED: checksum" passes the row for insufficient space and stops at the
    // plain "backup_failed" row. Only sentences from the table go through
    // PlatformTerms::localized(); a text without a known code is returned as it came.
    for (const Row &row : rows) {
        if (text->contains(QStringView(row.code), Qt::CaseInsensitive))
            return PlatformTerms::localized(QString::fromUtf16(row.sentence));
    }
    return *text;
}
