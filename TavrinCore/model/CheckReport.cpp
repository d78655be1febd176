#include "CheckReport.h"

#include "JsonFieldReader.h"
#include "RecordHash.h"

Decoded<CheckReport> CheckReport::fromJson(const QJsonObject &json)
{
    CheckReport record;
    JsonFieldReader reader(json);
    reader.required(QStringLiteral("ok"), record.ok);
    reader.optional(QStringLiteral("dbVersion"), record.dbVersion);
    reader.optional(QStringLiteral("localUsn"), record.localUsn);
    reader.optional(QStringLiteral("rekordboxRunning"), record.rekordboxRunning);
    reader.optional(QStringLiteral("trackCount"), record.trackCount);
    reader.optional(QStringLiteral("pyrekordboxVersion"), record.pyrekordboxVersion);
    reader.optional(QStringLiteral("error"), record.error);
    reader.optional(QStringLiteral("bridgeVersion"), record.bridgeVersion);
    reader.optional(QStringLiteral("supportedOps"), record.supportedOps);
    reader.optional(QStringLiteral("mutagenVersion"), record.mutagenVersion);
    return reader.result(std::move(record));
}

Decoded<CheckReport> CheckReport::fromJson(const QByteArray &bytes)
{
    const auto object = JsonFieldReader::parseObject(bytes);
    if (!object)
        return std::unexpected(object.error());
    return fromJson(*object);
}

QJsonObject CheckReport::toJson() const
{
    QJsonObject json;
    JsonFieldWriter::put(json, QStringLiteral("ok"), ok);
    JsonFieldWriter::put(json, QStringLiteral("dbVersion"), dbVersion);
    JsonFieldWriter::put(json, QStringLiteral("localUsn"), localUsn);
    JsonFieldWriter::put(json, QStringLiteral("rekordboxRunning"), rekordboxRunning);
    JsonFieldWriter::put(json, QStringLiteral("trackCount"), trackCount);
    JsonFieldWriter::put(json, QStringLiteral("pyrekordboxVersion"), pyrekordboxVersion);
    JsonFieldWriter::put(json, QStringLiteral("error"), error);
    JsonFieldWriter::put(json, QStringLiteral("bridgeVersion"), bridgeVersion);
    JsonFieldWriter::put(json, QStringLiteral("supportedOps"), supportedOps);
    JsonFieldWriter::put(json, QStringLiteral("mutagenVersion"), mutagenVersion);
    return json;
}

size_t qHash(const CheckReport &value, size_t seed) noexcept
{
    RecordHash hash(seed);
    hash << value.ok << value.dbVersion << value.localUsn << value.rekordboxRunning << value.trackCount
         << value.pyrekordboxVersion << value.error << value.bridgeVersion << value.supportedOps
         << value.mutagenVersion;
    return hash.value();
}
