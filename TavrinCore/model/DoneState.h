#pragma once

#include "DecodeError.h"

#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QSet>
#include <QString>

// The tracks finished in the current deck session (done.json). Only the keys
// of `done` mean anything; the values are kept and written back unread.
struct DoneState {
    qint64 version = 1;
    QHash<QString, QString> done;

    // Makes the keys of `done` exactly `trackIDs`: known ids keep their value,
    // new ones get `value`.
    void setFinished(const QSet<QString> &trackIDs, const QString &value);

    [[nodiscard]] QJsonObject toJson() const;
    // Lenient: a bad or missing key takes its default; only a top level that
    // is not an object fails.
    [[nodiscard]] static Decoded<DoneState> fromJson(const QJsonValue &json);
    [[nodiscard]] static Decoded<DoneState> fromJsonText(QByteArrayView text);

    bool operator==(const DoneState &) const = default;
};
