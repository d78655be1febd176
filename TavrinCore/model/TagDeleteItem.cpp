/*
 * Reads, writes and hashes the record of one deleted tag. The same five members are listed by hand
 * in fromJson, toJson and qHash, so a new member needs a line in each, while the defaulted
 * operator== picks it up by itself.
 */
#include "TagDeleteItem.h"

#include "JsonFieldReader.h"
#include "RecordHash.h"

Decoded<TagDeleteItem> TagDeleteItem::fromJson(const QJsonObject &json)
{
    TagDeleteItem record;
    JsonFieldReader reader(json);
    reader.withDefault(QStringLiteral("id"), record.id);
    reader.withDefault(QStringLiteral("tagID"), record.tagID);
    reader.withDefault(QStringLiteral("name"), record.name);
    reader.withDefault(QStringLiteral("affectedTracks"), record.affectedTracks);
    reader.withDefault(QStringLiteral("smartPlaylists"), record.smartPlaylists);
    // No read above is checked on its own; result decides whether the caller gets the record or an
    // error.
    return reader.result(std::move(record));
}

QJsonObject TagDeleteItem::toJson() const
{
    QJsonObject json;
    JsonFieldWriter::put(json, QStringLiteral("id"), id);
    JsonFieldWriter::put(json, QStringLiteral("tagID"), tagID);
    JsonFieldWriter::put(json, QStringLiteral("name"), name);
    JsonFieldWriter::put(json, QStringLiteral("affectedTracks"), affectedTracks);
    JsonFieldWriter::put(json, QStringLiteral("smartPlaylists"), smartPlaylists);
    return json;
}

size_t qHash(const TagDeleteItem &value, size_t seed) noexcept
{
    RecordHash hash(seed);
    hash << value.id << value.tagID << value.name << value.affectedTracks << value.smartPlaylists;
    return hash.value();
}
