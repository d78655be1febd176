#pragma once

#include "SnapshotExporter.h"

#include <QString>

#include <expected>
#include <functional>
#include <optional>
#include <string_view>

namespace quarnel::SnapshotExport {

using Exported = std::expected<SnapshotExporter::Export, QString>;

// The tables read at once on connections of their own; nullopt when the library
// changed while they opened.
std::optional<Exported> writeParallel(const LibraryDatabase &library, const QString &dbPath, std::string_view share,
                                      SnapshotSink &sink, const std::function<QString()> &generatedAt,
                                      qint64 rowsPerChunk);

} // namespace quarnel::SnapshotExport
