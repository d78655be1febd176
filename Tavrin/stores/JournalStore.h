#pragma once

#include "JournalFileOps.h"
#include "Log.h"
#include "model/JournalEntry.h"
#include "mytag/TagJournalMutation.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>
#include <expected>
#include <functional>
#include <memory>
#include <optional>

// The Change List on disk: journal.jsonl in the store folder, one entry per
// line. Appends are flushed before they return; every other change rewrites
// the file atomically. Around an apply the file is frozen into
// journal-applying.jsonl and archived afterwards; a frozen run left behind is
// archived or merged back at the next load. Main thread only.
class JournalStore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QList<JournalEntry> entries READ entries NOTIFY entriesChanged)
    Q_PROPERTY(qint64 unreadableLineCount READ unreadableLineCount NOTIFY unreadableLineCountChanged)
    Q_PROPERTY(qint64 appendSequence READ appendSequence NOTIFY appendSequenceChanged)
    Q_PROPERTY(qint64 revision READ revision NOTIFY revisionChanged)

public:
    static constexpr QLatin1StringView journalFileName{"journal.jsonl"};
    static constexpr QLatin1StringView frozenFileName{"journal-applying.jsonl"};
    static constexpr QLatin1StringView undoFolderName{"undo"};
    static constexpr QLatin1StringView undoPlanFileName{"undo-plan.json"};
    // The plan of a run that had not committed yet when it was written (the
    // bridge renames it to undo-plan.json right after its commit).
    static constexpr QLatin1StringView pendingPlanFileName{"undo-plan.pending.json"};

    // One physical line of a journal file.
    struct Line {
        QString raw;                       // without its line feed, as read or as encoded
        std::optional<JournalEntry> entry; // absent for a line that does not decode
        qint64 seq = 0;                    // appendSequence when this process wrote it; 0 when read

        bool operator==(const Line &) const = default;
    };

    // The result of committing an applied run.
    struct RetainingRotation {
        std::optional<QString> appliedURL;
        bool archiveFailed = false;

        bool operator==(const RetainingRotation &) const = default;
    };

    // A frozen run that an undo plan showed applied, and where it was archived.
    struct RecoveredRun {
        QString planURL;
        QString archiveURL;

        bool operator==(const RecoveredRun &) const = default;
    };

    // Own error codes (domain "Tavrin.JournalStoreError").
    enum class OwnError : qint64 { writesBlocked = 1, encodingFailed = 2 };

    explicit JournalStore(std::optional<QString> directoryOverride = std::nullopt, QObject *parent = nullptr);
    JournalStore(std::optional<QString> directoryOverride, std::shared_ptr<JournalFileOps> fileOps,
                 QObject *parent = nullptr);
    ~JournalStore() override;

    // State.
    [[nodiscard]] const QList<Line> &lines() const { return m_lines; }
    [[nodiscard]] const QList<Line> &frozenLines() const { return m_frozenLines; }
    [[nodiscard]] const QList<JournalEntry> &entries() const { return m_entries; }
    [[nodiscard]] qint64 unreadableLineCount() const { return m_unreadableLineCount; }
    [[nodiscard]] qint64 appendSequence() const { return m_appendSequence; }
    [[nodiscard]] qint64 revision() const { return m_revision; }
    // True after journal.jsonl could not be read at load: every write is
    // refused until a later load reads it, so no rewrite destroys its lines.
    [[nodiscard]] bool writesBlocked() const { return m_writesBlocked; }

    std::function<void(const QList<JournalEntry> &)> onEntriesRemoved;
    std::function<void(const QString &planURL)> onCommittedRunRecovered;
    // The run onCommittedRunRecovered was last called for, with its archive.
    [[nodiscard]] const std::optional<RecoveredRun> &lastRecoveredRun() const { return m_lastRecoveredRun; }

    [[nodiscard]] QString baseDirectory() const;
    [[nodiscard]] QString journalURL() const;
    [[nodiscard]] QString frozenJournalURL() const;

    // The time archives are stamped with; the current time unless a test sets it.
    void setClock(std::function<QDateTime()> clock);

    // Loading, appending, reading.
    void load();
    // As load(), except that a frozen run left on disk is held as this
    // process's own (frozenLines) instead of being archived or merged back:
    // only the bridge can tell what became of it, and the caller settles it
    // with recoverAfterFailedApply() once it has. The frozen file when one is held.
    std::optional<QString> loadHoldingFrozenRun();
    bool append(const JournalEntry &entry);
    // The decodable entries of any journal file in file order; a file that
    // cannot be read is a failure, told apart from an empty file.
    [[nodiscard]] static std::expected<QList<JournalEntry>, JournalFileError> readEntries(const QString &path);

    // Edits.
    bool apply(const TagJournalMutation &mutation);
    bool remove(const QList<QUuid> &ids);
    qint64 discardAll();
    std::optional<JournalEntry> undoLastEntry();
    [[nodiscard]] qint64 lastUndoableSequence() const;
    [[nodiscard]] QList<JournalEntry> entries(const QString &trackID) const;
    [[nodiscard]] QSet<QUuid> frozenEntryIDs() const;

    // Apply lifecycle.
    std::optional<QString> freeze();
    RetainingRotation commit(const QString &frozenURL);
    std::optional<QString> archiveCommitted(const QString &frozenURL);
    std::optional<QString> rotate(const QString &url, const QString &prefix, bool unique);
    [[nodiscard]] qint64 requeueCandidateCount(const QList<JournalEntry> &entries) const;
    qint64 requeue(const QList<JournalEntry> &entries);

    // Recovery of an interrupted apply.
    void recoverFrozenJournalIfNeeded();
    std::optional<RecoveredRun> recoverAfterFailedApply(const QString &frozenURL);
    std::optional<RecoveredRun> archiveIfAlreadyApplied(const QString &frozenURL);
    // The plan in a folder of `undoFolder` that names an entry of the frozen
    // run and is not older than it; `planName` picks the bridge's pending plans.
    [[nodiscard]] std::optional<QString> undoPlanClaiming(const QString &frozenURL, const QString &undoFolder,
                                                          QLatin1StringView planName = undoPlanFileName) const;
    // True when journal.jsonl now holds the run's lines (also when the frozen
    // file could not be deleted afterwards).
    bool mergeFrozenJournalBack(const QString &frozenURL);
    [[nodiscard]] std::optional<timespec> modificationDate(const QString &url) const;

    // The text of an entry's line: compact JSON, "/" written as "\/".
    [[nodiscard]] static QString encodeLine(const JournalEntry &entry);
    // "2025-03-01T09-15-42Z": the moment in UTC with its colons replaced.
    [[nodiscard]] static QString archiveStamp(const QDateTime &moment);
    [[nodiscard]] static JournalFileError posixError(int code, const QString &path);

