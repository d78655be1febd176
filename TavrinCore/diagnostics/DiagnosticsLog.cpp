/*
 * Takes events from any thread, cleans and encodes them on one worker thread, and keeps the latest
 * in a ring and, once a path is attached, in a file with one JSON object per line. record() turns
 * values into text and posts storeEvent(), which cleans them and calls append(); that adds to the
 * ring, then appends one line or has rewriteFile() replace the file from the ring. m_lock covers
 * what other threads read too and is released before file work, while the disk counts need no lock
 * because only worker tasks touch them.
 */
#include "DiagnosticsLog.h"

#include "FeedbackDiagnostics.h"
#include "Graphemes.h"
#include "PrivateFiles.h"
#include "ThreadPools.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <limits>
#include <thread>

// A serial queue: one thread that runs its tasks in the order they came.
struct DiagnosticsLog::Worker {
    // Guards tasks and stopping; wake signals a change in either.
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> tasks;
    bool stopping = false;
    std::thread thread;

    Worker()
    {
        // Started in the constructor body, when the mutex, condition and queue that run() uses
        // already exist.
        thread = std::thread([this] {
            ThreadPools::nameCurrentThread(ThreadPools::Names::diagnosticsLog);
            run();
        });
    }

    ~Worker()
    {
        {
            // Set under the mutex, so run() cannot miss it between testing its condition and going
            // to sleep. The join then lasts until the queue is empty.
            std::lock_guard guard(mutex);
            stopping = true;
        }
        wake.notify_one();
        thread.join();
    }

    [[nodiscard]] bool onWorkerThread() const { return std::this_thread::get_id() == thread.get_id(); }

    void post(std::function<void()> task)
    {
        {
            std::lock_guard guard(mutex);
            tasks.push_back(std::move(task));
        }
        wake.notify_one();
    }

    // Runs the task on the queue and waits for it; inline when already there.
    void runAndWait(const std::function<void()> &task)
    {
        // Waiting from the worker itself would never end: the posted task would sit behind the one
        // that is waiting for it.
        if (onWorkerThread()) {
            task();
            return;
        }
        std::promise<void> done;
        auto finished = done.get_future();
        // task and done are captured by reference, which works because this call stays here until
        // the task has run.
        post([&task, &done] {
            task();
            done.set_value();
        });
        finished.wait();
    }

    void run()
    {
        for (;;) {
            std::function<void()> task;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [this] { return stopping || !tasks.empty(); });
                // Tested on the queue and not on stopping, so tasks still queued at shutdown run
                // before the thread ends.
                if (tasks.empty())
                    return; // stopping, and everything handed over has run
                task = std::move(tasks.front());
                tasks.pop_front();
            }
            // Runs with the mutex released, so other threads can post meanwhile and the task may
            // post more itself.
            task();
        }
    }
};

namespace {

bool isNameScalar(char32_t c)
{
    // Marks are kept along with letters, so a letter written as base plus combining accent does
    // not lose its accent.
    return QChar::isLetterOrNumber(c) || QChar::isMark(c) || c == U'-' || c == U'.' || c == U'_';
}

bool isKeyScalar(char32_t c)
{
    return QChar::isLetterOrNumber(c) || QChar::isMark(c) || c == U'_';
}

// Works on whole code points, so a surrogate pair is kept or dropped as one. The limit counts kept
// scalars only: with a limit of 2, "a b c" filtered as a key gives "ab".
template <typename Keep>
QString keepScalars(QStringView raw, Keep keep, qsizetype maxScalars)
{
    QString result;
    qsizetype kept = 0;
    for (const char32_t c : raw.toUcs4()) {
        if (kept >= maxScalars)
            break;
        if (!keep(c))
            continue;
        result += QChar::fromUcs4(c);
        ++kept;
    }
    return result;
}

void appendJsonString(QByteArray &out, const QString &text)
{
    out += '"';
    const QByteArray utf8 = text.toUtf8();
    for (const char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                static const char hex[] = "0123456789abcdef";
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 0xF];
            } else {
                out += ch; // "/" stays as it is
            }
        }
    }
    out += '"';
}

} // namespace

