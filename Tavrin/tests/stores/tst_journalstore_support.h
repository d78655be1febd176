#pragma once

// Shared by the Change List store's tests: entries, files, a file-operations
// double that fails one chosen call, and the names of recorded events.

#include "DiagnosticsLog.h"
#include "JournalFileOps.h"
#include "JournalStore.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QUuid>

#include <cerrno>

namespace journaltest {

inline QUuid uuid(int n)
{
    return QUuid::fromString(QStringLiteral("0000000a-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')));
}

inline JournalEntry entry(int n, JournalOp op = JournalOp::setRating, std::optional<QString> origin = std::nullopt)
{
    JournalEntry e;
    e.id = uuid(n);
    e.ts = QStringLiteral("2026-03-01T09:15:42Z");
    e.trackID = QStringLiteral("T%1").arg(n);
    e.op = op;
    e.value = QStringLiteral("v%1/x").arg(n);
    e.trackTitle = QStringLiteral("Title %1").arg(n);
    e.trackArtist = QStringLiteral("Artist");
    e.origin = std::move(origin);
    return e;
}

inline QByteArray line(int n)
{
    return JournalStore::encodeLine(entry(n)).toUtf8() + '\n';
}

inline QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

// Every entry the folder holds: a fresh store's load (which settles a frozen
// run) plus every archive. Ids in the order found.
inline QList<QUuid> allIDs(const QString &folder, qint64 *unreadable = nullptr)
{
    JournalStore fresh(folder);
    fresh.load();
    if (unreadable)
        *unreadable = fresh.unreadableLineCount();
    QList<QUuid> ids;
    for (const JournalEntry &e : fresh.entries())
        ids.append(e.id);
    const QStringList archives =
        QDir(folder).entryList({QStringLiteral("applied*.jsonl"), QStringLiteral("discarded*.jsonl"),
                                QStringLiteral("journal-applying-unrotated*.jsonl")},
                               QDir::Files);
    for (const QString &name : archives) {
        const auto entries = JournalStore::readEntries(folder + QLatin1Char('/') + name);
        if (entries) {
            for (const JournalEntry &e : *entries)
                ids.append(e.id);
        }
    }
    return ids;
}

inline QStringList tempFiles(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral(".*.tmp-*")}, QDir::Files | QDir::Hidden);
}

// Names of the newest `count` events, oldest first.
inline QStringList lastEvents(qsizetype count)
{
    DiagnosticsLog::shared().flush();
    const QList<DiagnosticsEvent> events = DiagnosticsLog::shared().recentEvents();
    QStringList names;
    for (qsizetype i = std::max<qsizetype>(0, events.size() - count); i < events.size(); ++i)
        names.append(events[i].name);
    return names;
}

inline void markEvents()
{
    DiagnosticsLog::shared().record(DiagnosticsCategory::app, QStringLiteral("test.mark"));
}

// Real file operations, except that call number `failAt` (counting every
// call from 1) fails with `error`, and calls named in `alwaysFail` always
// fail. Flushes may be faked where a test is about logic, not the disk.
class FaultyOps : public JournalFileOps
{
public:
    int failAt = 0;
    int calls = 0;
    bool failed = false;
    int error = EIO;
    QSet<QString> alwaysFail;      // names ("read") or calls ("open /path")
    QHash<QString, int> failTimes; // the first n calls of a name fail
    bool fakeFlush = false;
    QStringList trace;

    void reset(int at)
    {
        failAt = at;
        calls = 0;
        failed = false;
        trace.clear();
    }

    int open(const QString &path, int flags, mode_t mode) override
    {
        return hit(u"open", path) ? -1 : JournalFileOps::open(path, flags, mode);
    }
    int close(int fd) override
    {
        const int result = JournalFileOps::close(fd);
        return hit(u"close") ? -1 : result;
    }
    ssize_t read(int fd, void *buffer, size_t size) override
    {
        return hit(u"read") ? -1 : JournalFileOps::read(fd, buffer, size);
    }
    ssize_t pread(int fd, void *buffer, size_t size, off_t offset) override
    {
        return hit(u"pread") ? -1 : JournalFileOps::pread(fd, buffer, size, offset);
    }
    ssize_t write(int fd, const void *data, size_t size) override
    {
        return hit(u"write") ? -1 : JournalFileOps::write(fd, data, size);
    }
    ssize_t pwrite(int fd, const void *data, size_t size, off_t offset) override
    {
        return hit(u"pwrite") ? -1 : JournalFileOps::pwrite(fd, data, size, offset);
    }
    off_t seekEnd(int fd) override { return hit(u"seekEnd") ? -1 : JournalFileOps::seekEnd(fd); }
    int fullFlush(int fd) override { return hit(u"fullFlush") ? -1 : fakeFlush ? 0 : JournalFileOps::fullFlush(fd); }
    int fsync(int fd) override { return hit(u"fsync") ? -1 : fakeFlush ? 0 : JournalFileOps::fsync(fd); }
    int truncate(int fd, off_t length) override { return hit(u"truncate") ? -1 : JournalFileOps::truncate(fd, length); }
    int rename(const QString &from, const QString &to) override
    {
        return hit(u"rename", to) ? -1 : JournalFileOps::rename(from, to);
    }
    int renameNoReplace(const QString &from, const QString &to) override
    {
        return hit(u"renameNoReplace", to) ? -1 : JournalFileOps::renameNoReplace(from, to);
    }
    int unlink(const QString &path) override { return hit(u"unlink", path) ? -1 : JournalFileOps::unlink(path); }
    std::optional<timespec> modificationTime(const QString &path) override
    {
        return hit(u"modificationTime", path) ? std::nullopt : JournalFileOps::modificationTime(path);
    }
    bool exists(const QString &path) override { return !hit(u"exists", path) && JournalFileOps::exists(path); }

private:
    bool hit(QStringView name, const QString &path = {})
    {
        ++calls;
        const QString call = path.isEmpty() ? name.toString() : name.toString() + QLatin1Char(' ') + path;
        trace.append(call);
        int &times = failTimes[name.toString()];
        const bool counted = times > 0;
        if (counted)
            --times;
        if (calls == failAt || counted || alwaysFail.contains(name.toString()) || alwaysFail.contains(call)) {
            failed = true;
            errno = error;
            return true;
        }
        return false;
    }
};

} // namespace journaltest
