/*
 * Scans a text file line by line for the first PRETTY_HOSTNAME that is not blank, and falls back
 * to the system host name.
 */
#include "ComputerName.h"

#include <QFile>
#include <QSysInfo>

QString computerName(const QString &machineInfoPath)
{
    QFile file(machineInfoPath);
    if (file.open(QIODevice::ReadOnly)) {
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine(4096)).trimmed();
            if (!line.startsWith(QLatin1String("PRETTY_HOSTNAME=")))
                continue;
            QString value = line.mid(16);
            // Two characters at least, so that a lone quote does not count as its own closing one.
            if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
                value = value.mid(1, value.size() - 2);
            value.replace(QLatin1String("\\\""), QLatin1String("\""));
            if (!value.trimmed().isEmpty())
                return value.trimmed();
        }
    }
    return QSysInfo::machineHostName();
}
