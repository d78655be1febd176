/*
 * Turns journal entries, pending counts and apply results into the English sentences and symbol
 * names shown to the user. The functions hold no changing state and get their lookups as
 * arguments; where a name is not found they fall back to an id or a general word, so the entry
 * still gets a text. The apply texts build on each other: applyConfirmationMessage joins the
 * paragraphs of applyNotes, which starts with backupFootnote, while applySummary puts the same
 * counts on one line. Parts of a line are joined with kDot, old and new values with kArrow.
 */
#include "ReviewCopy.h"

#include "AppCopy.h"
#include "TagManagerCopy.h"
#include "model/RemovalReason.h"
#include "mytag/CreateTagValue.h"

#include <QLocale>
#include <cmath>

namespace {

// Both separators carry their own spaces, so the texts around them must not add any.
const QString kDot = QStringLiteral(" \u00B7 ");
const QString kArrow = QStringLiteral(" \u2192 ");

// Uses curly quotes. warningsExcludingTagDeletes looks for names quoted this way, so other marks
// here would also change which warnings it drops.
QString quoted(const QString &text)
{
    return u'\u201C' + text + u'\u201D';
}

// An id without a name gives "Tag #" and the id, for example "Tag #42", so two unknown tags can
// still be told apart.
QString tagName(const QHash<QString, QString> &tagNames, const QString &id)
{
    const auto it = tagNames.constFind(id);
    return it != tagNames.constEnd() ? *it : QStringLiteral("Tag #") + id;
}

// An empty value is a mark taken back and is tested first, so it never reaches the reason lookup.
// Text that is no known reason is shown as it stands.
QString removalValueText(const QString &value)
{
    if (value.isEmpty())
        return QStringLiteral("Unmarked");
    const auto reason = removalReasonFromRawValue(value);
    return reason ? label(*reason) : value;
}

// "1 audio file gets", "3 audio files get".
QString countedVerb(qint64 count, const QString &singular, const QString &plural)
{
    // Only exactly 1 takes the singular. The callers test for at least 1 first, so "0 files get"
    // does not come up.
    return QString::number(count) + u' ' + (count == 1 ? singular : plural);
}

} // namespace

