#include "JournalReader.h"

#include <QFile>

namespace quarnel {

std::expected<JournalReader::Result, QString> JournalReader::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::unexpected(QStringLiteral("The Change List \"%1\" could not be read.").arg(path));
    Result result;
    int lineNumber = 0;
    int unreadable = 0;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        ++lineNumber;
        if (line.isEmpty())
            continue;
        auto entry = JournalEntry::fromJsonText(line);
        if (!entry) {
            ++unreadable;
            result.warnings
                << QStringLiteral("Line %1 of the Change List couldn't be read and was skipped.").arg(lineNumber);
            continue;
        }
        result.entries << *entry;
    }
    if (file.error() != QFileDevice::NoError)
        return std::unexpected(QStringLiteral("The Change List \"%1\" could not be read.").arg(path));
    return result;
}

} // namespace quarnel
