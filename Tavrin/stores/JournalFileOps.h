#pragma once

#include "PlatformError.h"

#include <QByteArray>
#include <QString>
#include <ctime>
#include <expected>
#include <memory>
#include <optional>
#include <sys/types.h>

// A failure of a Change List file operation: the error as the event log
// records it and the text the logs print.
struct JournalFileError {
    PlatformError error;
    QString description;

    // The platform's text for the number, then " (", the path and ")".
    [[nodiscard]] static JournalFileError posix(int code, const QString &path);
    // One of the store's own failures (a refusal, an encoding failure).
    [[nodiscard]] static JournalFileError own(qint64 code, const QString &description);

    bool operator==(const JournalFileError &) const = default;
};

// The file system calls of the Change List store, one virtual per call so that
// a test can make any single step fail. Each behaves like its POSIX namesake:
// -1 (or nothing) with errno set on failure.
class JournalFileOps
{
public:
    virtual ~JournalFileOps() = default;

    virtual int open(const QString &path, int flags, mode_t mode = 0);
    virtual int close(int fd);
    virtual ssize_t read(int fd, void *buffer, size_t size);
    virtual ssize_t pread(int fd, void *buffer, size_t size, off_t offset);
    virtual ssize_t write(int fd, const void *data, size_t size);
    virtual ssize_t pwrite(int fd, const void *data, size_t size, off_t offset);
    virtual off_t seekEnd(int fd);
    // The strongest flush the platform offers for file data (F_FULLFSYNC on
    // macOS, fdatasync here); callers fall back to fsync when it fails.
    virtual int fullFlush(int fd);
    virtual int fsync(int fd);
    virtual int truncate(int fd, off_t length);
    // Replaces `to` when it exists.
    virtual int rename(const QString &from, const QString &to);
    // Fails with EEXIST when `to` exists; never replaces a file.
    virtual int renameNoReplace(const QString &from, const QString &to);
    virtual int unlink(const QString &path);
    [[nodiscard]] virtual std::optional<timespec> modificationTime(const QString &path);
    [[nodiscard]] virtual bool exists(const QString &path);

    // The real calls, shared by every store that is given no other.
    [[nodiscard]] static std::shared_ptr<JournalFileOps> system();

    // Link, then unlink the old name; the link is taken back when the unlink
    // fails, so a file never ends up under two names.
    static int renameByLink(const QString &from, const QString &to);

    // Helpers built on the calls above.
    // The whole file; errno of the failing call.
    [[nodiscard]] std::expected<QByteArray, int> readFile(const QString &path);
    // Writes every byte, repeating after partial writes and EINTR.
    [[nodiscard]] bool writeAll(int fd, const QByteArray &bytes);
    // Full flush, fsync when that fails.
    [[nodiscard]] bool flush(int fd);
    // Flushes a folder's entries; false when it could not be opened or flushed.
    bool flushFolder(const QString &folder);
};
