#pragma once

#include "DecodeError.h"
#include "JournalOp.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUuid>
#include <optional>

// One entry of the Change List: one line of journal.jsonl, and the contract
// with the bridge, which reads the same objects from the journal it is given.
// Tag-library operations leave trackID, prev, trackTitle and trackArtist empty.
struct JournalEntry {
    QUuid id;
    QString ts; // UTC, whole seconds, "Z" (see timestamp())
    QString trackID;
    JournalOp op = JournalOp::addTag;
    QString value;
    QString prev;
    QString trackTitle;
    QString trackArtist;
    std::optional<QString> tagID;
    std::optional<QString> origin;
    std::optional<QString> clientOpID;

    // An entry without an origin was made on the computer.
    [[nodiscard]] bool isFromMac() const;

    // The id as the bridge and the file carry it: 36 characters, upper case.
    [[nodiscard]] QString idText() const { return uuidText(id); }

    [[nodiscard]] QJsonObject toJson() const;
    [[nodiscard]] static Decoded<JournalEntry> fromJson(const QJsonValue &json);
    // Parses one JSON object from its text (one line of a journal file).
    [[nodiscard]] static Decoded<JournalEntry> fromJsonText(QByteArrayView text);

    // "2026-03-01T09:15:42Z": the moment in UTC, fraction dropped, whatever
    // the time zone of the value or of the process.
    [[nodiscard]] static QString timestamp(const QDateTime &moment);
    [[nodiscard]] static QString uuidText(const QUuid &uuid);
    // Strict 8-4-4-4-12 hex text, either case; no braces, no other forms.
    [[nodiscard]] static std::optional<QUuid> uuidFromText(QStringView text);

    bool operator==(const JournalEntry &) const = default;
};

[[nodiscard]] size_t qHash(const JournalEntry &entry, size_t seed = 0) noexcept;
