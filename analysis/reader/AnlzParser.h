#pragma once

#include "AnlzFileContents.h"

#include <QByteArrayView>
#include <QString>

#include <expected>
#include <optional>

// Reads rekordbox's analysis files (big-endian tagged files starting "PMAI").
// Pure: no state, no logging; only parseFile/readFile touch the disk.
namespace AnlzParser {

// Why a file gave no contents. Once the header is accepted a file always parses.
enum class Refusal { tooShort, notPMAI, fileLengthBeyondData, headerLengthTooShort, unreadable };

[[nodiscard]] QString describe(Refusal refusal);

// The contents, or why the file header is unusable.
[[nodiscard]] std::expected<AnlzFileContents, Refusal> read(QByteArrayView data);
// Reads the whole file (a regular file of at most 32 MiB) first.
[[nodiscard]] std::expected<AnlzFileContents, Refusal> readFile(const QString &path);

[[nodiscard]] std::optional<AnlzFileContents> parse(QByteArrayView data);
[[nodiscard]] std::optional<AnlzFileContents> parseFile(const QString &path);

} // namespace AnlzParser
