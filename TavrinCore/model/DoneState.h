#pragma once

#include "DecodeError.h"

#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

// The tracks finished in the current deck session (done.json). Only the keys
// of `done` mean anything; the values are kept and written back unread.
struct DoneState {
    qint64 version = 1;
    QHash<QString, QString> done;
    // Finished tracks that left the library while an apply's undo existed
    // (its manifest in `setAsideUndo`): that undo brings them back, and they
    // count as finished again then. Not finished while they are gone.
    QString setAsideUndo;
    QHash<QString, QString> setAside;

    // Makes the keys of `done` exactly `trackIDs`: known ids keep their value,
    // new ones get `value`.
    void setFinished(const QSet<QString> &trackIDs, const QString &value);

    // After a reload: set-aside tracks that `exists` has again are finished
    // again, what was set aside for another undo than `undoManifest` is
    // forgotten, and finished tracks that `exists` lacks are set aside for
    // `undoManifest` (forgotten without one). Returns the ids that came back.
    QSet<QString> reconcile(const std::function<bool(const QString &)> &exists,
                            const std::optional<QString> &undoManifest);
    void forgetSetAside();

    [[nodiscard]] QJsonObject toJson() const;
    // Lenient: a bad or missing key takes its default; only a top level that
    // is not an object fails.
    [[nodiscard]] static Decoded<DoneState> fromJson(const QJsonValue &json);
    [[nodiscard]] static Decoded<DoneState> fromJsonText(QByteArrayView text);

    bool operator==(const DoneState &) const = default;
};
