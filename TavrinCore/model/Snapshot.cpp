/*
 * Converts a whole working copy between a parsed JSON document and the record, and hashes it.
 * Reading fills a local snapshot and hands it out only when no field failed; writing nests the
 * JSON of each list's records.
 */
#include "Snapshot.h"

#include "RecordHash.h"
#include "SnapshotFields.h"

#include <QJsonArray>

namespace {

// Keeps the records' order; an empty list gives an empty array, so its key is still written.
template <typename T>
QJsonArray arrayOf(const QList<T> &records)
{
    QJsonArray array;
    for (const T &record : records)
        array.append(record.toJson());
    return array;
}

} // namespace

Decoded<Snapshot> Snapshot::fromJson(const QJsonValue &json)
{
    const auto object = SnapshotFields::objectOf(json);
    if (!object)
        return std::unexpected(object.error());
    SnapshotFields f(*object);
    Snapshot s;
    f.required(QLatin1StringView("schemaVersion"), s.schemaVersion);
    f.required(QLatin1StringView("generatedAt"), s.generatedAt);
    f.required(QLatin1StringView("dbPath"), s.dbPath);
    f.orDefault(QLatin1StringView("dbVersion"), s.dbVersion);
    f.optional(QLatin1StringView("supportedDbVersion"), s.supportedDbVersion);
    f.required(QLatin1StringView("localUsn"), s.localUsn);
    f.requiredList(QLatin1StringView("categories"), s.categories);
    f.requiredList(QLatin1StringView("colors"), s.colors);
    f.requiredList(QLatin1StringView("tracks"), s.tracks);
    f.requiredList(QLatin1StringView("playlists"), s.playlists);
    // The error is looked at once, after the last field; until then s may be partly filled, and on
    // failure it is dropped.
    if (f.error())
        return std::unexpected(*f.error());
    return s;
}

QJsonObject Snapshot::toJson() const
{
    QJsonObject json{{QStringLiteral("schemaVersion"), schemaVersion},
                     {QStringLiteral("generatedAt"), generatedAt},
                     {QStringLiteral("dbPath"), dbPath},
                     {QStringLiteral("dbVersion"), dbVersion},
                     {QStringLiteral("localUsn"), localUsn},
                     {QStringLiteral("categories"), arrayOf(categories)},
                     {QStringLiteral("colors"), arrayOf(colors)},
                     {QStringLiteral("tracks"), arrayOf(tracks)},
                     {QStringLiteral("playlists"), arrayOf(playlists)}};
    // Left out when absent, since an empty text would read as a version: hasDbVersionMismatch() is
    // false without one, but true for "" against a dbVersion of "7".
    if (supportedDbVersion)
        json.insert(QStringLiteral("supportedDbVersion"), *supportedDbVersion);
    return json;
}

size_t qHash(const Snapshot &s, size_t seed) noexcept
{
    RecordHash h(seed);
    // Walks the same ten fields as ==, down to each track, so the cost grows with the library.
    h << s.schemaVersion << s.generatedAt << s.dbPath << s.dbVersion << s.supportedDbVersion << s.localUsn
      << s.categories << s.colors << s.tracks << s.playlists;
    return h.value();
}
