#pragma once

#include "FileIdentity.h"
#include "KeptFiles.h"
#include "LibraryDatabase.h"
#include "LibraryFile.h"

#include <QString>

#include <expected>
#include <functional>
#include <memory>
#include <optional>

struct sqlite3;

namespace quarnel {

// A writer's hold on a library: the bridge's own lock beside the database, a
// read-write connection and an open write transaction. Dropping the session
// without commit() rolls the transaction back.
//
// The library is written where it really is: the lock, SQLite's journal and
// an encrypted library's replacement sit beside the real file a link leads
// to, and open() refuses, before any backup, what LibraryFile finds cannot be
// written or replaced as it is.
//
// An encrypted library is decrypted (every page checked) into a database in
// memory, so no plain copy reaches the disk. commit() encrypts it again page by
// page with fresh IVs under the same salt into a file beside the library (made
// at open() with its owner, group and mode), syncs it and renames it over the
// library: the rename is the one moment the change becomes visible, so a kill
// leaves the old file or the new one, whole.
// No -wal file is ever made beside it.
//
// An encrypted library is written only with the library to itself: the
// session takes SQLite's EXCLUSIVE lock (no other connection of any mode may
// hold the file, nor any other process have it open) before it reads the
// library for the write and its backup, keeps only the SHARED lock while it
// works, and takes EXCLUSIVE again for a last look before the rename, held
// through it. Committed frames a gone writer left in the -wal are taken into
// the library first, under that lock; a journal left beside it, or frames
// another program wrote meanwhile, refuse the commit, since SQLite would play
// them onto the new file. Another program holding the library is waited for
// a few seconds, then named in the refusal. One that opens the library by
// name after the last look still gets the old file: once the new one has the
// name, the old one is made unreadable before the lock is let go, so that
// program's first read fails and it writes nothing through the -wal onto the
// new file.
//
// While a session lives, SIGTERM/SIGINT/SIGHUP only raise a flag and interrupt
// SQLite; the writer sees cancelled(), rolls back and tidies up.
class WriteSession
{
public:
    // Settles what earlier runs left, given a connection that reads the
    // library; a refusal (why a run left could not be settled) keeps the
    // session from opening.
    using SettleFirst = std::function<std::optional<QString>(sqlite3 *reader)>;
    // Refusals carry the bridge's error codes ("rekordbox_running",
    // "bridge_busy", "db_busy", "db_version_mismatch",
    // "db_integrity_check_failed") or a sentence. settleFirst runs once the
    // bridge's lock is held, before anything is written or locked.
    // besideCheck runs on a thread of its own while the integrity check
    // runs, once the library is locked and nothing has changed yet, and has
    // ended when open() returns. It must not use the session's connection.
    [[nodiscard]] static std::expected<WriteSession, QString>
    open(const QString &dbPath, const std::function<void()> &besideCheck = {}, const SettleFirst &settleFirst = {});

    // What open() refuses of the file before it locks or copies anything,
    // for a dry run to refuse the same with the same sentence: the library
    // read as SQLite reads it (with what sits beside it), its version, the
    // file as LibraryFile judges it, and the bridge's lock.
    struct Preflight {
        std::optional<LibraryDatabase> reader;
        std::optional<LibraryFile> library;
    };
    [[nodiscard]] static std::expected<Preflight, QString> preflight(const QString &dbPath);
    // The refusal for a library that could not be opened to read: its
    // sentence, or "bridge_busy" when a write of ours has it locked (the
    // reader asks before it waits), else "db_busy" when another program has.
    [[nodiscard]] static QString refusalOf(const OpenError &error, const QString &dbPath);
    [[nodiscard]] static QString busyRefusal(const QString &dbPath);
    // For a dry run, with no reader of its own open and after preflight()
    // (whose look at the bridge's lock tells a write of ours): the refusal an
    // encrypted write would meet because another program holds the library,
    // as open() gives it; "bridge_busy" beside a write of ours; nullopt when
    // none, or only looks of ours hold it (a write waits for them).
    [[nodiscard]] static std::optional<QString> heldByAnother(const QString &dbPath);
    // The integrity check of a connection's library: nullopt when it passes,
    // else "db_integrity_check_failed" (or the sentence of a cancelled run).
    [[nodiscard]] static std::optional<QString> integrityProblem(sqlite3 *db);

    WriteSession(WriteSession &&other) noexcept;
    WriteSession &operator=(WriteSession &&) = delete;
    WriteSession(const WriteSession &) = delete;
    WriteSession &operator=(const WriteSession &) = delete;
    ~WriteSession();

    [[nodiscard]] sqlite3 *db() const { return m_db; }
    [[nodiscard]] std::expected<void, QString> commit();
    void rollback();

    // The change counter: agentRegistry "localUpdateCount", else the highest
    // rb_local_usn; 0 when it cannot be read.
    [[nodiscard]] static qint64 localUsn(sqlite3 *db);
    // The same, with a read that fails as an error rather than 0, for a caller
    // to whom 0 would mean something (a commit that never happened).
    [[nodiscard]] static std::expected<qint64, QString> readLocalUsn(sqlite3 *db);
    // Stores the counter the way rekordbox keeps it.
    [[nodiscard]] static std::expected<void, QString> storeLocalUsn(sqlite3 *db, qint64 usn, const QString &timestamp);

    [[nodiscard]] static bool cancelled();
    // Test hook: with TAVRIN_TEST=1 and TAVRIN_QUARNEL_STOP_AT=step the bridge
    // stops itself there (SIGSTOP), so a test can start another writer beside
    // it before it goes on (SIGCONT).
    static void stopForTests(const char *step);
    // The application's data folder ($XDG_DATA_HOME/Tavrin).
    [[nodiscard]] static QString dataFolder();
    // rekordbox 6 and 7 both keep "6xxx".
    [[nodiscard]] static bool supportedVersion(const QString &dbVersion);

    [[nodiscard]] bool encrypted() const { return m_cipher != nullptr; }

    // An encrypted library's file as the session read it, and the file a
    // commit renames in its place: which of the two the library is tells
    // whether the commit happened, however it was written since. nullopt for
    // a plain library (written in place).
    [[nodiscard]] std::optional<FileIdentity> libraryFile() const;
    [[nodiscard]] std::optional<FileIdentity> replacementFile() const;

private:
    struct Cipher;
    WriteSession(sqlite3 *db, int lockFd) : m_db(db), m_lockFd(lockFd) {}
    [[nodiscard]] std::expected<void, QString> replaceEncrypted();

    KeptFiles::Hold m_hold; // destroyed last: the connection and the locks go first
    sqlite3 *m_db = nullptr;
    int m_lockFd = -1;
    bool m_open = true;
    std::shared_ptr<Cipher> m_cipher; // set for an encrypted library
};

// Installs the cancelling signal handlers for the life of the object.
class CancelGuard
{
public:
    CancelGuard();
    ~CancelGuard();
    CancelGuard(const CancelGuard &) = delete;
    CancelGuard &operator=(const CancelGuard &) = delete;
    // The connection SQLite work is interrupted on (nullptr clears).
    static void watch(sqlite3 *db);
};

} // namespace quarnel
