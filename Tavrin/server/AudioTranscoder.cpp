#include "AudioTranscoder.h"

#include "PrivateFiles.h"
#include "ToolPath.h"
#include "ThreadPools.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QProcess>
#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <csignal>
#include <sys/stat.h>
#include <utime.h>

namespace {

// 0001-01-01 00:00:00 UTC, for a source whose modification time can't be read.
constexpr qint64 kFallbackSeconds = -62135769600;

bool isPlainID(const QString &id)
{
    if (id.isEmpty() || id.size() > 64)
        return false;
    return std::all_of(id.cbegin(), id.cend(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
    });
}

bool exists(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0;
}

std::optional<QDateTime> modified(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return QDateTime::fromSecsSinceEpoch(st.st_mtim.tv_sec, Qt::UTC).addMSecs(st.st_mtim.tv_nsec / 1000000);
}

} // namespace

QStringList AudioEncoder::arguments(const QString &source, const QString &target, int kbps)
{
    // "file:" keeps a name that looks like a protocol or option a plain file.
    return {QStringLiteral("-nostdin"),
            QStringLiteral("-hide_banner"),
            QStringLiteral("-loglevel"),
            QStringLiteral("error"),
            QStringLiteral("-y"),
            QStringLiteral("-i"),
            QStringLiteral("file:") + source,
            QStringLiteral("-map"),
            QStringLiteral("0:a:0"),
            QStringLiteral("-vn"),
            QStringLiteral("-c:a"),
            QStringLiteral("aac"),
            QStringLiteral("-b:a"),
            QString::number(kbps) + QLatin1Char('k'),
            QStringLiteral("-f"),
            QStringLiteral("ipod"),
            QStringLiteral("file:") + target};
}

AudioEncoder::Result AudioEncoder::run(const QString &source, const QString &target, int kbps,
                                       const std::function<void(qint64)> &started) const
{
    const auto path = ToolPath::find(program);
    if (!path)
        return {-1, ToolPath::notFoundText(program)};
    QProcess p;
    p.setStandardInputFile(QProcess::nullDevice());
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start(*path, arguments(source, target, kbps));
    if (!p.waitForStarted(30000))
        return {-1, p.errorString()};
    if (started)
        started(p.processId());
    if (!p.waitForFinished(int(timeout.count()))) {
        // Hung: asked to end, then ended.
        if (p.state() != QProcess::NotRunning) {
            p.terminate();
            if (!p.waitForFinished(int(killGrace.count()))) {
                p.kill();
                p.waitForFinished(-1);
            }
            return {-1, QStringLiteral("timed out")};
        }
    }
    if (p.exitStatus() != QProcess::NormalExit)
        return {-1, QStringLiteral("crashed")};
    return {p.exitCode(), p.exitCode() == 0 ? QString() : QStringLiteral("exit %1").arg(p.exitCode())};
}

AudioTranscoder::AudioTranscoder(QString cacheFolder, AudioEncoder encoder)
    : m_folder(QDir::cleanPath(std::move(cacheFolder))), m_encoder(std::move(encoder))
{
    ThreadPools::configure(m_pool, ThreadPools::Kind::transcode);
    Q_ASSERT(m_pool.maxThreadCount() == maxConversions);
}

AudioTranscoder::~AudioTranscoder()
{
    stop();
    m_pool.waitForDone();
}

const QHash<QString, int> &AudioTranscoder::kbpsByQuality()
{
    static const QHash<QString, int> table{{QStringLiteral("low"), 96}, {QStringLiteral("mid"), 192}};
    return table;
}

const QString &AudioTranscoder::tempSuffix()
{
    static const QString suffix = QStringLiteral(".tmp-") + QString::number(QCoreApplication::applicationPid());
    return suffix;
}

std::optional<QString> AudioTranscoder::cacheName(const QString &trackID, int kbps,
                                                  const std::optional<QDateTime> &sourceModified)
{
    if (!isPlainID(trackID))
        return std::nullopt;
    const qint64 secs = sourceModified ? sourceModified->toMSecsSinceEpoch() / 1000 : kFallbackSeconds;
    return QStringLiteral("%1-%2-%3.m4a").arg(trackID).arg(kbps).arg(secs);
}

void AudioTranscoder::noteServed(const QString &trackID)
{
    QMutexLocker locker(&m_lock);
    m_servedHistory.removeAll(trackID);
    m_servedHistory.append(trackID);
    while (m_servedHistory.size() > servedHistoryLength)
        m_servedHistory.removeFirst();
}

QStringList AudioTranscoder::servedHistory() const
{
    QMutexLocker locker(&m_lock);
    return m_servedHistory;
}

qint64 AudioTranscoder::encoderRuns() const
{
    QMutexLocker locker(&m_lock);
    return m_encoderRuns;
}

bool AudioTranscoder::prefetchIdle() const
{
    QMutexLocker locker(&m_lock);
    return !m_prefetchWorker;
}

void AudioTranscoder::stop()
{
    QMutexLocker locker(&m_lock);
    m_stopped = true;
    m_prefetchQueue.clear();
    for (const qint64 pid : std::as_const(m_running))
        ::kill(pid_t(pid), SIGKILL);
}

