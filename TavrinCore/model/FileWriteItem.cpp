#include "FileWriteItem.h"

#include "JsonFieldReader.h"
#include "RecordHash.h"

Decoded<FileWriteItem> FileWriteItem::fromJson(const QJsonObject &json)
{
    FileWriteItem record;
    JsonFieldReader reader(json);
    reader.required(QStringLiteral("trackID"), record.trackID);
    reader.required(QStringLiteral("path"), record.path);
    reader.required(QStringLiteral("backupPath"), record.backupPath);
    reader.required(QStringLiteral("kind"), record.kind);
    return reader.result(std::move(record));
}

QJsonObject FileWriteItem::toJson() const
{
    QJsonObject json;
    JsonFieldWriter::put(json, QStringLiteral("trackID"), trackID);
    JsonFieldWriter::put(json, QStringLiteral("path"), path);
    JsonFieldWriter::put(json, QStringLiteral("backupPath"), backupPath);
    JsonFieldWriter::put(json, QStringLiteral("kind"), kind);
    return json;
}

bool FileWriteItem::isTagWrite() const
{
    return kind.contains(QStringLiteral("tags"));
}

size_t qHash(const FileWriteItem &value, size_t seed) noexcept
{
    RecordHash hash(seed);
    hash << value.trackID << value.path << value.backupPath << value.kind;
    return hash.value();
}
