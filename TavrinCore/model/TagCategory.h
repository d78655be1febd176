#pragma once

#include "DecodeError.h"
#include "TagDef.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

// One My Tag category with its tags.
struct TagCategory {
    QString id;
    QString name;
    int seq = 0; // position in the library's order
    QList<TagDef> tags;

    [[nodiscard]] static Decoded<TagCategory> fromJson(const QJsonValue &json);
    [[nodiscard]] QJsonObject toJson() const;

    bool operator==(const TagCategory &) const = default;
};

[[nodiscard]] size_t qHash(const TagCategory &category, size_t seed = 0) noexcept;
