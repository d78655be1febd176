/*
 * Decides whether a new edit joins, replaces or cancels pending ones, reads the library values
 * such a decision compares with, and tells image formats apart by their leading bytes. Nothing is
 * changed here: decide only names the entries to drop, and the caller has to carry that out.
 */
#include "EditCoalescer.h"

namespace EditCoalescer {

bool isSetStyleEdit(JournalOp op)
{
    // Each op's numeric code picks a bit: code 3 shifts the mask to 0xEF, which is odd, so true;
    // code 7 shifts it to 0xE, so false. Renumbering JournalOp means changing the mask.
    constexpr unsigned setStyleMask = 0x77C; // codes 2-6 and 8-10
    return (setStyleMask >> static_cast<unsigned>(op)) & 1U;
}

CoalesceDecision decide(JournalOp op, const QString &trackID, const QString &value, const std::optional<QString> &prev,
                        const QList<JournalEntry> &entries, const QSet<QUuid> &frozenIDs)
{
    if (isSetStyleEdit(op)) {
        QList<QUuid> matches;
        const JournalEntry *oldest = nullptr;
        for (const JournalEntry &entry : entries) {
            if (entry.op != op || entry.trackID != trackID)
                continue;
            // One frozen match is enough to append, even when earlier matches could have been
            // dropped.
            if (frozenIDs.contains(entry.id))
                return CoalesceDecision::append();
            if (!oldest)
                oldest = &entry;
            matches.append(entry.id);
        }
        if (matches.isEmpty())
            return CoalesceDecision::append();
        // Without a library value, the prev of the oldest match stands for the state before the
        // pending edits. oldest is set whenever matches is not empty.
        const QString base = prev ? *prev : oldest->prev;
        // With base "3" and a pending change to "4", a new "5" gives one replacement with prev
        // "3", while a new "3" cancels.
        if (value == base)
            return CoalesceDecision::cancel(std::move(matches));
        return CoalesceDecision::replace(std::move(matches), base);
    }
    if (op == JournalOp::addTag || op == JournalOp::removeTag) {
        const JournalOp opposite = op == JournalOp::addTag ? JournalOp::removeTag : JournalOp::addTag;
        // Searches newest first and drops only the latest opposite entry: removing a tag whose
        // adding is still pending leaves neither. If that entry is frozen, the new edit is
        // appended.
        for (auto it = entries.crbegin(); it != entries.crend(); ++it) {
            if (it->op != opposite || it->trackID != trackID || it->value != value)
                continue;
            if (frozenIDs.contains(it->id))
                return CoalesceDecision::append();
            return CoalesceDecision::cancel({it->id});
        }
    }
    return CoalesceDecision::append();
}

QString artworkLibraryValue(const std::optional<QString> &artworkPath)
{
    if (!artworkPath)
        return {};
    // "/a/b/PIONEER/c.jpg" becomes "/PIONEER/c.jpg".
    const qsizetype at = artworkPath->indexOf(QLatin1StringView("/PIONEER/"));
    return at < 0 ? QString() : artworkPath->mid(at);
}

std::optional<QString> libraryFieldValue(JournalOp op, const Track *track)
{
    if (!track)
        return std::nullopt;
    switch (op) {
    case JournalOp::setRating:
        return QString::number(track->rating);
    case JournalOp::setColor:
        // An unset field reads as empty text, unlike the nullopt for a missing track, so decide
        // can match it with an edit that clears the field.
        return track->colorID.value_or(QString());
    case JournalOp::setGenre:
        return track->genre.value_or(QString());
    case JournalOp::setArtist:
        return track->artist.value_or(QString());
    case JournalOp::setTitle:
        return track->title;
    case JournalOp::setAlbum:
        return track->album.value_or(QString());
    case JournalOp::setArtwork:
        return artworkLibraryValue(track->artworkPath);
    case JournalOp::removeTrack:
        return QString();
    case JournalOp::addTag:
    case JournalOp::removeTag:
    case JournalOp::addToPlaylist:
    case JournalOp::createTag:
    case JournalOp::renameTag:
    case JournalOp::moveTag:
    case JournalOp::deleteTag:
        break;
    }
    return std::nullopt;
}

ImageKind imageKind(QByteArrayView data)
{
    if (data.size() < 8)
        return ImageKind::unrecognised;
    // char may be signed, in which case 0xFF would read as -1 and match nothing below.
    const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(data[i]); };
    if (byte(0) == 0xFF && byte(1) == 0xD8 && byte(2) == 0xFF)
        return ImageKind::jpeg;
    static constexpr unsigned char png[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
    for (qsizetype i = 0; i < 8; ++i) {
        if (byte(i) != png[i])
            return ImageKind::unrecognised;
    }
    return ImageKind::png;
}

QString fileExtension(ImageKind kind)
{
    switch (kind) {
    case ImageKind::jpeg:
        return QStringLiteral("jpg");
    case ImageKind::png:
        return QStringLiteral("png");
    case ImageKind::unrecognised:
        break;
    }
    return {};
}

} // namespace EditCoalescer
