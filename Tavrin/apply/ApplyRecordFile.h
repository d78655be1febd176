#pragma once

#include "ApplyRecord.h"

#include <QByteArray>
#include <QString>
#include <optional>

class QThreadPool;

// The last-apply record, "last-apply.json" in the data folder: the most recent
// real apply and the most recent successful one. Written off the main thread,
// one update after the other, on a queue of its own.
struct ApplyRecordFile {
    static constexpr QLatin1StringView fileName{"last-apply.json"};
    static constexpr qint64 maxReadBytes = 262144;

    std::optional<ApplyRecord> lastSuccess;
    std::optional<ApplyRecord> lastAttempt;

    // Nothing for bytes that do not decode as a whole.
    [[nodiscard]] static std::optional<ApplyRecordFile> decode(const QByteArray &bytes);
    // Pretty-printed, keys sorted.
    [[nodiscard]] QByteArray encode() const;

    // Queues the update of the file at `path` and returns at once.
    static void save(const ApplyRecord &record, const QString &path);
    static void store(const ApplyRecord &record, const QString &path) { save(record, path); }
    // The update itself: read (a missing, oversized or undecodable file counts
    // as empty), put the record in, write atomically. Errors are dropped.
    static void update(const QString &path, const ApplyRecord &record);
    // Returns once every update queued before is on disk.
    static void waitForPendingWrites();
    // The serial queue of record writes (ThreadPools::Kind::lastApply).
    [[nodiscard]] static QThreadPool &queue();

    bool operator==(const ApplyRecordFile &) const = default;
};
