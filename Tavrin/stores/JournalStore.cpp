/*
 * Keeps pending changes as one JSON line each in the journal file and mirrors them in m_lines,
 * while m_frozenLines holds a run being applied. A single append writes in place, and the other
 * edits write a whole new file and rename it over the old one. Edits touch memory only after the
 * disk step succeeded, then refresh the derived fields and send signals. freeze renames the
 * journal aside; afterwards commit archives it, or recoverAfterFailedApply archives it when an
 * undo plan claims it and otherwise merges it back. A load that cannot read the journal blocks
 * writes until a later load succeeds.
 */
#include "JournalStore.h"

#include "AppEvents.h"
#include "DiagnosticsLog.h"
#include "SnapshotStore.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Blank in the sense of the load: only space separators and tabs.
bool isBlank(QStringView text)
{
    // Empty text passes as blank. A carriage return does not, so a piece holding only "\r" still
    // counts as a line.
    for (const QChar c : text) {
        if (c != u'\t' && c.category() != QChar::Separator_Space)
            return false;
    }
    return true;
}

// UTF-8 with U+FFFD for invalid sequences, split at line feeds, empty pieces dropped.
QStringList splitLines(const QByteArray &bytes)
{
    return QString::fromUtf8(bytes).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Callers differ in what they do with nullopt: the loads keep the raw text as a line without an
// entry, while readEntries and undoPlanClaiming skip it.
std::optional<JournalEntry> decodeLine(const QString &text)
{
    auto decoded = JournalEntry::fromJsonText(text.toUtf8());
    if (!decoded)
        return std::nullopt;
    return std::move(*decoded);
}

// Tag library operations and entries that did not come from the Mac are passed over by undo, even
// when they are the newest lines. undoLastEntry and lastUndoableSequence must share this test, or
// the sequence could speak of a line that undo would not take.
bool isUndoable(const JournalEntry &entry)
{
    return !isTagLibraryOp(entry.op) && entry.isFromMac();
}

// True for equal times as well. With a at 100 s 500 ns, b at 100 s 500 ns gives true and b at 100
// s 501 ns gives false; nanoseconds count only when the seconds match.
bool notEarlier(const timespec &a, const timespec &b)
{
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec >= b.tv_nsec;
}

void recordEvent(const QString &name)
{
    DiagnosticsLog::shared().record(DiagnosticsCategory::error, name);
}

void recordError(const QString &name, const JournalFileError &error)
{
    recordErrorEvent(name, error.error);
}

} // namespace

JournalStore::JournalStore(std::optional<QString> directoryOverride, QObject *parent)
    : JournalStore(std::move(directoryOverride), JournalFileOps::system(), parent)
{}

// A null fileOps falls back to the shared system calls, so m_ops can be used without a check
// everywhere else.
JournalStore::JournalStore(std::optional<QString> directoryOverride, std::shared_ptr<JournalFileOps> fileOps,
                           QObject *parent)
    : QObject(parent), m_directoryOverride(std::move(directoryOverride)),
      m_ops(fileOps ? std::move(fileOps) : JournalFileOps::system()),
      m_clock([] { return QDateTime::currentDateTimeUtc(); })
{}

JournalStore::~JournalStore() = default;

// Worked out on each call. The journal, the frozen run, the archives and the undo folder all hang
// off this one folder, which keeps the renames between them inside one directory.
QString JournalStore::baseDirectory() const
{
    return m_directoryOverride ? *m_directoryOverride : SnapshotStore::appSupportDirectory();
}

QString JournalStore::journalURL() const
{
    return baseDirectory() + QLatin1Char('/') + journalFileName;
}

QString JournalStore::frozenJournalURL() const
{
    return baseDirectory() + QLatin1Char('/') + frozenFileName;
}

void JournalStore::setClock(std::function<QDateTime()> clock)
{
    m_clock = std::move(clock);
}

// Compact JSON escapes line feeds inside strings, so an entry is exactly one line; splitLines
// depends on that. The text also serves as a key: loadLines and mergeFrozenJournalBack recognise a
// line by comparing it whole, so a change of format here makes equal entries look different.
QString JournalStore::encodeLine(const JournalEntry &entry)
{
    QByteArray json = QJsonDocument(entry.toJson()).toJson(QJsonDocument::Compact);
    // A slash can only stand inside a string here, so every one is escaped.
    json.replace('/', "\\/");
    return QString::fromUtf8(json);
}

// Always in UTC, with hyphens in place of colons in the time. 09:08:07 on 5 March 2024 at UTC+2
// becomes 2024-03-05T07-08-07Z. The resolution is one second, so two stamps can be equal; rotate
// deals with that.
QString JournalStore::archiveStamp(const QDateTime &moment)
{
    const QDateTime utc = moment.toTimeZone(QTimeZone::utc());
    const QDate d = utc.date();
    const QTime t = utc.time();
    return QString::asprintf("%04d-%02d-%02dT%02d-%02d-%02dZ", d.year(), d.month(), d.day(), t.hour(), t.minute(),
                             t.second());
}

