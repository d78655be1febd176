/*
 * Lays pending entries over a copy of a track, one at a time in list order, so a later entry for a
 * field overrides an earlier one. The fuller apply() runs the plain one first and then maps the
 * resulting tag ids through the library. entriesByTrack() produces the per-track lists that both
 * expect.
 */
#include "JournalOverlay.h"

#include <limits>

namespace {

// An empty value in an entry clears the optional field instead of storing an empty string.
std::optional<QString> nonEmpty(const QString &value)
{
    return value.isEmpty() ? std::nullopt : std::optional<QString>(value);
}

// An optional sign and ASCII digits, nothing else (no blanks, no fraction),
// within the range of `rating`.
std::optional<int> ratingValue(const QString &value)
{
    qsizetype start = 0;
    if (!value.isEmpty() && (value[0] == u'+' || value[0] == u'-'))
        start = 1;
    // Catches both empty text (0 == 0) and a lone sign (1 == 1).
    if (start == value.size())
        return std::nullopt;
    // toLongLong() alone would also accept surrounding blanks.
    for (qsizetype i = start; i < value.size(); ++i) {
        if (value[i] < u'0' || value[i] > u'9')
            return std::nullopt;
    }
    bool ok = false;
    // Parsed as 64 bits so the int range can be tested before narrowing: "3000000000" parses but
    // is refused, and longer digit runs that overflow clear `ok`.
    const qlonglong number = value.toLongLong(&ok);
    if (!ok || number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(number);
}

void applyEntry(const JournalEntry &entry, Track &track)
{
    switch (entry.op) {
    case JournalOp::setTitle:
        track.title = entry.value;
        break;
    case JournalOp::setArtist:
        track.artist = nonEmpty(entry.value);
        break;
    case JournalOp::setGenre:
        track.genre = nonEmpty(entry.value);
        break;
    case JournalOp::setAlbum:
        track.album = nonEmpty(entry.value);
        break;
    case JournalOp::setColor:
        track.colorID = nonEmpty(entry.value);
        break;
    case JournalOp::setArtwork:
        track.artworkPath = nonEmpty(entry.value);
        break;
    case JournalOp::setRating:
        // A value that is not a number leaves the rating from the track or an earlier entry in
        // place.
        if (const auto rating = ratingValue(entry.value))
            track.rating = *rating;
        break;
    case JournalOp::addTag:
        // Adding a tag the track already has keeps its position and makes no duplicate.
        if (!track.tagIDs.contains(entry.value))
            track.tagIDs.append(entry.value);
        break;
    case JournalOp::removeTag:
        track.tagIDs.removeAll(entry.value);
        break;
    case JournalOp::addToPlaylist:
    case JournalOp::removeTrack:
    case JournalOp::createTag:
    case JournalOp::renameTag:
    case JournalOp::moveTag:
    case JournalOp::deleteTag:
        // Playlists and removals are read from the entries themselves;
        // tag-library changes reach the track through the resolved library.
        break;
    }
}

} // namespace

namespace JournalOverlay {

Track apply(const QList<JournalEntry> &entries, const Track &track, const TagCategoryOverlay::Resolved &library)
{
    // With no deleted tags and no aliases the mapping is skipped; if there are no entries either,
    // the track is returned unchanged.
    const bool libraryMaps = !library.deletedTagIDs.isEmpty() || !library.aliases.isEmpty();
    if (entries.isEmpty() && !libraryMaps)
        return track;
    Track result = apply(entries, track);
    // Comes after the entries so that tag ids they add are mapped too.
    if (libraryMaps)
        result.tagIDs = library.mapTagIDs(result.tagIDs);
    return result;
}

Track apply(const QList<JournalEntry> &entries, const Track &track)
{
    Track result = track;
    for (const JournalEntry &entry : entries)
        applyEntry(entry, result);
    return result;
}

QHash<QString, QList<JournalEntry>> entriesByTrack(const QList<JournalEntry> &entries)
{
    QHash<QString, QList<JournalEntry>> byTrack;
    for (const JournalEntry &entry : entries) {
        if (!entry.trackID.isEmpty())
            byTrack[entry.trackID].append(entry);
    }
    return byTrack;
}

} // namespace JournalOverlay
