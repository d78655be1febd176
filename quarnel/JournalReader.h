#pragma once

#include "model/JournalEntry.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <expected>

namespace quarnel {

// Reads a Change List file: one entry per line. Lines that do not decode are
// left out with a warning; they have no id to report.
class JournalReader
{
public:
    struct Result {
        QList<JournalEntry> entries;
        QStringList warnings;
    };
    [[nodiscard]] static std::expected<Result, QString> read(const QString &path);
};

} // namespace quarnel