JournalFileError JournalStore::posixError(int code, const QString &path)
{
    return JournalFileError::posix(code, path);
}

JournalFileError JournalStore::writesBlockedError() const
{
    return JournalFileError::own(qint64(OwnError::writesBlocked),
                                 QStringLiteral("journal.jsonl could not be read at load; changes are "
                                                "blocked until it can be read again"));
}

// MARK: - Derived state

void JournalStore::refreshDerivedState()
{
    // Frozen entries come before pending ones, the order in which they were written. append relies
    // on it when it adds its entry at the end of m_entries instead of calling this.
    QList<JournalEntry> entries;
    entries.reserve(m_frozenLines.size() + m_lines.size());
    qint64 unreadable = 0;
    for (const QList<Line> *list : {&m_frozenLines, &m_lines}) {
        for (const Line &line : *list) {
            if (line.entry)
                entries.append(*line.entry);
            else
                ++unreadable;
        }
    }
    // Every field, the revision included, is settled before the first signal:
    // a listener that reads a cache keyed on the revision must not see the
    // new entries under the old revision.
    const bool entriesDiffer = entries != m_entries;
    if (entriesDiffer)
        m_entries = std::move(entries);
    const bool unreadableDiffers = unreadable != m_unreadableLineCount;
    m_unreadableLineCount = unreadable;
    // Grows on each refresh, even when the entries are equal, because lines may have moved between
    // the frozen and the pending list.
    ++m_revision;
    emit revisionChanged();
    emit linesChanged();
    emit frozenLinesChanged();
    if (entriesDiffer)
        emit entriesChanged();
    if (unreadableDiffers)
        emit unreadableLineCountChanged();
}

void JournalStore::setLines(QList<Line> lines)
{
    m_lines = std::move(lines);
}

// Covers the pending lines only: a frozen entry or a line that did not decode has no id here, so
// apply and remove refuse to touch it.
QSet<QUuid> JournalStore::pendingIDs() const
{
    QSet<QUuid> ids;
    ids.reserve(m_lines.size());
    for (const Line &line : m_lines) {
        if (line.entry)
            ids.insert(line.entry->id);
    }
    return ids;
}

void JournalStore::reportRemoved(const QList<JournalEntry> &removed)
{
    if (onEntriesRemoved)
        onEntriesRemoved(removed);
}

// MARK: - Loading

std::expected<QList<JournalStore::Line>, JournalFileError> JournalStore::readJournalLines()
{
    const QString path = journalURL();
    auto bytes = m_ops->readFile(path);
    if (!bytes) {
        // A missing file is an empty journal, not a failure, so the first append can create it.
        // Every other error is passed on and makes loadLines block writes.
        if (bytes.error() == ENOENT)
            return QList<Line>{};
        return std::unexpected(posixError(bytes.error(), path));
    }
    QList<Line> lines;
    for (QString &piece : splitLines(*bytes)) {
        if (isBlank(piece))
            continue;
        std::optional<JournalEntry> entry = decodeLine(piece);
        if (!entry)
            m_log.error(QStringLiteral("Journal line does not decode, kept as raw text"));
        // Sequence 0 marks a line that this process did not append. loadLines may replace it with
        // a carried number afterwards.
        lines.append(Line{std::move(piece), std::move(entry), 0});
    }
    return lines;
}

void JournalStore::load()
{
    // Must come first: recoverFrozenRunOnDisk does nothing while frozen lines are held in memory.
    // The recovery may rewrite the journal, so the journal is read last.
    m_frozenLines.clear();
    recoverFrozenRunOnDisk();
    loadLines(nullptr);
}

// Takes a frozen run found on disk into memory as it is, without archiving or merging it, and
// returns its path. While m_frozenLines is filled, the recovery leaves the file alone, so the
// caller has to settle the run with commit or recoverAfterFailedApply.
std::optional<QString> JournalStore::loadHoldingFrozenRun()
{
    m_frozenLines.clear();
    const QString frozen = frozenJournalURL();
    QList<Line> held;
    if (m_ops->exists(frozen)) {
        if (auto bytes = m_ops->readFile(frozen)) {
            for (QString &piece : splitLines(*bytes)) {
                if (isBlank(piece))
                    continue;
                std::optional<JournalEntry> entry = decodeLine(piece);
                held.append(Line{std::move(piece), std::move(entry), 0});
            }
        }
    }
    // A run with no line (or one that cannot be read) is left to the recovery.
    if (held.isEmpty()) {
        load();
        return std::nullopt;
    }
    m_frozenLines = std::move(held);
    loadLines(nullptr);
    return frozen;
}

