/*
 * Turns a home folder into a LibraryLocation and reports it as JSON. locate() settles the database
 * path first, since the analysis folder and both existence flags are derived from it. Nothing here
 * fails outright: a missing or unusable options file leads to the default path, and a library that
 * is absent shows only in the flags.
 */
#include "LibraryLocator.h"

#include "ProcessScanner.h"
#include "SnapshotExporter.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

namespace quarnel {

namespace {

// {"options": [["db-path", "<path>"], ...]}
std::optional<QString> dbPathFromOptions(const QByteArray &bytes)
{
    // Malformed JSON gives a null document, whose object and array are empty, so the loop is
    // skipped and the result is nullopt.
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    const QJsonArray options = doc.object().value(QLatin1String("options")).toArray();
    for (const QJsonValue &option : options) {
        const QJsonArray pair = option.toArray();
        if (pair.size() >= 2 && pair.at(0).toString() == QLatin1String("db-path")) {
            const QString path = pair.at(1).toString();
            // An empty path does not end the search: [["db-path", ""], ["db-path",
            // "/a/master.db"]] gives "/a/master.db".
            if (!path.isEmpty())
                return path;
        }
    }
    return std::nullopt;
}

} // namespace

QString LibraryLocator::optionsPath(const QString &home)
{
    return home + QStringLiteral("/Library/Application Support/Pioneer/rekordboxAgent/storage/options.json");
}

QString LibraryLocator::defaultDbPath(const QString &home)
{
    return home + QStringLiteral("/Library/Pioneer/rekordbox/master.db");
}

LibraryLocation LibraryLocator::locate(const QString &home)
{
    LibraryLocation location;
    const QString options = optionsPath(home);
    QFile file(options);
    if (file.open(QIODevice::ReadOnly)) {
        // Set once the file opens, even if it names no library, so optionsPath alone does not mean
        // dbPath came from it.
        location.optionsPath = options;
        if (auto path = dbPathFromOptions(file.readAll())) {
            location.dbPath = *path;
            location.fromRekordboxConfig = true;
        }
    }
    if (!location.fromRekordboxConfig)
        location.dbPath = defaultDbPath(home);
    location.dbExists = QFileInfo(location.dbPath).isFile();
    location.analysisRoot = SnapshotExporter::shareFolder(location.dbPath);
    location.analysisRootExists = QFileInfo(location.analysisRoot).isDir();
    location.agentRunning = ProcessScanner::isRunning(QStringLiteral("rekordboxAgent"));
    return location;
}

QJsonObject LibraryLocation::toJson(bool ok) const
{
    QJsonObject o{
        {QStringLiteral("ok"), ok},
        {QStringLiteral("dbPath"), dbPath},
        {QStringLiteral("dbExists"), dbExists},
        {QStringLiteral("fromRekordboxConfig"), fromRekordboxConfig},
        {QStringLiteral("analysisRoot"), analysisRoot},
        {QStringLiteral("analysisRootExists"), analysisRootExists},
    };
    if (optionsPath)
        o.insert(QStringLiteral("optionsPath"), *optionsPath);
    // An unset value leaves the key out, while a known false is written as false.
    if (agentRunning)
        o.insert(QStringLiteral("agentRunning"), *agentRunning);
    return o;
}

} // namespace quarnel
