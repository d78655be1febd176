/*
 * Gives tests an apply host that works on a temporary folder: a real Change List store and real
 * settings, with a shell script playing the bridge. A test first constructs the host, then writes
 * the script's body with writeBridge(), runs the code under test, and reads back the recorded
 * arguments and the host's counters. Faults are switched on through plain fields, and the file
 * operations object is shared with the store, so renames can start to fail after the store has
 * loaded. The free functions at the end build entries and raw Change List files.
 */
#pragma once

// A temporary data folder, settings, Change List and a scriptable stand-in
// bridge for the undo, discard and companion-apply tests.

#include "AppDefaults.h"
#include "AppSettings.h"
#include "ApplyHost.h"
#include "JournalFileOps.h"
#include "JournalStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <memory>

// Renames fail while `failRenames` is set: every rewrite and archive of the
// Change List fails, and the store keeps its file and list.
class FlakyJournalOps final : public JournalFileOps
{
public:
    bool failRenames = false;
    int renames = 0; // rewrites that reached the disk

    int rename(const QString &from, const QString &to) override
    {
        // Counted before the switch is looked at, so a refused rename adds to the number as well;
        // renameNoReplace() adds nothing.
        ++renames;
        if (failRenames) {
            // Follows the convention of the system call, -1 with the reason in errno, here a full
            // disk.
            errno = ENOSPC;
            return -1;
        }
        return JournalFileOps::rename(from, to);
    }
    int renameNoReplace(const QString &from, const QString &to) override
    {
        if (failRenames) {
            errno = ENOSPC;
            return -1;
        }
        return JournalFileOps::renameNoReplace(from, to);
    }
};

class FakeApplyHost final : public ApplyHost
{
public:
    FakeApplyHost()
    {
        // The folders must exist before the store loads and before a script is written, and the
        // settings object keeps using the defaults object created just before it.
        QDir().mkpath(dataDir());
        QDir().mkpath(binDir());
        defaults = std::make_unique<AppDefaults>(root.filePath(QStringLiteral("defaults.ini")));
        appSettings = std::make_unique<AppSettings>(defaults.get());
        appSettings->setDbPath(root.filePath(QStringLiteral("master.db")));
        appSettings->setBridgeDir(binDir());
        ops = std::make_shared<FlakyJournalOps>();
        store = std::make_unique<JournalStore>(dataDir(), ops);
        store->load();
    }

    [[nodiscard]] QString dataDir() const { return root.filePath(QStringLiteral("data")); }
    [[nodiscard]] QString binDir() const { return root.filePath(QStringLiteral("bin")); }
    [[nodiscard]] QString argsLog() const { return root.filePath(QStringLiteral("bridge-args.txt")); }

    // The stand-in bridge: records its arguments, one per line, then runs `body`.
    void writeBridge(const QString &body) const
    {
        QFile script(QDir(binDir()).filePath(QStringLiteral("quarnel")));
        QVERIFY(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The redirection truncates the log, so it holds the arguments of the latest call. The
        // body runs last and its exit status becomes the script's, unless it exits by itself.
        script.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + argsLog().toUtf8() + "'\n" + body.toUtf8() + "\n");
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    [[nodiscard]] QStringList bridgeArguments() const
    {
        QFile file(argsLog());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        // An empty argument is dropped together with the empty piece after the last line break, so
        // a test can't see empty arguments here.
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    JournalStore &journal() override { return *store; }
    AppSettings &settings() override { return *appSettings; }
    BridgeClient makeBridgeClient() const override
    {
        // The leading colons pick the free function; without them the name would find this member,
        // which takes no arguments.
        BridgeClient client = ::makeBridgeClient(*appSettings);
        client.options.executableDir = binDir();
        return client;
    }
    QString dataFolder() const override { return dataDir(); }
    bool isRefreshingLibrary() const override { return refreshing; }
    bool checkRekordboxTooOld() override { return false; }
    bool isRekordboxRunningNow() override { return rekordboxRunning; }
    std::optional<QString> trackLocation(const QString &) const override { return std::nullopt; }
    QList<FilterCriterion> liveFilterCriteria() const override { return {}; }
    void setLiveFilterCriteria(const QList<FilterCriterion> &) override {}
    void reloadLibraryAfterCurrentRefresh(std::function<void(const std::optional<QString> &)> done) override
    {
        ++reloads;
        // Called before this function returns, so a caller must be ready for its callback to run
        // inside the call. nullopt stands for a reload that worked.
        done(reloadFailure);
    }
    void clearCachesAfterLibraryChange() override { ++cacheClears; }
    void clearUndoInfoCache() override
    {
        if (onClearUndoInfoCache)
            onClearUndoInfoCache();
    }
    void recordUsage(TelemetryEvent event, qint64 count) override { usage.append({event, count}); }

    // Declared first and so destroyed last: the store and the settings are gone before their
    // folder is removed.
    QTemporaryDir root;
    std::unique_ptr<AppDefaults> defaults;
    std::unique_ptr<AppSettings> appSettings;
    std::shared_ptr<FlakyJournalOps> ops;
    std::unique_ptr<JournalStore> store;

    bool refreshing = false;
    bool rekordboxRunning = false;
    std::optional<QString> reloadFailure;
    int reloads = 0;
    int cacheClears = 0;
    QList<std::pair<TelemetryEvent, qint64>> usage;
    std::function<void()> onClearUndoInfoCache;
};

inline JournalEntry makeEntry(JournalOp op, const QString &trackID, const QString &value)
{
    static int counter = 0;
    JournalEntry entry;
    entry.id = QUuid::createUuid();
    // The counter is shared by all calls in the test program and gives rising seconds, 01 for the
    // first entry. The 60th wraps to 00, so order by time holds for fewer than 60 entries.
    entry.ts = QStringLiteral("2026-01-01T00:00:%1Z").arg(++counter % 60, 2, 10, QLatin1Char('0'));
    entry.op = op;
    entry.trackID = trackID;
    entry.value = value;
    entry.trackTitle = QStringLiteral("Title ") + trackID;
    return entry;
}

// Writes a Change List file with the entries' lines, then `extra` as it is.
inline void writeJournalFile(const QString &path, const QList<JournalEntry> &entries, const QByteArray &extra = {})
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    for (const JournalEntry &entry : entries)
        file.write(JournalStore::encodeLine(entry).toUtf8() + '\n');
    // No line break is added, so a test can end the file in a torn or unreadable last line.
    file.write(extra);
}
