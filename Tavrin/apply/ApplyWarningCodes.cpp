/*
 * Sorts warning sentences into short codes by looking for fixed phrases in the lower-cased text,
 * where the first matching row wins. One table serves sentences saying that tags were written to
 * rekordbox only, the other serves the rest. The overload with an index prefers the bridge's own
 * code and falls back to the phrase search.
 */
#include "ApplyWarningCodes.h"

#include <algorithm>
#include <iterator>

namespace ApplyWarningCodes {

namespace {

// The phrase must be written in lower case, since it is searched as it stands in a lowered
// sentence; a capital letter would keep the row from ever matching.
struct Row {
    const char16_t *phrase;
    const char *code;
};

// The codes in this table start with "tags_", the prefix that isFileTagWarningKind() goes by.
constexpr Row fileTagRows[] = {
    {u"dropbox placeholder", "tags_cloud_placeholder"},
    {u"isn't supported", "tags_unsupported_format"},
    {u"backup copy", "tags_backup_failed"},
    {u"couldn't write tags", "tags_write_failed"},
    {u"not found", "tags_file_missing"},
};
constexpr Row rows[] = {
    {u"couldn't read artwork", "artwork_failed"},
    {u"only removed from rekordbox", "remove_file_missing"},
    {u"won't be moved to the trash", "remove_file_kept"},
    {u"sampler file", "remove_file_kept"},
    {u"the file stays, only the entry", "remove_file_kept"},
    {u"not moved to trash", "trash_failed"},
    {u"couldn't move file to trash", "trash_failed"},
    {u"trash location unknown", "trash_failed"},
    {u"no undo for this run", "undo_unavailable"},
    {u"no undo manifest", "undo_unavailable"},
    {u"can't be undone", "undo_unavailable"},
    {u"cloud library sync is on", "cloud_sync_on"},
    {u"intelligent playlists", "smart_playlist_uses_tag"},
    {u"couldn't reload the library", "reload_failed"},
    {u"new tag ids", "tag_remap_failed"},
};

bool isWarningKind(const QString &code)
{
    // The two fallback codes stand in neither table, so they are checked separately.
    if (code == u"tags_other" || code == u"other")
        return true;
    const auto named = [&](const Row &row) { return code == QLatin1String(row.code); };
    return std::any_of(std::begin(fileTagRows), std::end(fileTagRows), named)
           || std::any_of(std::begin(rows), std::end(rows), named);
}

} // namespace

QString warningKind(const QString &message)
{
    const QString lowered = message.toLower();
    // A sentence with this phrase never reaches the general table; if no row fits, it ends as
    // "tags_other".
    if (lowered.contains(QStringView(u"tags written to rekordbox only"))) {
        for (const Row &row : fileTagRows) {
            if (lowered.contains(QStringView(row.phrase)))
                return QString::fromLatin1(row.code);
        }
        return QStringLiteral("tags_other");
    }
    for (const Row &row : rows) {
        if (lowered.contains(QStringView(row.phrase)))
            return QString::fromLatin1(row.code);
    }
    return QStringLiteral("other");
}

QString warningKind(const QStringList &warnings, qsizetype index, const QStringList &bridgeWarnings,
                    const QStringList &bridgeCodes)
{
    const QString &warning = warnings.at(index);
    // Equal sizes are needed for a code to belong to the warning at the same index, and the text
    // comparison confirms that the index means the same sentence in both lists. With 2 bridge
    // warnings, index 2 is past their end and the sentence decides. An unknown code is passed over
    // in the same way.
    if (bridgeCodes.size() == bridgeWarnings.size() && index < bridgeWarnings.size()
        && bridgeWarnings.at(index) == warning && isWarningKind(bridgeCodes.at(index)))
        return bridgeCodes.at(index);
    return warningKind(warning);
}

bool isFileTagWarningKind(const QString &kind)
{
    // The "s" and underscore matter: "tag_remap_failed" is not a file tag code.
    return kind.startsWith(QStringLiteral("tags_"));
}

QString skipReasonLabel(const QString &code)
{
    if (code == QLatin1StringView("conflict"))
        return QStringLiteral("conflict (changed in rekordbox)");
    if (code == QLatin1StringView("missing"))
        return QStringLiteral("track missing");
    if (code == QLatin1StringView("already"))
        return QStringLiteral("already in rekordbox");
    if (code == QLatin1StringView("invalid"))
        return QStringLiteral("invalid");
    return QStringLiteral("other");
}

} // namespace ApplyWarningCodes
