#pragma once

#include "DecodeError.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// One My Tag.
struct TagDef {
    QString id; // what Track::tagIDs holds
    QString name;
    int seq = 0; // position within its category

    [[nodiscard]] static Decoded<TagDef> fromJson(const QJsonValue &json);
    [[nodiscard]] QJsonObject toJson() const;

    bool operator==(const TagDef &) const = default;
};

[[nodiscard]] size_t qHash(const TagDef &tag, size_t seed = 0) noexcept;