signals:
    void linesChanged();
    void frozenLinesChanged();
    void entriesChanged();
    void unreadableLineCountChanged();
    void appendSequenceChanged();
    void revisionChanged();

private:
    void refreshDerivedState();
    [[nodiscard]] std::expected<void, JournalFileError> writeLines(const QList<Line> &lines);
    [[nodiscard]] std::expected<void, JournalFileError> writeAtomically(const QByteArray &bytes, const QString &target);
    // journal.jsonl parsed as at load; no file gives no lines.
    [[nodiscard]] std::expected<QList<Line>, JournalFileError> readJournalLines();
    // The recovery check on disk; true when it merged a run into journal.jsonl.
    bool recoverFrozenRunOnDisk();
    // Reads journal.jsonl into `lines`; with `carryFrom` (after a merge outside
    // a load) lines this process wrote keep their append sequence. A read
    // failure blocks writes.
    void loadLines(const QList<Line> *carryFrom);
    void setLines(QList<Line> lines);
    [[nodiscard]] QSet<QUuid> pendingIDs() const;
    [[nodiscard]] JournalFileError writesBlockedError() const;
    void appendFailed(const JournalFileError &error);
    void reportRemoved(const QList<JournalEntry> &removed);

    const std::optional<QString> m_directoryOverride;
    const std::shared_ptr<JournalFileOps> m_ops;
    const Log m_log{QStringLiteral("JournalStore")};
    std::function<QDateTime()> m_clock;

    QList<Line> m_lines;
    QList<Line> m_frozenLines;
    QList<JournalEntry> m_entries;
    qint64 m_unreadableLineCount = 0;
    qint64 m_appendSequence = 0;
    qint64 m_revision = 0;
    bool m_writesBlocked = false;
    std::optional<RecoveredRun> m_lastRecoveredRun;
    bool m_folderFlushPending = false; // the last append created the file but the folder is not flushed
};
