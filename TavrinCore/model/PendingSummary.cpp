/*
 * Condenses journal entries into five counts and carries them through JSON. One overload of of()
 * merely wraps the track table in a predicate and calls the other, which counts in a single pass.
 * Removals are counted per entry, tag and artwork writes per distinct track.
 */
#include "PendingSummary.h"

#include "EnumJson.h"
#include "Track.h"

#include <QSet>

namespace {

// toJson and fromJson address these keys by position, and the order matches the struct's fields. A
// key inserted here must move the indices in toJson and the initialiser in fromJson with it.
const QString kKeys[] = {
    QStringLiteral("count"),         QStringLiteral("removals"),      QStringLiteral("removalsWithFile"),
    QStringLiteral("fileTagWrites"), QStringLiteral("artworkWrites"),
};

bool hasLocalFile(const QHash<QString, Track> &tracksByID, const QString &trackID)
{
    const auto it = tracksByID.constFind(trackID);
    return it != tracksByID.constEnd() && it->isLocalFileAvailable();
}

} // namespace

bool PendingSummary::touchesFiles() const
{
    return removalsWithFile >= 1 || fileTagWrites >= 1 || artworkWrites >= 1;
}

PendingSummary PendingSummary::of(const QList<JournalEntry> &entries, const QHash<QString, Track> &tracksByID,
                                  bool writeFileTags)
{
    return of(
        entries, [&tracksByID](const QString &trackID) { return ::hasLocalFile(tracksByID, trackID); }, writeFileTags);
}

PendingSummary PendingSummary::of(const QList<JournalEntry> &entries,
                                  const std::function<bool(const QString &trackID)> &hasLocalFile, bool writeFileTags)
{
    PendingSummary summary;
    summary.count = entries.size();
    // Sets count a track once however many entries it has: a title and a genre edit of the same
    // track, both writing tags, add 1 to fileTagWrites.
    QSet<QString> fileTagTracks;
    QSet<QString> artworkTracks;
    for (const JournalEntry &entry : entries) {
        if (entry.op == JournalOp::removeTrack) {
            if (entry.value.isEmpty())
                continue; // withdraws a removal
            ++summary.removals;
            if (hasLocalFile(entry.trackID))
                ++summary.removalsWithFile;
        } else if (writesFileTags(entry.op)) {
            if (writeFileTags && hasLocalFile(entry.trackID))
                fileTagTracks.insert(entry.trackID);
        } else if (entry.op == JournalOp::setArtwork && !entry.value.isEmpty()) {
            // Unlike tags, artwork depends neither on writeFileTags nor on a local file. An entry
            // with an empty value is not counted here.
            artworkTracks.insert(entry.trackID);
        }
    }
    summary.fileTagWrites = fileTagTracks.size();
    summary.artworkWrites = artworkTracks.size();
    return summary;
}

QJsonObject PendingSummary::toJson() const
{
    return QJsonObject{
        {kKeys[0], count},         {kKeys[1], removals},      {kKeys[2], removalsWithFile},
        {kKeys[3], fileTagWrites}, {kKeys[4], artworkWrites},
    };
}

Decoded<PendingSummary> PendingSummary::fromJson(const QJsonValue &json)
{
    if (!json.isObject())
        return std::unexpected(EnumJson::typeMismatch(u"Dictionary<String, Any>", json));
    const QJsonObject object = json.toObject();
    qint64 values[std::size(kKeys)] = {};
    // Stops at the first key that cannot be read, so the error names the earliest one in kKeys
    // order.
    for (std::size_t i = 0; i < std::size(kKeys); ++i) {
        const auto value = EnumJson::readInteger(object, kKeys[i]);
        if (!value)
            return std::unexpected(value.error());
        values[i] = *value;
    }
    return PendingSummary{values[0], values[1], values[2], values[3], values[4]};
}

size_t qHash(const PendingSummary &summary, size_t seed) noexcept
{
    return qHashMulti(seed, summary.count, summary.removals, summary.removalsWithFile, summary.fileTagWrites,
                      summary.artworkWrites);
}