namespace ReviewCopy {

// The extern declarations in the header give these constants external linkage; a plain const at
// namespace scope would be local to this source. The number of backups is part of the sentence and
// not read from a setting, so it has to be changed by hand along with the real number.
const QString backupFootnote = QStringLiteral(
    "rekordbox must be closed. A backup of the database is made first. Tavrin keeps the last 10 backups on this "
    "Mac, each about the size of your rekordbox database.");
const QString cloudSyncWarning = QStringLiteral(
    "Cloud Library Sync is on in rekordbox. After applying, open rekordbox on this computer first and let it fully "
    "sync before you open the library on another device.");
// Filled by a function call during static initialisation, so static initialisers in other sources
// can't count on it being set yet.
const QString deletedMyTagsTitle = ChangeListCopy::deletedMyTags();

// What value and prev hold depends on the op: ratings, renames and moves show both, while colour,
// genre, artist, title and album show only the new value. The switch has no default, so a compiler
// with enum warnings on can point out a JournalOp without a text; such an op would give an empty
// string.
QString entryDescription(const JournalEntry &entry, const QHash<QString, QString> &tagNames,
                         const QHash<QString, QString> &colorNames,
                         const std::function<QString(const QString &)> &playlistName,
                         const QHash<QString, QString> &categoryNames)
{
    const QString &value = entry.value;
    const QString &prev = entry.prev;
    switch (entry.op) {
    case JournalOp::addTag:
        return QStringLiteral("+ ") + tagName(tagNames, value);
    case JournalOp::removeTag:
        return QStringLiteral("\u2212 ") + tagName(tagNames, value);
    case JournalOp::setRating:
        // An empty rating reads as 0 on either side: prev "" and value "4" give "Rating 0 → 4".
        return QStringLiteral("Rating ") + ratingValueText(prev) + kArrow + ratingValueText(value);
    case JournalOp::setColor: {
        // An empty value takes the colour away. It is tested before the lookup, as the fallback
        // would otherwise print "Color #" with nothing behind it.
        if (value.isEmpty())
            return QStringLiteral("Color \u2192 none");
        const auto it = colorNames.constFind(value);
        return QStringLiteral("Color \u2192 ")
               + (it != colorNames.constEnd() ? *it : QStringLiteral("Color #") + value);
    }
    case JournalOp::setGenre:
        return QStringLiteral("Genre \u2192 ") + value;
    case JournalOp::setArtist:
        return QStringLiteral("Artist \u2192 ") + value;
    case JournalOp::setTitle:
        return QStringLiteral("Title \u2192 ") + value;
    case JournalOp::addToPlaylist: {
        // An empty std::function throws when called, so without a playlistName the row shows the
        // id instead, such as "#7".
        const QString name = playlistName ? playlistName(value) : QStringLiteral("#") + value;
        QString text = QStringLiteral("\u2192 Playlist ") + quoted(name);
        // For this op prev holds a marker and not an earlier value; anything other than "dup-ok"
        // leaves the line without the addition.
        if (prev == u"dup-ok")
            text += QStringLiteral(" (duplicate confirmed)");
        return text;
    }
    case JournalOp::removeTrack:
        return QStringLiteral("Remove") + kDot + removalValueText(value);
    case JournalOp::setAlbum:
        return value.isEmpty() ? QStringLiteral("Album removed") : QStringLiteral("Album \u2192 ") + value;
    case JournalOp::setArtwork:
        // An empty value stands for no artwork. ReviewListBuilder reads it the same way and clears
        // the artwork path of the track it shows.
        return value.isEmpty() ? QStringLiteral("Artwork suggestion discarded")
                               : QStringLiteral("New artwork (online)");
    case JournalOp::createTag: {
        // The value packs the tag's name and its category id together. If it can't be decoded, the
        // row says just "New tag" and the raw value stays hidden.
        const auto created = CreateTagValue::decode(value);
        if (!created)
            return QStringLiteral("New tag");
        const auto it = categoryNames.constFind(created->categoryID);
        const QString category =
            it != categoryNames.constEnd() ? *it : QStringLiteral("Category #") + created->categoryID;
        return QStringLiteral("New tag ") + quoted(created->name) + QStringLiteral(" in ") + category;
    }
    case JournalOp::renameTag: {
        // The op covers tags and categories alike, so the id is looked up among the categories to
        // tell them apart. With an empty categoryNames each rename reads as one of a tag.
        const bool isCategory = categoryNames.contains(entry.tagID.value_or(QString()));
        return (isCategory ? QStringLiteral("Category ") : QStringLiteral("Tag ")) + quoted(prev) + kArrow
               + quoted(value);
    }
    case JournalOp::moveTag: {
        const QString name =
            entry.tagID ? tagName(tagNames, *entry.tagID) : tagNames.value(QString(), QStringLiteral("Tag #?"));
        // Both positions are shown as the entry has them, with no conversion: prev "3" and value
        // "1" read "Position 3 → 1".
        return quoted(name) + QStringLiteral(" \u00B7 Position ") + prev + kArrow + value;
    }
    case JournalOp::deleteTag: {
        // The name kept in prev comes first, since a deleted tag may be gone from tagNames. After
        // it come the looked-up name, then "#" with the id, and "#?" when the entry has no tagID.
        QString name = prev;
        if (name.isEmpty()) {
            const QString id = entry.tagID.value_or(QString());
            const auto it = tagNames.constFind(id);
            name = it != tagNames.constEnd() ? *it : QStringLiteral("#") + entry.tagID.value_or(QStringLiteral("?"));
        }
        return QStringLiteral("Delete tag ") + quoted(name);
    }
    }
    return {};
}

// The op alone decides, except for removeTrack, where the value counts too. An op without a case
// gets the pencil.
QString entrySymbol(const JournalEntry &entry)
{
    switch (entry.op) {
    case JournalOp::addTag:
    case JournalOp::removeTag:
        return QStringLiteral("tag.fill");
    case JournalOp::setRating:
        return QStringLiteral("star.fill");
    case JournalOp::setColor:
        return QStringLiteral("paintpalette");
    case JournalOp::setGenre:
    case JournalOp::setArtist:
    case JournalOp::setTitle:
    case JournalOp::setAlbum:
    case JournalOp::renameTag:
        return QStringLiteral("pencil");
    case JournalOp::addToPlaylist:
        return QStringLiteral("text.badge.plus");
    case JournalOp::removeTrack:
        // Any value other than these two, including the empty one of a mark taken back, gets the
        // trash symbol.
        if (entry.value == u"defective")
            return QStringLiteral("exclamationmark.triangle");
        if (entry.value == u"duplicate")
            return QStringLiteral("doc.on.doc");
        return QStringLiteral("trash");
    case JournalOp::setArtwork:
        return QStringLiteral("photo");
    case JournalOp::createTag:
        return QStringLiteral("plus.circle.fill");
    case JournalOp::moveTag:
        return QStringLiteral("arrow.up.arrow.down");
    case JournalOp::deleteTag:
        return QStringLiteral("trash");
    }
    return QStringLiteral("pencil");
}

bool isDropboxPath(const QString &path)
{
    // Compares text only and looks at nothing on disk; case counts. The first pattern has no
    // closing slash, so a folder with a suffix such as "/Library/CloudStorage/Dropbox-Team/"
    // matches as well. The second needs a folder named exactly "Dropbox":
    // "/Music/DropboxOld/a.mp3" matches neither.
    return path.contains(QStringLiteral("/Library/CloudStorage/Dropbox")) || path.contains(QStringLiteral("/Dropbox/"));
}

QString pluralized(qint64 count, const QString &singular, const QString &plural)
{
    return QString::number(count) + u' ' + (count == 1 ? singular : plural);
}

// The number of files shows only when they go to the Trash: 3 files with trashFiles give "Leave
// rekordbox on apply · 3 files to Trash", without it the line ends in "files stay". With no files
// there is no second part.
QString removalsDetail(qint64 fileCount, bool trashFiles)
{
    const QString lead = QStringLiteral("Leave rekordbox on apply");
    if (fileCount < 1)
        return lead;
    if (trashFiles)
        return lead + kDot + pluralized(fileCount, QStringLiteral("file"), QStringLiteral("files"))
               + QStringLiteral(" to Trash");
    return lead + kDot + QStringLiteral("files stay");
}

QString ratingValueText(const QString &value)
{
    return value.isEmpty() ? QStringLiteral("0") : value;
}

QString skipReasonText(const QString &code)
{
    // Built once, on the first call. A code that is not in the table is returned unchanged, so the
    // user sees the raw code and not an empty line.
    static const QHash<QString, QString> texts{
        {QStringLiteral("conflict"), QStringLiteral("Conflict: changed in rekordbox")},
        {QStringLiteral("already"), QStringLiteral("Already up to date")},
        {QStringLiteral("missing"), QStringLiteral("Track not found in the database")},
        {QStringLiteral("invalid"), QStringLiteral("Invalid value")},
        {QStringLiteral("limit"), QStringLiteral("rekordbox allows at most 50 tags per category")},
        {QStringLiteral("file_missing"), QStringLiteral("Audio file not found")},
        {QStringLiteral("file_error"), QStringLiteral("Couldn\u2019t write the file")},
    };
    return texts.value(code, code);
}

// Each count of at least 1 adds a part, and nullopt tells the caller that there is nothing to say.
// With trashFiles, 3 removals, 2 of them with a file, and 1 tag write give "3 tracks removed from
// rekordbox, 2 files moved to Trash · 1 file gets new tags".
std::optional<QString> applySummary(const PendingSummary &summary, bool trashFiles)
{
    QStringList parts;
    if (summary.removals >= 1) {
        QString part = pluralized(summary.removals, QStringLiteral("track"), QStringLiteral("tracks"))
                       + QStringLiteral(" removed from rekordbox");
        // The number of files is written out only when it differs from the number of tracks; when
        // both are equal, "file" or "files" alone is clear.
        if (summary.removalsWithFile >= 1) {
            if (!trashFiles)
                part += QStringLiteral(", files stay");
            else if (summary.removalsWithFile == summary.removals)
                part += summary.removals == 1 ? QStringLiteral(", file moved to Trash")
                                              : QStringLiteral(", files moved to Trash");
            else
                part += QStringLiteral(", ")
                        + pluralized(summary.removalsWithFile, QStringLiteral("file"), QStringLiteral("files"))
                        + QStringLiteral(" moved to Trash");
        }
        parts.append(part);
    }
    if (summary.fileTagWrites >= 1)
        parts.append(countedVerb(summary.fileTagWrites, QStringLiteral("file gets"), QStringLiteral("files get"))
                     + QStringLiteral(" new tags"));
    if (summary.artworkWrites >= 1)
        parts.append(countedVerb(summary.artworkWrites, QStringLiteral("track gets"), QStringLiteral("tracks get"))
                     + QStringLiteral(" new artwork"));
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(kDot);
}

// The notes are in reading order: backup, removals, file writes, undo. backupFootnote goes in
// unconditionally, so the list is never empty.
QStringList applyNotes(const PendingSummary &summary, bool trashFiles, bool dropboxAffected)
{
    QStringList notes{backupFootnote};
    if (summary.removals >= 1) {
        QString note =
            pluralized(summary.removals, QStringLiteral("track"), QStringLiteral("tracks"))
            + QStringLiteral(" will be removed from the collection. Cues, beatgrids and playlist entries are lost.");
        if (summary.removalsWithFile >= 1) {
            if (trashFiles) {
                note +=
                    u' '
                    + pluralized(summary.removalsWithFile, QStringLiteral("audio file"), QStringLiteral("audio files"))
                    + QStringLiteral(" will be moved to the Trash.");
                // Asked only when files are trashed: files that stay on disk don't vanish from
                // other devices, so dropboxAffected has no effect without trashFiles.
                if (dropboxAffected)
                    note += QStringLiteral(
                        " Files in Dropbox disappear on all devices (Dropbox keeps 30 days of history).");
            } else {
                note += QStringLiteral(" The audio files stay on disk unchanged.");
            }
        }
        notes.append(note);
    }
    // Both kinds of writes share one note, so the sentence about the backup appears once: "2 audio
    // files get new tags, 1 track gets new artwork. Each file is backed up before it’s written."
    if (summary.fileTagWrites >= 1 || summary.artworkWrites >= 1) {
        QStringList pieces;
        if (summary.fileTagWrites >= 1)
            pieces.append(
                countedVerb(summary.fileTagWrites, QStringLiteral("audio file gets"), QStringLiteral("audio files get"))
                + QStringLiteral(" new tags"));
        if (summary.artworkWrites >= 1)
            pieces.append(countedVerb(summary.artworkWrites, QStringLiteral("track gets"), QStringLiteral("tracks get"))
                          + QStringLiteral(" new artwork"));
        notes.append(pieces.join(QStringLiteral(", "))
                     + QStringLiteral(". Each file is backed up before it\u2019s written."));
    }
    // With all four counts at zero the undo note is left out and backupFootnote stays the only
    // note.
    if (summary.removals >= 1 || summary.removalsWithFile >= 1 || summary.fileTagWrites >= 1
        || summary.artworkWrites >= 1)
        notes.append(QStringLiteral("You can undo it all in one step afterwards."));
    return notes;
}

QString applyConfirmationMessage(const PendingSummary &summary, bool trashFiles, bool dropboxAffected,
                                 bool cloudSyncEnabled)
{
    QStringList paragraphs = applyNotes(summary, trashFiles, dropboxAffected);
    // Goes last as a paragraph of its own, because it tells what to do once the changes are
    // applied.
    if (cloudSyncEnabled)
        paragraphs.append(cloudSyncWarning);
    return paragraphs.join(QStringLiteral("\n\n"));
}

QString lastApplyLine(const QString &lead, qint64 removed, qint64 trashed, qint64 filesWritten)
{
    // The lead is there even when all counts are zero. 2 removed, 0 trashed and 5 written add "2
    // removed" and "5 files changed" to it.
    QStringList parts{lead};
    if (removed >= 1)
        parts.append(QString::number(removed) + QStringLiteral(" removed"));
    if (trashed >= 1)
        parts.append(QString::number(trashed) + QStringLiteral(" in Trash"));
    if (filesWritten >= 1)
        parts.append(pluralized(filesWritten, QStringLiteral("file"), QStringLiteral("files"))
                     + QStringLiteral(" changed"));
    return parts.join(kDot);
}

QString shortenedPath(const QString &path, int keepingLast)
{
    // Empty pieces are skipped, so the leading slash and doubled slashes don't count.
    // "/Music/Set/a.mp3" has three pieces: keeping 2 gives "…/Set/a.mp3", keeping 3 or more gives
    // the path unchanged.
    const QStringList pieces = path.split(u'/', Qt::SkipEmptyParts);
    keepingLast = std::max(keepingLast, 0);
    if (keepingLast >= pieces.size())
        return path;
    return QStringLiteral("\u2026/") + QStringList(pieces.mid(pieces.size() - keepingLast)).join(u'/');
}

QString fileSizeText(qint64 bytes)
{
    // The locale is fixed, so the text does not follow the system's. The trimming of zeros further
    // down relies on its "." as the decimal sign.
    const QLocale en(QLocale::English, QLocale::UnitedStates);
    // Without this case an empty file would read "0 bytes".
    if (bytes == 0)
        return QStringLiteral("Zero KB");
    const qint64 magnitude = bytes < 0 ? -bytes : bytes;
    if (magnitude < 1000)
        return en.toString(bytes) + (magnitude == 1 ? QStringLiteral(" byte") : QStringLiteral(" bytes"));
    // Each unit is 1000 times the one before and has its own number of decimals. The order must
    // stay ascending: the loop starts at the last index, 4, and takes the first unit that fits.
    static const struct {
        double scale;
        const char *unit;
        int decimals;
    } units[] = {{1e3, "KB", 0}, {1e6, "MB", 1}, {1e9, "GB", 2}, {1e12, "TB", 2}, {1e15, "PB", 2}};
    int index = 0;
    // The unit is the largest one the rounded value still reaches.
    for (int i = 4; i >= 0; --i) {
        // Rounds with the unit's own decimals, so a size moves up a little before the full scale:
        // 960,000 bytes are 0.96 MB, round to 1.0 and show as "1 MB", while 940,000 round to 0.9
        // and stay "940 KB".
        const double pow10 = std::pow(10.0, units[i].decimals);
        if (std::round(double(magnitude) / units[i].scale * pow10) / pow10 >= 1.0) {
            index = i;
            break;
        }
    }
    const auto &unit = units[index];
    const double pow10 = std::pow(10.0, unit.decimals);
    // The unit was chosen by magnitude; the signed count is used here, so a negative size keeps
    // its minus.
    double value = std::round(double(bytes) / unit.scale * pow10) / pow10;
    if (index < 4 && std::abs(value) >= 1000.0) {
        const auto &next = units[index + 1];
        const double nextPow = std::pow(10.0, next.decimals);
        value = std::round(double(bytes) / next.scale * nextPow) / nextPow;
        return en.toString(value, 'f', value == std::trunc(value) ? 0 : next.decimals) + u' '
               + QLatin1String(next.unit);
    }
    // Whole values drop their decimals ("2 MB"), others keep the unit's ("1.25 GB").
    QString number = en.toString(value, 'f', unit.decimals);
    // Only numbers with decimals may be trimmed. Without this test "100 KB" would lose its zeros
    // and become "1 KB". The point is dropped last, once no digit follows it.
    if (unit.decimals > 0) {
        while (number.endsWith(u'0'))
            number.chop(1);
        if (number.endsWith(u'.'))
            number.chop(1);
    }
    return number + u' ' + QLatin1String(unit.unit);
}

QString groupedCount(qint64 count)
{
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(count);
}

// dryRun picks the tense: the plan before applying or the report afterwards. 1250 tracks in a dry
// run read "will be removed from 1,250 tracks".
QString tagDeletionImpact(const TagDeleteItem &item, bool dryRun)
{
    const qint64 n = item.affectedTracks;
    if (n == 0)
        return dryRun ? QStringLiteral("not assigned to any track")
                      : QStringLiteral("wasn\u2019t assigned to any track");
    const QString tracks = n == 1 ? QStringLiteral("1 track") : groupedCount(n) + QStringLiteral(" tracks");
    return (dryRun ? QStringLiteral("will be removed from ") : QStringLiteral("removed from ")) + tracks;
}

std::optional<QString> intelligentPlaylistNote(const TagDeleteItem &item)
{
    // No playlists means no note at all, so the lead below needs only a singular and a plural.
    if (item.smartPlaylists.isEmpty())
        return std::nullopt;
    const QString lead = item.smartPlaylists.size() == 1 ? QStringLiteral("Check intelligent playlist")
                                                         : QStringLiteral("Check intelligent playlists");
    return lead + QStringLiteral(": ") + TagManagerCopy::quotedList(item.smartPlaylists, 5);
}

QStringList warningsExcludingTagDeletes(const QStringList &warnings, const QList<TagDeleteItem> &tagDeletes)
{
    // Only tags with smart playlists are collected, because only those get a note from
    // intelligentPlaylistNote. A warning about any other deleted tag has to stay, or nobody would
    // see it.
    QStringList names;
    for (const TagDeleteItem &item : tagDeletes)
        if (!item.smartPlaylists.isEmpty())
            names.append(item.name);
    if (names.isEmpty())
        return warnings;
    auto repeatsTagDelete = [&](const QString &warning) {
        for (const QString &name : names) {
            // Warnings are recognised in a German and an English wording. Each needs the quoted
            // name and a mention of playlists, since one alone could belong to another warning.
            // The closing quote keeps a tag "House" from matching "Household". The German text
            // must begin the warning; the English one may stand anywhere.
            if (warning.startsWith(QStringLiteral("Das My Tag \u201E") + name + u'\u201C')
                && warning.contains(QStringLiteral("intelligenten Playlists")))
                return true;
            if (warning.contains(QStringLiteral("My Tag ") + quoted(name))
                && (warning.contains(QStringLiteral("intelligent playlist"), Qt::CaseInsensitive)
                    || warning.contains(QStringLiteral("smart playlist"), Qt::CaseInsensitive)))
                return true;
        }
        return false;
    };
    // What is kept stays in its order, repeated warnings included.
    QStringList kept;
    for (const QString &warning : warnings)
        if (!repeatsTagDelete(warning))
            kept.append(warning);
    return kept;
}

} // namespace ReviewCopy