DiagnosticsLog::DiagnosticsLog(const std::optional<QString> &filePath, qint64 capacity, qint64 maxFileBytes)
    : m_capacity(std::max<qint64>(capacity, 1)), m_maxFileBytes(std::max<qint64>(maxFileBytes, 1024)),
      m_createdAt(QDateTime::currentDateTimeUtc()), m_worker(std::make_unique<Worker>())
{
    // The worker scrubs until this log is gone; the patterns must be gone after.
    FeedbackDiagnostics::prepare();
    // Comes last because attach() runs a task on the worker and waits for it.
    if (filePath)
        attach(*filePath);
}

DiagnosticsLog::~DiagnosticsLog()
{
    // Queued tasks still use the ring, the lock and the disk counts, so the worker has to finish
    // while those members exist.
    m_worker.reset(); // drains the queue first
}

DiagnosticsLog &DiagnosticsLog::shared()
{
    // Created on the first call, which C++ makes once even when several threads arrive together.
    static DiagnosticsLog log(std::nullopt, defaultCapacity, defaultMaxFileBytes);
    return log;
}

std::optional<QString> DiagnosticsLog::filePath() const
{
    std::lock_guard guard(m_lock);
    return m_filePath;
}

std::optional<QString> DiagnosticsLog::textForm(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
        return QString::number(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
        return QString::number(value.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        // The fewest digits that read back as the same double, so 0.1 is stored as "0.1".
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    case QMetaType::QDateTime:
        return value.toDateTime().toUTC().toString(Qt::ISODate);
    default:
        // A type that QVariant cannot turn into a string gives an empty text here, not an absent
        // value.
        return value.toString();
    }
}

void DiagnosticsLog::record(DiagnosticsCategory category, const QString &name, const QVariantMap &data,
                            const QDateTime &at)
{
    // Values become text on the calling thread, so only plain strings travel to the worker.
    QMap<QString, QString> texts;
    for (auto it = data.cbegin(); it != data.cend(); ++it) {
        if (auto text = textForm(it.value()))
            texts.insert(it.key(), *text);
    }
    const double time = DiagnosticsEvent::secondsSinceEpoch(at.isValid() ? at : QDateTime::currentDateTimeUtc());
    // The lambda holds its own copies, since the caller's arguments may be gone when it runs. The
    // time was fixed above, so a wait in the queue does not shift it.
    m_worker->post([this, category, name, texts, time] { storeEvent(time, category, name, texts); });
}

void DiagnosticsLog::increment(const QString &counter, qint64 by)
{
    std::lock_guard guard(m_lock);
    // A counter not seen before is created at 0.
    qint64 &value = m_counterValues[counter];
    qint64 sum = 0;
    // Adding 1 to the largest qint64 leaves it there, and a negative step stops at the smallest in
    // the same way.
    if (__builtin_add_overflow(value, by, &sum)) // saturate rather than wrap
        sum = by > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    value = sum;
}

QMap<QString, qint64> DiagnosticsLog::counters() const
{
    std::lock_guard guard(m_lock);
    return m_counterValues;
}

QList<DiagnosticsEvent> DiagnosticsLog::recentEvents() const
{
    std::lock_guard guard(m_lock);
    return m_ring;
}

void DiagnosticsLog::flush()
{
    // The queue is serial, so once this empty task has run, everything posted before it has run
    // too.
    m_worker->runAndWait([] {});
}

QMap<QString, qint64> DiagnosticsLog::counterChanges(const QMap<QString, qint64> &current,
                                                     const QMap<QString, qint64> &since)
{
    QMap<QString, qint64> changes;
    // Goes through current only, so a counter found just in since is not reported. With current
    // a=5, b=2 and since a=3, b=2 the result is a=2.
    for (auto it = current.cbegin(); it != current.cend(); ++it) {
        const qint64 before = since.value(it.key(), 0);
        if (it.value() != before)
            changes.insert(it.key(), it.value() - before);
    }
    return changes;
}

QString DiagnosticsLog::cleanName(QStringView raw)
{
    return keepScalars(raw, isNameScalar, std::numeric_limits<qsizetype>::max());
}

QString DiagnosticsLog::cleanKey(QStringView raw)
{
    return keepScalars(raw, isKeyScalar, std::numeric_limits<qsizetype>::max());
}

QMap<QString, QString> DiagnosticsLog::cleanData(const QMap<QString, QString> &raw)
{
    QMap<QString, QString> result;
    int taken = 0;
    // Entries are taken in key order, and the cap counts those looked at: one whose key cleans to
    // nothing still uses up a place.
    for (auto it = raw.cbegin(); it != raw.cend() && taken < maxDataEntries; ++it, ++taken) {
        const QString key = keepScalars(it.key(), isKeyScalar, maxKeyLength);
        if (key.isEmpty())
            continue;
        QString value = it.value();
        // Line breaks become spaces, which keeps the event on one line in DiagnosticsEvent::line()
        // as well.
        value.replace(QLatin1Char('\n'), QLatin1Char(' '));
        value.replace(QLatin1Char('\r'), QLatin1Char(' '));
        // Scrubbing comes before shortening, so it sees the whole value; a cut made first could
        // split the very text it looks for.
        value = FeedbackDiagnostics::scrub(value);
        // Lengths are counted in graphemes. A value of 97 keeps its first 95 and gains an
        // ellipsis, 96 in all, while one of exactly 96 stays whole.
        if (Graphemes::count(value) > maxValueLength)
            value = Graphemes::left(value, maxValueLength - 1) + QChar(0x2026);
        // Two keys can clean to the same text, as "a b" and "ab" do; the later one in key order
        // then replaces the earlier.
        result.insert(key, value);
    }
    return result;
}

// Keys are written by hand in the order c, d, n, t, the same fields that fromJson() reads back.
// The closing newline is part of the line, so its size is exactly what the file grows by.
std::optional<QByteArray> DiagnosticsLog::encodeLine(const DiagnosticsEvent &event)
{
    const auto ms = event.milliseconds();
    if (!ms)
        return std::nullopt;
    QByteArray line;
    line += "{\"c\":";
    appendJsonString(line, rawValue(event.category));
    if (!event.data.isEmpty()) {
        line += ",\"d\":{";
        bool first = true;
        for (auto it = event.data.cbegin(); it != event.data.cend(); ++it) {
            if (!first)
                line += ',';
            first = false;
            appendJsonString(line, it.key());
            line += ':';
            appendJsonString(line, it.value());
        }
        line += '}';
    }
    line += ",\"n\":";
    appendJsonString(line, event.name);
    line += ",\"t\":";
    line += QByteArray::number(*ms);
    line += "}\n";
    return line;
}

bool DiagnosticsLog::appendLine(const QByteArray &line, const QString &filePath)
{
    QFile file(filePath);
    // ExistingOnly makes a missing file fail instead of being created; append() then falls back to
    // rewriteFile(), which makes the folder and writes the whole ring.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::ExistingOnly))
        return false;
    // QFile buffers writes, so an error such as a full disk may show only at the flush.
    const bool written = file.write(line) == line.size() && file.flush();
    file.close();
    return written;
}

QList<DiagnosticsEvent> DiagnosticsLog::loadEvents(const QString &filePath, qint64 limit)
{
    // A missing, oversized or unreadable file counts as one with no events; the size is checked
    // before anything is read into memory.
    const QFileInfo info(filePath);
    if (!info.exists() || !info.isFile() || info.size() > maxReadBytes)
        return {};
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {};

    QList<DiagnosticsEvent> events;
    for (const QByteArray &piece : bytes.split('\n')) {
        if (piece.isEmpty())
            continue;
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(piece, &error);
        // A broken line, or one that fromJson() rejects, is skipped on its own and the rest still
        // load.
        if (error.error != QJsonParseError::NoError || !document.isObject())
            continue;
        if (auto event = DiagnosticsEvent::fromJson(document.object()))
            events.append(std::move(*event));
    }
    if (limit < 0)
        limit = 0;
    // Lines run from oldest to newest, so the surplus goes from the front: of 500 events with a
    // limit of 400 the first 100 are dropped.
    if (events.size() > limit)
        events.remove(0, events.size() - limit);
    return events;
}

void DiagnosticsLog::attach(const QString &filePath)
{
    // Read before the lock is taken, so that threads using the counters or the ring do not wait
    // for the disk.
    const QList<DiagnosticsEvent> loaded = loadEvents(filePath, m_capacity);
    {
        std::lock_guard guard(m_lock);
        QList<DiagnosticsEvent> merged = loaded;
        // Events from the file go before those already in the ring, and trimming from the front
        // then drops the file's oldest first.
        merged.append(m_ring);
        if (merged.size() > m_capacity)
            merged.remove(0, merged.size() - m_capacity);
        m_ring = merged;
        // Set under the same lock as the merged ring, so append() sees both changes or neither.
        m_filePath = filePath;
    }
    // The ring is copied on the queue, not here: an event recorded before the
    // attach but handled after the merge would otherwise be appended to the old
    // file and then lost by this rewrite.
    m_worker->runAndWait([this, &filePath] {
        QList<DiagnosticsEvent> copy;
        {
            std::lock_guard guard(m_lock);
            copy = m_ring;
        }
        rewriteFile(copy, filePath);
    });
}

void DiagnosticsLog::storeEvent(double time, DiagnosticsCategory category, const QString &name,
                                const QMap<QString, QString> &data)
{
    DiagnosticsEvent event;
    event.time = time;
    event.category = category;
    // Cleaned before it is cut, so removed characters do not count toward the length. A name with
    // nothing left becomes "event".
    event.name = Graphemes::left(cleanName(name), maxNameLength);
    if (event.name.isEmpty())
        event.name = QStringLiteral("event");
    event.data = cleanData(data);
    append(event);
}

void DiagnosticsLog::append(const DiagnosticsEvent &event)
{
    QList<DiagnosticsEvent> ring;
    std::optional<QString> filePath;
    {
        std::lock_guard guard(m_lock);
        m_ring.append(event);
        if (m_ring.size() > m_capacity)
            m_ring.remove(0, m_ring.size() - m_capacity);
        // Ring and path are copied together under the lock, and the file work below uses the
        // copies without holding it.
        ring = m_ring;
        filePath = m_filePath;
    }
    if (!filePath)
        return;
    const auto line = encodeLine(event);
    if (!line)
        return;
    const qint64 lineLimit = m_capacity + m_capacity / 2;
    if (m_linesOnDisk + 1 > lineLimit || m_bytesOnDisk + line->size() > m_maxFileBytes) {
        rewriteFile(ring, *filePath);
        return;
    }
    if (appendLine(*line, *filePath)) {
        m_linesOnDisk += 1;
        m_bytesOnDisk += line->size();
    } else {
        // A failed append may have left part of a line behind; replacing the file from the ring,
        // which already holds this event, clears that up.
        rewriteFile(ring, *filePath);
    }
}

void DiagnosticsLog::rewriteFile(const QList<DiagnosticsEvent> &events, const QString &filePath)
{
    QList<QByteArray> kept;
    qint64 bytes = 0;
    // Goes from newest to oldest so that the byte limit costs the oldest events. It stops at the
    // first line that does not fit, so no older, shorter event is kept past a gap.
    for (auto it = events.crbegin(); it != events.crend(); ++it) {
        const auto line = encodeLine(*it);
        if (!line)
            continue;
        if (bytes + line->size() > m_maxFileBytes)
            break;
        bytes += line->size();
        kept.append(*line);
    }
    QByteArray content;
    content.reserve(bytes);
    // kept runs from newest to oldest, so it is turned round again to put the oldest line first,
    // as loadEvents() expects.
    for (auto it = kept.crbegin(); it != kept.crend(); ++it)
        content += *it;

    const bool written = PrivateFiles::makeFolder(QFileInfo(filePath).absolutePath())
                         && PrivateFiles::writeAtomically(filePath, content).has_value();
    // Both counts are set afresh to match the new content; append() measures its limits from here.
    m_linesOnDisk = written ? kept.size() : 0;
    m_bytesOnDisk = written ? bytes : 0;
}
