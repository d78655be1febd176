#pragma once

#include "DecodeError.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

// A My Tag that an apply deleted, or that a dry run would delete. Read leniently:
// any key may be absent or null and takes its default, but a value of the wrong
// type still fails. All five keys are always written.
struct TagDeleteItem {
    QString id;
    QString tagID;
    QString name;               // may be empty
    qint64 affectedTracks = 0;  // tracks that carried the tag
    QStringList smartPlaylists; // names of smart playlists using the tag

    [[nodiscard]] static Decoded<TagDeleteItem> fromJson(const QJsonObject &json);
    [[nodiscard]] QJsonObject toJson() const;

    bool operator==(const TagDeleteItem &) const = default;
};

[[nodiscard]] size_t qHash(const TagDeleteItem &value, size_t seed = 0) noexcept;
