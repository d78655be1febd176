#pragma once

#include "DecodeError.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>

// One playlist, folder or smart playlist of the library.
struct RBPlaylist {
    enum class Kind { folder, playlist, smart };

    QString id;
    QString name;
    QString parentID; // "root" at the top level
    Kind kind = Kind::playlist;
    std::optional<int> seq;                         // position among its siblings
    QList<QString> trackIDs;                        // in playlist order; a track may repeat
    std::optional<QList<QString>> referencedTagIDs; // My Tags a smart playlist's conditions name

    [[nodiscard]] static QString kindText(Kind kind);
    [[nodiscard]] static std::optional<Kind> kindFromText(const QString &text);

    [[nodiscard]] static Decoded<RBPlaylist> fromJson(const QJsonValue &json);
    [[nodiscard]] QJsonObject toJson() const;

    bool operator==(const RBPlaylist &) const = default;
};

[[nodiscard]] size_t qHash(RBPlaylist::Kind kind, size_t seed = 0) noexcept;
[[nodiscard]] size_t qHash(const RBPlaylist &playlist, size_t seed = 0) noexcept;
