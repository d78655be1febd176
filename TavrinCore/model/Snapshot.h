#pragma once

#include "DecodeError.h"
#include "RBColor.h"
#include "RBPlaylist.h"
#include "TagCategory.h"
#include "Track.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>

// The library working copy (snapshot.json) as the bridge writes it.
struct Snapshot {
    int schemaVersion = 0;
    QString generatedAt; // ISO 8601; also the stamp of this copy
    QString dbPath;
    QString dbVersion; // empty when the copy names none
    std::optional<QString> supportedDbVersion;
    qint64 localUsn = 0;
    QList<TagCategory> categories;
    QList<RBColor> colors;
    QList<Track> tracks; // bridge order, kept
    QList<RBPlaylist> playlists;

    // The format version this program reads; lower means out of date.
    static constexpr int currentSchemaVersion = 5;

    [[nodiscard]] bool hasDbVersionMismatch() const
    {
        return supportedDbVersion.has_value() && *supportedDbVersion != dbVersion;
    }

    // Fast decoding of the file's bytes; fails whole on one bad element,
    // naming the key path. Equal texts share one buffer.
    [[nodiscard]] static Decoded<Snapshot> decode(const QByteArray &json);
    // The same, reading a large copy's bytes in place instead of copying
    // them for its parts; the bytes are changed and then released.
    [[nodiscard]] static Decoded<Snapshot> decode(QByteArray &&json);
    // The same rules over an already parsed document.
    [[nodiscard]] static Decoded<Snapshot> fromJson(const QJsonValue &json);
    [[nodiscard]] QJsonObject toJson() const;

    bool operator==(const Snapshot &) const = default;
};

[[nodiscard]] size_t qHash(const Snapshot &snapshot, size_t seed = 0) noexcept;