QFuture<AudioTranscoder::Result> AudioTranscoder::transcode(const QString &source, const QString &trackID, int kbps)
{
    const std::optional<QString> name = cacheName(trackID, kbps, modified(source));
    if (!name)
        return QtFuture::makeReadyFuture(
            Result{std::nullopt, -1, QStringLiteral("track id not usable for a cache name")});
    const QString target = m_folder + QLatin1Char('/') + *name;
    if (exists(target)) {
        ::utime(QFile::encodeName(target).constData(), nullptr); // marks it recently used
        return QtFuture::makeReadyFuture(Result{target, 0, {}});
    }
    // Every caller gets a future of its own (a future takes one continuation);
    // all waiting on one name are answered by its one conversion.
    auto promise = std::make_shared<QPromise<Result>>();
    QFuture<Result> future = promise->future();
    promise->start();
    QMutexLocker locker(&m_lock);
    if (const auto it = m_inFlight.find(*name); it != m_inFlight.end()) {
        it->append(promise);
        return future;
    }
    if (m_stopped) {
        promise->addResult(Result{std::nullopt, -1, QStringLiteral("stopped")});
        promise->finish();
        return future;
    }
    m_inFlight.insert(*name, {promise});
    const QString n = *name;
    m_pool.start([this, source, n, kbps] {
        const Result r = convert(source, n, kbps);
        QList<std::shared_ptr<QPromise<Result>>> waiting;
        {
            QMutexLocker inner(&m_lock);
            waiting = m_inFlight.take(n);
        }
        for (const auto &p : waiting) {
            p->addResult(r);
            p->finish();
        }
    });
    return future;
}

AudioTranscoder::Result AudioTranscoder::convert(const QString &source, const QString &name, int kbps)
{
    if (!PrivateFiles::makeFolder(m_folder))
        return {std::nullopt, -1, QStringLiteral("cache folder can't be made")};
    const QString target = m_folder + QLatin1Char('/') + name;
    const QString temp = target + tempSuffix();
    {
        QMutexLocker locker(&m_lock);
        if (m_stopped)
            return {std::nullopt, -1, QStringLiteral("stopped")};
        ++m_encoderRuns;
    }
    qint64 pid = 0;
    const AudioEncoder::Result run = m_encoder.run(source, temp, kbps, [this, &pid](qint64 id) {
        pid = id;
        QMutexLocker locker(&m_lock);
        if (m_stopped)
            ::kill(pid_t(id), SIGKILL);
        m_running.insert(id);
    });
    {
        QMutexLocker locker(&m_lock);
        m_running.remove(pid);
    }
    if (!run.ok()) {
        QFile::remove(temp);
        return {std::nullopt, run.status ? run.status : -1, run.error};
    }
    // The encoder made the file with the process's umask.
    QFile::setPermissions(temp, QFile::ReadOwner | QFile::WriteOwner);
    if (!exists(target))
        QFile::rename(temp, target);
    if (exists(target)) {
        enforceSizeLimit(m_folder);
        QFile::remove(temp);
        if (exists(target))
            return {target, 0, {}};
        return {std::nullopt, -1, QStringLiteral("copy larger than the cache")};
    }
    QFile::remove(temp);
    return {std::nullopt, -1, QStringLiteral("no copy appeared")};
}

void AudioTranscoder::enforceSizeLimit(const QString &folder, qint64 limit)
{
    struct Entry {
        QString path;
        qint64 size;
        QDateTime modified;
    };
    QList<Entry> entries;
    qint64 sum = 0;
    QDirIterator it(folder, QDir::Files | QDir::NoDotAndDotDot);
    if (!QFileInfo(folder).isDir())
        return;
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        if (info.fileName().endsWith(tempSuffix()))
            continue;
        const QDateTime m = info.lastModified().toUTC();
        entries.append(
            {info.filePath(), info.size(), m.isValid() ? m : QDateTime::fromSecsSinceEpoch(kFallbackSeconds, Qt::UTC)});
        sum += info.size();
    }
    if (sum <= limit)
        return;
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry &a, const Entry &b) { return a.modified < b.modified; });
    for (const Entry &e : std::as_const(entries)) {
        if (sum <= limit)
            break;
        QFile::remove(e.path);
        sum -= e.size;
    }
}

void AudioTranscoder::enqueuePrefetch(const QList<PrefetchItem> &items)
{
    bool startWorker = false;
    {
        QMutexLocker locker(&m_lock);
        m_keepTrackIDs.clear();
        for (const PrefetchItem &i : items)
            m_keepTrackIDs.insert(i.trackID);
        m_prefetchQueue = items;
        if (!m_prefetchWorker && !m_stopped) {
            m_prefetchWorker = true;
            startWorker = true;
        }
    }
    pruneCache();
    if (startWorker)
        runNextPrefetch();
}

void AudioTranscoder::runNextPrefetch()
{
    PrefetchItem next;
    {
        QMutexLocker locker(&m_lock);
        if (m_prefetchQueue.isEmpty() || m_stopped) {
            m_prefetchWorker = false;
            return;
        }
        next = m_prefetchQueue.takeFirst();
    }
    // One prefetched track at a time; the continuation runs where the conversion ended.
    transcode(next.source, next.trackID, next.kbps).then([this](const Result &) { runNextPrefetch(); });
}

void AudioTranscoder::pruneCache()
{
    QSet<QString> keep;
    {
        QMutexLocker locker(&m_lock);
        keep = m_keepTrackIDs;
        for (const QString &id : std::as_const(m_servedHistory))
            keep.insert(id);
    }
    if (keep.isEmpty())
        return;
    const QDir dir(m_folder);
    if (!dir.exists())
        return;
    const QStringList names = dir.entryList(QDir::Files | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        if (name.endsWith(tempSuffix()))
            continue;
        const qsizetype dash = name.indexOf(QLatin1Char('-'));
        if (dash < 0)
            continue;
        if (!keep.contains(name.left(dash)))
            QFile::remove(dir.filePath(name));
    }
}
