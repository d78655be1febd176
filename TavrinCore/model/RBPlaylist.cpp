/*
 * Converts a playlist to and from JSON and hashes it. The kind travels as text, so kindText and
 * kindFromText must stay exact inverses. Reading gathers errors in one SnapshotFields object and
 * returns the playlist only if none was recorded.
 */
#include "RBPlaylist.h"

#include "SnapshotFields.h"

#include <QHashFunctions>
#include <QJsonArray>

QString RBPlaylist::kindText(Kind kind)
{
    switch (kind) {
    case Kind::folder:
        return QStringLiteral("folder");
    case Kind::playlist:
        return QStringLiteral("playlist");
    case Kind::smart:
        return QStringLiteral("smart");
    }
    return {};
}

// The match is exact and case-sensitive: "Folder" gives no kind.
std::optional<RBPlaylist::Kind> RBPlaylist::kindFromText(const QString &text)
{
    if (text == QLatin1StringView("folder"))
        return Kind::folder;
    if (text == QLatin1StringView("playlist"))
        return Kind::playlist;
    if (text == QLatin1StringView("smart"))
        return Kind::smart;
    return std::nullopt;
}

Decoded<RBPlaylist> RBPlaylist::fromJson(const QJsonValue &json)
{
    const auto object = SnapshotFields::objectOf(json);
    if (!object)
        return std::unexpected(object.error());
    SnapshotFields fields(*object);
    RBPlaylist playlist;
    QString kind;
    fields.required(QLatin1StringView("id"), playlist.id);
    fields.required(QLatin1StringView("name"), playlist.name);
    fields.required(QLatin1StringView("parentID"), playlist.parentID);
    fields.required(QLatin1StringView("kind"), kind);
    // The kind is judged only when the four reads above succeeded. Otherwise its text may never
    // have been filled, and a complaint about an unknown kind would hide the real cause.
    if (!fields.error()) {
        if (const auto parsed = kindFromText(kind))
            playlist.kind = *parsed;
        else
            fields.fail({QStringLiteral("kind"), QStringLiteral("unknown playlist kind \"%1\"").arg(kind)});
    }
    fields.optional(QLatin1StringView("seq"), playlist.seq);
    fields.required(QLatin1StringView("trackIDs"), playlist.trackIDs);
    fields.optional(QLatin1StringView("referencedTagIDs"), playlist.referencedTagIDs);
    if (fields.error())
        return std::unexpected(*fields.error());
    return playlist;
}

QJsonObject RBPlaylist::toJson() const
{
    QJsonObject json{{QStringLiteral("id"), id},
                     {QStringLiteral("name"), name},
                     {QStringLiteral("parentID"), parentID},
                     {QStringLiteral("kind"), kindText(kind)},
                     {QStringLiteral("trackIDs"), QJsonArray::fromStringList(trackIDs)}};
    if (seq)
        json.insert(QStringLiteral("seq"), *seq);
    // An empty list is still written, which keeps it distinct from no list at all.
    if (referencedTagIDs)
        json.insert(QStringLiteral("referencedTagIDs"), QJsonArray::fromStringList(*referencedTagIDs));
    return json;
}

size_t qHash(RBPlaylist::Kind kind, size_t seed) noexcept
{
    // Hashing the text makes the result independent of the enum's numbering.
    return qHash(RBPlaylist::kindText(kind), seed);
}

size_t qHash(const RBPlaylist &playlist, size_t seed) noexcept
{
    // Gives the reference below something to bind to when there are no tags, without copying a
    // list. An absent list then hashes the same range as an empty one, and the has_value flag
    // keeps the two apart, as equality does.
    const QList<QString> noTags;
    const QList<QString> &tags = playlist.referencedTagIDs ? *playlist.referencedTagIDs : noTags;
    return qHashMulti(seed, playlist.id, playlist.name, playlist.parentID, playlist.kind, playlist.seq.has_value(),
                      playlist.seq.value_or(0), qHashRange(playlist.trackIDs.begin(), playlist.trackIDs.end()),
                      playlist.referencedTagIDs.has_value(), qHashRange(tags.begin(), tags.end()));
}