void JournalStore::loadLines(const QList<Line> *carryFrom)
{
    auto lines = readJournalLines();
    if (!lines) {
        m_log.error(QStringLiteral("Journal could not be read: %1").arg(lines.error().description));
        recordError(QStringLiteral("journal.readFailed"), lines.error());
        // With the lines emptied below, a rewrite would replace the unread file with almost
        // nothing. The flag makes append and the rewriting edits refuse until a later read
        // succeeds.
        m_writesBlocked = true;
        setLines({});
        refreshDerivedState();
        return;
    }
    if (carryFrom) {
        // Lines this process wrote keep their sequence: each lends it to the
        // first line of the same text in the file.
        QHash<QString, QList<qint64>> sequences;
        // If the old lines hold the same text under sequences 4 and 7, the first match in the file
        // gets 4, the second 7 and a third stays at 0. Taking numbers from the front keeps them in
        // file order and hands out none twice.
        for (const Line &line : *carryFrom) {
            if (line.seq > 0)
                sequences[line.raw].append(line.seq);
        }
        for (Line &line : *lines) {
            auto found = sequences.find(line.raw);
            if (found != sequences.end() && !found->isEmpty())
                line.seq = found->takeFirst();
        }
    }
    m_writesBlocked = false;
    setLines(std::move(*lines));
    refreshDerivedState();
}

// Reads any journal file, such as an archive, without touching the store's state. Unlike the load,
// it reports a missing file as an error and drops undecodable lines silently.
std::expected<QList<JournalEntry>, JournalFileError> JournalStore::readEntries(const QString &path)
{
    auto bytes = JournalFileOps::system()->readFile(path);
    if (!bytes)
        return std::unexpected(posixError(bytes.error(), path));
    QList<JournalEntry> entries;
    for (const QString &piece : splitLines(*bytes)) {
        if (auto entry = decodeLine(piece))
            entries.append(std::move(*entry));
    }
    return entries;
}

// MARK: - Appending

void JournalStore::appendFailed(const JournalFileError &error)
{
    m_log.error(QStringLiteral("Journal append failed: %1").arg(error.description));
    recordError(QStringLiteral("journal.appendFailed"), error);
}

