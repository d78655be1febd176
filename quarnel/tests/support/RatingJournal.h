#pragma once

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

// A Change List of one rating edit, as the application freezes it for an
// apply: <data folder>/journal-applying.jsonl. Returns its path.
inline QString writeRatingJournal(const QString &dataFolder, const QString &trackID, int rating)
{
    const QJsonObject e{{"id", "7D1E0C55-3F0B-4E43-9A51-0C5C2B7B0001"},
                        {"ts", "2026-12-17T08:00:00Z"},
                        {"trackID", trackID},
                        {"op", "setRating"},
                        {"value", QString::number(rating)},
                        {"prev", ""},
                        {"trackTitle", ""},
                        {"trackArtist", ""}};
    QDir().mkpath(dataFolder);
    const QString path = dataFolder + "/journal-applying.jsonl";
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(QJsonDocument(e).toJson(QJsonDocument::Compact) + '\n');
    return path;
}
