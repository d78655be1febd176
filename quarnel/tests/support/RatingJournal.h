#pragma once

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QUuid>

// One entry of a Change List, as the application writes it.
inline QJsonObject journalEntry(const QString &op, const QString &trackID, const QString &value,
                                const QString &tagID = {}, const QString &prev = {}, const QString &id = {})
{
    QJsonObject e{{"id", id.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() : id},
                  {"ts", "2026-12-17T08:00:00Z"},
                  {"trackID", trackID},
                  {"op", op},
                  {"value", value},
                  {"prev", prev},
                  {"trackTitle", ""},
                  {"trackArtist", ""}};
    if (!tagID.isEmpty())
        e.insert("tagID", tagID);
    return e;
}

// A Change List of one rating edit, as the application freezes it for an
// apply: <data folder>/journal-applying.jsonl. Returns its path.
inline QString writeRatingJournal(const QString &dataFolder, const QString &trackID, int rating)
{
    const QJsonObject e =
        journalEntry("setRating", trackID, QString::number(rating), {}, {}, "7D1E0C55-3F0B-4E43-9A51-0C5C2B7B0001");
    QDir().mkpath(dataFolder);
    const QString path = dataFolder + "/journal-applying.jsonl";
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(QJsonDocument(e).toJson(QJsonDocument::Compact) + '\n');
    return path;
}

// The arguments of an undo of the apply whose plan is in `undoFolder`, after
// rewriting the plan as the application does once the apply is done: nothing
// trashed, the applied Change List at <data folder>/journal-applying.jsonl.
inline QStringList undoArgsAfterApply(const QString &db, const QString &dataFolder, const QString &undoFolder)
{
    const QString plan = undoFolder + "/undo-plan.json";
    const QString journal = dataFolder + "/journal-applying.jsonl";
    QFile f(plan);
    f.open(QIODevice::ReadOnly);
    QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
    f.close();
    o.insert("trashed", QJsonArray());
    o.insert("appliedJournal", journal);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(QJsonDocument(o).toJson());
    return {"undo", "--db", db, "--plan", plan, "--journal", journal};
}