// Writes one line at the end of the file and returns true only after it has been flushed. On
// failure the memory state is unchanged and the file is cut back to its former length if writing
// had begun.
bool JournalStore::append(const JournalEntry &entry)
{
    if (m_writesBlocked) {
        appendFailed(writesBlockedError());
        return false;
    }
    const QString raw = encodeLine(entry);
    QByteArray bytes = raw.toUtf8();
    bytes.append('\n');
    const QString path = journalURL();

    // Opened for reading too, since the last byte is checked below. Creation is a separate step so
    // that a new file is noticed and its folder entry gets flushed.
    int fd = m_ops->open(path, O_RDWR | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        // O_EXCL makes this fail if another process created the file after the first open, rather
        // than treating that file as new.
        fd = m_ops->open(path, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            m_log.error(QStringLiteral("Journal file could not be created: %1").arg(path));
            recordEvent(QStringLiteral("journal.createFailed"));
            return false;
        }
        // The new name is only durable once the folder is flushed.
        m_folderFlushPending = true;
    } else if (fd < 0) {
        appendFailed(posixError(errno, path));
        return false;
    }

    // The error is built by the caller before this runs, so truncate and close cannot change the
    // errno it reports. No length is given while nothing has been written.
    auto fail = [&](const JournalFileError &error, std::optional<off_t> truncateTo) {
        if (truncateTo)
            (void)m_ops->truncate(fd, *truncateTo);
        m_ops->close(fd);
        appendFailed(error);
        return false;
    };

    const off_t oldLength = m_ops->seekEnd(fd);
    if (oldLength < 0)
        return fail(posixError(errno, path), std::nullopt);
    // For a file of 120 bytes, the byte at offset 119 is read. If it is not a line feed, the new
    // entry would be glued to the fragment and neither would decode; a leading line feed keeps the
    // damage to the old line.
    if (oldLength > 0) {
        char last = 0;
        ssize_t n;
        do
            n = m_ops->pread(fd, &last, 1, oldLength - 1);
        while (n < 0 && errno == EINTR);
        if (n < 0)
            return fail(posixError(errno, path), std::nullopt);
        if (n == 0 || last != '\n') {
            m_log.error(QStringLiteral("Journal ended without a line break (interrupted write?) — "
                                       "the fragment is closed as a line of its own"));
            bytes.prepend('\n');
        }
    }

    qsizetype done = 0;
    while (done < bytes.size()) {
        // The offset is given explicitly, so a partial write continues at the right place: with an
        // old length of 120 and 30 bytes done, the next write starts at 150.
        const ssize_t n =
            m_ops->pwrite(fd, bytes.constData() + done, size_t(bytes.size() - done), oldLength + off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        // Zero bytes written sets no errno, so EIO stands in for it; retrying instead could loop
        // forever.
        if (n <= 0)
            return fail(posixError(n == 0 ? EIO : errno, path), oldLength);
        done += n;
    }
    if (!m_ops->flush(fd))
        return fail(posixError(errno, journalFileName), oldLength);
    // A failed folder flush does not fail the append, as the line itself is already flushed. The
    // flag stays set and the next append tries again.
    if (m_folderFlushPending && m_ops->flushFolder(baseDirectory()))
        m_folderFlushPending = false;
    m_ops->close(fd);

    // Counted up only now, so a failed append uses no number. The first line appended gets 1,
    // which leaves 0 free for lines from elsewhere.
    ++m_appendSequence;
    m_lines.append(Line{raw, entry, m_appendSequence});
    // The same result as a full refresh, without walking every line again.
    m_entries.append(entry);
    ++m_revision;
    emit revisionChanged();
    emit appendSequenceChanged();
    emit linesChanged();
    emit entriesChanged();
    return true;
}

// MARK: - Rewriting

std::expected<void, JournalFileError> JournalStore::writeLines(const QList<Line> &lines)
{
    // Writes the raw text rather than encoding the entries again, so lines that did not decode
    // survive every rewrite.
    QByteArray bytes;
    for (const Line &line : lines) {
        bytes.append(line.raw.toUtf8());
        bytes.append('\n');
    }
    return writeAtomically(bytes, journalURL());
}

// The bytes go to a new file in the target's folder, are flushed, and only then take over the
// name. A reader sees the old content or the new, never a mixture, and a rename within one folder
// does not cross file systems.
std::expected<void, JournalFileError> JournalStore::writeAtomically(const QByteArray &bytes, const QString &target)
{
    const QFileInfo info(target);
    const QString folder = info.path();
    const QString temp = folder + QStringLiteral("/.") + info.fileName() + QStringLiteral(".tmp-")
                         + JournalEntry::uuidText(QUuid::createUuid());

    const int fd = m_ops->open(temp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return std::unexpected(posixError(errno, temp));
    // The code arrives by value because close and unlink may overwrite errno. The temporary file
    // is removed on every path, so failures do not pile up leftovers.
    auto fail = [&](int code, const QString &path, bool open) -> std::expected<void, JournalFileError> {
        if (open)
            m_ops->close(fd);
        m_ops->unlink(temp);
        return std::unexpected(posixError(code, path));
    };
    if (!m_ops->writeAll(fd, bytes))
        return fail(errno, temp, true);
    if (!m_ops->flush(fd))
        return fail(errno, temp, true);
    // The descriptor must not be closed a second time after a failed close, hence false for the
    // open flag.
    if (m_ops->close(fd) != 0)
        return fail(errno, temp, false);
    if (m_ops->rename(temp, target) != 0)
        return fail(errno, target, false);
    // The result is ignored: the new file is already in place, and reporting a failure here would
    // leave memory with the old lines.
    m_ops->flushFolder(folder);
    return {};
}

// MARK: - Edits

bool JournalStore::apply(const TagJournalMutation &mutation)
{
    // An empty mutation counts as success, without a write or a signal.
    if (mutation.isEmpty())
        return true;
    // Once the three lists are empty, a mutation that is not empty can only carry the single
    // append, which is what permits the dereference. This path avoids rewriting the file.
    if (mutation.removeIDs.isEmpty() && mutation.rewrites.isEmpty() && mutation.batch.isEmpty())
        return append(*mutation.append);

    const QSet<QUuid> pending = pendingIDs();
    const QSet<QUuid> toRemove(mutation.removeIDs.begin(), mutation.removeIDs.end());
    QHash<QUuid, JournalEntry> replacements;
    for (const JournalEntry &entry : mutation.rewrites)
        replacements.insert(entry.id, entry);
    // All or nothing: a single id that is no longer pending refuses the whole mutation before
    // anything is written. Nothing is logged, since the file did not fail.
    for (const QUuid &id : toRemove) {
        if (!pending.contains(id))
            return false;
    }
    for (auto it = replacements.cbegin(); it != replacements.cend(); ++it) {
        if (!pending.contains(it.key()))
            return false;
    }

    auto failed = [&](const JournalFileError &error) {
        m_log.error(QStringLiteral("Journal change failed (file not rewritten): %1").arg(error.description));
        recordError(QStringLiteral("journal.mutationFailed"), error);
        return false;
    };
    if (m_writesBlocked)
        return failed(writesBlockedError());

    QList<Line> next;
    next.reserve(m_lines.size() + mutation.batch.size() + 1);
    QList<JournalEntry> removed;
    // Order is kept and a rewritten line stays in its place with its sequence. Removal is tested
    // first, so an id that is both removed and rewritten is removed. Lines without an entry are
    // carried over untouched.
    for (const Line &line : std::as_const(m_lines)) {
        if (!line.entry) {
            next.append(line);
        } else if (toRemove.contains(line.entry->id)) {
            removed.append(*line.entry);
        } else if (auto found = replacements.constFind(line.entry->id); found != replacements.cend()) {
            next.append(Line{encodeLine(*found), *found, line.seq});
        } else {
            next.append(line);
        }
    }
    const QList<JournalEntry> added = mutation.appendedEntries();
    // Numbers are assigned ahead of the write, but the counter moves only after it succeeds. With
    // the counter at 5, two added entries get 6 and 7, and the counter then becomes 7.
    for (qsizetype i = 0; i < added.size(); ++i)
        next.append(Line{encodeLine(added[i]), added[i], m_appendSequence + i + 1});

    if (auto written = writeLines(next); !written)
        return failed(written.error());

    // The sequence is told after the revision, like every other field.
    m_appendSequence += added.size();
    setLines(std::move(next));
    refreshDerivedState();
    if (!added.isEmpty())
        emit appendSequenceChanged();
    // Told last, so the callback finds the store already in its new state.
    if (!removed.isEmpty())
        reportRemoved(removed);
    return true;
}

// Refuses an empty list and any id that is not pending, without a partial removal. Repeated ids in
// the list collapse in the set and do no harm.
bool JournalStore::remove(const QList<QUuid> &ids)
{
    if (ids.isEmpty())
        return false;
    const QSet<QUuid> pending = pendingIDs();
    const QSet<QUuid> toRemove(ids.begin(), ids.end());
    for (const QUuid &id : toRemove) {
        if (!pending.contains(id))
            return false;
    }

    auto failed = [&](const JournalFileError &error) {
        m_log.error(QStringLiteral("Remove failed (file not rewritten): %1").arg(error.description));
        recordError(QStringLiteral("journal.removeFailed"), error);
        return false;
    };
    if (m_writesBlocked)
        return failed(writesBlockedError());

    QList<Line> next;
    QList<JournalEntry> removed;
    for (const Line &line : std::as_const(m_lines)) {
        if (line.entry && toRemove.contains(line.entry->id))
            removed.append(*line.entry);
        else
            next.append(line);
    }
    if (auto written = writeLines(next); !written)
        return failed(written.error());

    setLines(std::move(next));
    refreshDerivedState();
    reportRemoved(removed);
    return true;
}

// Moves the journal to a "discarded" archive instead of deleting it. Zero stands both for nothing
// to discard and for a failure; only failures are logged.
qint64 JournalStore::discardAll()
{
    // Comes first so that the entries of an interrupted run are merged back and discarded with the
    // rest. A run still held in memory is not touched.
    recoverFrozenJournalIfNeeded();
    if (m_writesBlocked) {
        const JournalFileError error = writesBlockedError();
        m_log.error(QStringLiteral("Journal rotation failed: %1").arg(error.description));
        recordError(QStringLiteral("journal.rotateFailed"), error);
        return 0;
    }
    if (m_lines.isEmpty())
        return 0;
    const QString path = journalURL();
    if (!m_ops->exists(path))
        return 0;
    if (!rotate(path, QStringLiteral("discarded"), false))
        return 0;

    QList<JournalEntry> removed;
    for (const Line &line : std::as_const(m_lines)) {
        if (line.entry)
            removed.append(*line.entry);
    }
    // Counts lines, not entries: with three lines of which one does not decode, 3 is returned but
    // only two entries are reported as removed.
    const qint64 count = m_lines.size();
    setLines({});
    refreshDerivedState();
    reportRemoved(removed);
    return count;
}

std::optional<JournalEntry> JournalStore::undoLastEntry()
{
    // Searches from the end by position, skipping raw lines and entries that cannot be undone,
    // which stay in the file after the removed one. The sequence is not consulted, so a line
    // loaded from disk can be undone as well.
    qsizetype index = m_lines.size() - 1;
    while (index >= 0 && !(m_lines[index].entry && isUndoable(*m_lines[index].entry)))
        --index;
    if (index < 0)
        return std::nullopt;

    auto failed = [&](const JournalFileError &error) -> std::optional<JournalEntry> {
        m_log.error(QStringLiteral("Undo failed (file not rewritten): %1").arg(error.description));
        recordError(QStringLiteral("journal.undoFailed"), error);
        return std::nullopt;
    };
    if (m_writesBlocked)
        return failed(writesBlockedError());

    // Works on a copy, so a failed write leaves m_lines as it was.
    QList<Line> next = m_lines;
    const JournalEntry entry = *next.takeAt(index).entry;
    if (auto written = writeLines(next); !written)
        return failed(written.error());

    setLines(std::move(next));
    refreshDerivedState();
    reportRemoved({entry});
    return entry;
}

// Zero means that no undoable pending line was appended by this process: loaded and requeued lines
// carry 0. The maximum is taken because file order need not follow the sequence.
qint64 JournalStore::lastUndoableSequence() const
{
    qint64 newest = 0;
    for (const Line &line : m_lines) {
        if (line.entry && isUndoable(*line.entry))
            newest = std::max(newest, line.seq);
    }
    return newest;
}

QList<JournalEntry> JournalStore::entries(const QString &trackID) const
{
    QList<JournalEntry> found;
    for (const JournalEntry &entry : m_entries) {
        if (entry.trackID == trackID)
            found.append(entry);
    }
    return found;
}

QSet<QUuid> JournalStore::frozenEntryIDs() const
{
    QSet<QUuid> ids;
    for (const Line &line : m_frozenLines) {
        if (line.entry)
            ids.insert(line.entry->id);
    }
    return ids;
}

// MARK: - Apply lifecycle

std::optional<QString> JournalStore::freeze()
{
    // Settles a run left on disk first; if it is merged back, its entries become part of the run
    // frozen now.
    recoverFrozenJournalIfNeeded();
    const QString frozen = frozenJournalURL();
    // A frozen run still held, or one on disk that the recovery could not
    // settle, would be overwritten or mixed with this one.
    if (!m_frozenLines.isEmpty() || m_ops->exists(frozen)) {
        m_log.error(QStringLiteral("Freeze refused: the previous run's journal-applying.jsonl could not be archived"));
        recordEvent(QStringLiteral("journal.freezeBlocked"));
        return std::nullopt;
    }
    auto failed = [&](const JournalFileError &error) -> std::optional<QString> {
        m_log.error(QStringLiteral("Journal could not be frozen: %1").arg(error.description));
        recordError(QStringLiteral("journal.freezeFailed"), error);
        return std::nullopt;
    };
    if (m_writesBlocked)
        return failed(writesBlockedError());
    const QString path = journalURL();
    if (!m_ops->exists(path))
        return std::nullopt;
    // Never replaces an existing file, which covers a frozen file appearing after the check above.
    // From here on, the next append creates a fresh journal.
    if (m_ops->renameNoReplace(path, frozen) != 0)
        return failed(posixError(errno, path));
    m_ops->flushFolder(baseDirectory());

    // The lines change lists but the combined entries stay the same, so the refresh raises the
    // revision without announcing changed entries.
    m_frozenLines = m_lines;
    setLines({});
    refreshDerivedState();
    return frozen;
}

// The second field is true whenever there is no "applied" archive. That includes a run which was
// successfully moved aside under the fallback name.
JournalStore::RetainingRotation JournalStore::commit(const QString &frozenURL)
{
    const std::optional<QString> archived = archiveCommitted(frozenURL);
    return RetainingRotation{archived, !archived.has_value()};
}

// Tries the plain name, then one with a random part, then a different prefix. Getting the file off
// the frozen name matters most: while it stays there, freeze refuses and a later recovery may
// queue committed entries again.
std::optional<QString> JournalStore::archiveCommitted(const QString &frozenURL)
{
    std::optional<QString> applied = rotate(frozenURL, QStringLiteral("applied"), false);
    if (!applied)
        applied = rotate(frozenURL, QStringLiteral("applied"), true);
    if (!applied && !rotate(frozenURL, QStringLiteral("journal-applying-unrotated"), true)) {
        m_log.error(
            QStringLiteral("Committed journal could not be archived — it stays frozen, further applies are blocked"));
        recordEvent(QStringLiteral("journal.archiveFailed"));
        // The frozen lines are kept in memory, which stops recoverFrozenRunOnDisk from merging the
        // committed run back during this session.
        return std::nullopt;
    }
    m_frozenLines.clear();
    refreshDerivedState();
    return applied;
}

// Renames a file to an archive such as applied-2024-03-05T07-08-07Z.jsonl and returns the new
// path. It leaves the line lists alone; the caller clears them after success.
std::optional<QString> JournalStore::rotate(const QString &url, const QString &prefix, bool unique)
{
    const QString folder = baseDirectory();
    const QString stamp = archiveStamp(m_clock());
    QString name = prefix + QLatin1Char('-') + stamp + QStringLiteral(".jsonl");
    // A second archive within the same second would get the same name, so eight characters of a
    // random UUID are added. The rename below still refuses to overwrite if the name is taken in
    // between.
    if (unique || m_ops->exists(folder + QLatin1Char('/') + name)) {
        name = prefix + QLatin1Char('-') + stamp + QLatin1Char('-')
               + JournalEntry::uuidText(QUuid::createUuid()).left(8) + QStringLiteral(".jsonl");
    }
    const QString archive = folder + QLatin1Char('/') + name;
    if (m_ops->renameNoReplace(url, archive) != 0) {
        const JournalFileError error = posixError(errno, url);
        m_log.error(QStringLiteral("Journal rotation failed: %1").arg(error.description));
        recordError(QStringLiteral("journal.rotateFailed"), error);
        return std::nullopt;
    }
    m_ops->flushFolder(folder);
    m_log.info(QStringLiteral("Journal rotated to %1").arg(name));
    return archive;
}

// Compares with frozen and pending entries alike, so an entry in the current run is no candidate.
// An id repeated within the argument is counted each time, just as requeue would add it each time.
qint64 JournalStore::requeueCandidateCount(const QList<JournalEntry> &entries) const
{
    QSet<QUuid> present;
    for (const JournalEntry &entry : m_entries)
        present.insert(entry.id);
    qint64 count = 0;
    for (const JournalEntry &entry : entries) {
        if (!present.contains(entry.id))
            ++count;
    }
    return count;
}

qint64 JournalStore::requeue(const QList<JournalEntry> &entries)
{
    // Has to precede the id check: a run merged back from disk brings its entries into m_entries,
    // and they would otherwise be queued twice.
    recoverFrozenJournalIfNeeded();
    QSet<QUuid> present;
    for (const JournalEntry &entry : std::as_const(m_entries))
        present.insert(entry.id);
    QList<Line> kept;
    for (const JournalEntry &entry : entries) {
        if (!present.contains(entry.id))
            kept.append(Line{encodeLine(entry), entry, 0});
    }
    if (kept.isEmpty())
        return 0;

    auto failed = [&](const JournalFileError &error) -> qint64 {
        m_log.error(QStringLiteral("Requeue failed: %1").arg(error.description));
        recordError(QStringLiteral("journal.requeueFailed"), error);
        return 0;
    };
    if (m_writesBlocked)
        return failed(writesBlockedError());

    // Requeued entries are older than the pending ones and go first, so later changes still follow
    // them. Their sequence of 0 keeps them from passing as this session's appends.
    QList<Line> next = kept;
    next.append(m_lines);
    if (auto written = writeLines(next); !written)
        return failed(written.error());

    setLines(std::move(next));
    refreshDerivedState();
    m_log.info(QStringLiteral("Requeue: %1 entries pending again (put first)").arg(kept.size()));
    return kept.size();
}

// MARK: - Recovery

void JournalStore::recoverFrozenJournalIfNeeded()
{
    // Reloads only when the journal file was rewritten by a merge. The old lines go along so that
    // this session's appends keep their sequence.
    if (recoverFrozenRunOnDisk()) {
        const QList<Line> before = m_lines;
        loadLines(&before);
    }
}

// True means that the journal on disk now differs from m_lines and must be read again. Archiving
// the run leaves the journal alone, so that case returns false.
bool JournalStore::recoverFrozenRunOnDisk()
{
    // Lines in memory mean that the run is still in progress; merging its file back now would
    // queue changes that are being applied.
    if (!m_frozenLines.isEmpty())
        return false;
    const QString frozen = frozenJournalURL();
    if (!m_ops->exists(frozen))
        return false;
    // Checked before the merge, because queuing a run that was already applied would apply its
    // changes a second time.
    if (archiveIfAlreadyApplied(frozen))
        return false;
    m_log.error(QStringLiteral("journal-applying.jsonl found. Its entries are queued as pending again"));
    recordEvent(QStringLiteral("journal.frozenRecovered"));
    return mergeFrozenJournalBack(frozen);
}

std::optional<JournalStore::RecoveredRun> JournalStore::recoverAfterFailedApply(const QString &frozenURL)
{
    // Only the pending lines are remembered. Merged lines from the run have no number to inherit
    // unless their text matches one of these, so they normally return with sequence 0.
    const QList<Line> before = m_lines;
    // Without this, the recovery check further down would return at once and a failed merge would
    // get no second attempt.
    m_frozenLines.clear();
    std::optional<RecoveredRun> recovered = archiveIfAlreadyApplied(frozenURL);
    if (!recovered)
        mergeFrozenJournalBack(frozenURL);
    // A load, except that edits made during the run keep their sequence, so
    // the deck's undo still counts them as this session's.
    recoverFrozenRunOnDisk();
    loadLines(&before);
    return recovered;
}

std::optional<JournalStore::RecoveredRun> JournalStore::archiveIfAlreadyApplied(const QString &frozenURL)
{
    const std::optional<QString> plan =
        undoPlanClaiming(frozenURL, baseDirectory() + QLatin1Char('/') + undoFolderName);
    if (!plan)
        return std::nullopt;
    m_log.error(QStringLiteral("journal-applying.jsonl was already applied according to %1 — archived, "
                               "not queued again")
                    .arg(*plan));
    const std::optional<QString> archive = rotate(frozenURL, QStringLiteral("applied-recovered"), false);
    if (!archive)
        return std::nullopt;
    // Recorded and announced only after the archive exists, so a listener is not told of a run
    // whose file is still waiting under the frozen name.
    m_lastRecoveredRun = RecoveredRun{*plan, *archive};
    if (onCommittedRunRecovered)
        onCommittedRunRecovered(*plan);
    return RecoveredRun{*plan, *archive};
}

// Looks through the undo folder's subfolders for a plan whose appliedIDs share at least one id
// with the frozen file. Whatever cannot be read or parsed counts as no claim. The listing is
// unsorted, so with several matches any of them may be returned.
std::optional<QString> JournalStore::undoPlanClaiming(const QString &frozenURL, const QString &undoFolder,
                                                      QLatin1StringView planName) const
{
    auto bytes = m_ops->readFile(frozenURL);
    if (!bytes)
        return std::nullopt;
    QSet<QString> frozenIDs;
    for (const QString &piece : splitLines(*bytes)) {
        if (auto entry = decodeLine(piece))
            frozenIDs.insert(entry->idText().toLower());
    }
    if (frozenIDs.isEmpty())
        return std::nullopt;
    // Renaming keeps a file's modification time, so this is the last write to the journal before
    // the freeze. A plan older than that cannot describe this run.
    const std::optional<timespec> frozenDate = modificationDate(frozenURL);
    if (!frozenDate)
        return std::nullopt;
    const QDir folder(undoFolder);
    if (!folder.exists() || !folder.isReadable())
        return std::nullopt;

    const QStringList items = folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QString &item : items) {
        const QString candidate = undoFolder + QLatin1Char('/') + item + QLatin1Char('/') + planName;
        const std::optional<timespec> date = modificationDate(candidate);
        if (!date || !notEarlier(*date, *frozenDate))
            continue;
        auto plan = m_ops->readFile(candidate);
        if (!plan)
            continue;
        const QJsonDocument document = QJsonDocument::fromJson(*plan);
        if (!document.isObject())
            continue;
        const QJsonValue applied = document.object().value(QStringLiteral("appliedIDs"));
        if (!applied.isArray())
            continue;
        const QJsonArray ids = applied.toArray();
        bool allText = true;
        bool claims = false;
        // One shared id is enough, compared in lower case on both sides. A single value that is
        // not a string disqualifies the plan, even if an earlier id matched.
        for (const QJsonValue &id : ids) {
            if (!id.isString()) {
                allText = false;
                break;
            }
            claims = claims || frozenIDs.contains(id.toString().toLower());
        }
        if (allText && claims)
            return candidate;
    }
    return std::nullopt;
}

// Puts the frozen lines ahead of the pending ones in the journal, then deletes the frozen file.
// The result says whether the journal was rewritten, not whether the deletion worked.
bool JournalStore::mergeFrozenJournalBack(const QString &frozenURL)
{
    auto frozenBytes = m_ops->readFile(frozenURL);
    if (!frozenBytes) {
        m_log.error(QStringLiteral("Frozen journal unreadable: %1").arg(frozenURL));
        recordEvent(QStringLiteral("journal.frozenUnreadable"));
        return false;
    }
    auto failed = [&](const JournalFileError &error) {
        m_log.error(QStringLiteral("Journal merge failed: %1").arg(error.description));
        recordError(QStringLiteral("journal.mergeFailed"), error);
        return false;
    };

    // A run cut off in mid-line gets its line feed here, or the first pending line would be joined
    // to the fragment.
    QByteArray content = *frozenBytes;
    if (!content.isEmpty() && !content.endsWith('\n'))
        content.append('\n');

    const QString path = journalURL();
    auto pendingBytes = m_ops->readFile(path);
    if (!pendingBytes && pendingBytes.error() != ENOENT) {
        // Writing the frozen lines alone would lose the pending ones.
        return failed(posixError(pendingBytes.error(), path));
    }
    if (pendingBytes) {
        // With A and B frozen and B and C pending, the result is A, B, C. Only lines containing
        // "id" are dropped as doubles; other text is kept even when it repeats.
        const QStringList frozenList = splitLines(content);
        const QSet<QString> frozenSet(frozenList.begin(), frozenList.end());
        // A line already in the run is the same entry merged before (a
        // delete that failed last time): kept once.
        for (const QString &line : splitLines(*pendingBytes)) {
            if (frozenSet.contains(line) && line.contains(QLatin1StringView("\"id\"")))
                continue;
            content.append(line.toUtf8());
            content.append('\n');
        }
    }

    // Written before the frozen file is deleted: an interruption in between leaves the run in both
    // files, which the next merge reduces to one copy. The opposite order could lose it.
    if (auto written = writeAtomically(content, path); !written)
        return failed(written.error());
    if (m_ops->unlink(frozenURL) != 0) {
        failed(posixError(errno, frozenURL));
        return true; // journal.jsonl holds the run; the next check merges again without doubles
    }
    m_ops->flushFolder(baseDirectory());
    return true;
}

std::optional<timespec> JournalStore::modificationDate(const QString &url) const
{
    return m_ops->modificationTime(url);
}
