#pragma once

#include <QString>

#include <expected>

namespace quarnel {

// Makes what was renamed, made or removed in a folder durable; a failure is
// a clause ("the disk is full").
[[nodiscard]] std::expected<void, QString> syncFolder(const QString &folder);

} // namespace quarnel
