#pragma once

#include "DecodeError.h"

#include <QJsonObject>
#include <QString>

// An audio file of a removed track that the application moves to the Trash
// after an apply; the bridge only plans it.
struct TrashPlanItem {
    QString id;
    QString trackID;
    QString path;

    [[nodiscard]] static Decoded<TrashPlanItem> fromJson(const QJsonObject &json);
    [[nodiscard]] QJsonObject toJson() const;

    bool operator==(const TrashPlanItem &) const = default;
};

[[nodiscard]] size_t qHash(const TrashPlanItem &value, size_t seed = 0) noexcept;
