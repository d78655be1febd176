#pragma once

#include "model/JournalEntry.h"
#include "model/JournalOp.h"
#include "model/Track.h"

#include <QByteArrayView>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>
#include <optional>

// How a new per-track edit meets the entries already pending for its track.
struct CoalesceDecision {
    enum class Kind {
        append,  // write the new entry beside the pending ones
        replace, // drop `removing` and write one new entry with `prev`
        cancel,  // drop `removing` and write nothing
    };

    Kind kind = Kind::append;
    QList<QUuid> removing;
    QString prev; // replace only

    [[nodiscard]] static CoalesceDecision append() { return {}; }
    [[nodiscard]] static CoalesceDecision replace(QList<QUuid> ids, QString prev)
    {
        return {Kind::replace, std::move(ids), std::move(prev)};
    }
    [[nodiscard]] static CoalesceDecision cancel(QList<QUuid> ids) { return {Kind::cancel, std::move(ids), {}}; }

    bool operator==(const CoalesceDecision &) const = default;
};

// The kind of an encoded image, told from its first bytes alone.
enum class ImageKind { unrecognised, jpeg, png };

// Pure rules of the edit path. Any thread.
namespace EditCoalescer {

// One pending entry per track and op; addToPlaylist is not among them.
[[nodiscard]] bool isSetStyleEdit(JournalOp op);

// `prev` is the library value of the field (none when the op has none or the
// track is not in the working copy); `entries` the pending entries in file
// order, frozen ones included. Frozen entries are never touched.
[[nodiscard]] CoalesceDecision decide(JournalOp op, const QString &trackID, const QString &value,
                                      const std::optional<QString> &prev, const QList<JournalEntry> &entries,
                                      const QSet<QUuid> &frozenIDs);

// The working copy's value of the field an op edits; none for ops without a
// field and when there is no track.
[[nodiscard]] std::optional<QString> libraryFieldValue(JournalOp op, const Track *track);

// The artwork path from its first "/PIONEER/" on; empty without one.
[[nodiscard]] QString artworkLibraryValue(const std::optional<QString> &artworkPath);

// Fewer than 8 bytes are never recognised; nothing after the eighth byte is read.
[[nodiscard]] ImageKind imageKind(QByteArrayView data);
// "jpg", "png", or empty.
[[nodiscard]] QString fileExtension(ImageKind kind);

} // namespace EditCoalescer
