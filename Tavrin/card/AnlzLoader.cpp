/*
 * Builds track waveforms from analysis files and remembers both finds and misses. WaveformCache
 * does the work without locks; AnlzLoader owns one and a thread, and onWorker posts each request
 * there and hands back a future. Since a single thread runs the requests in the order they were
 * queued, a clear() takes effect between the look-ups asked for before and after it.
 */
#include "AnlzLoader.h"

#include "AnlzParser.h"
#include "LibraryFile.h"
#include "ThreadPools.h"

#include <QPromise>

#include <memory>

WaveformCache::WaveformCache(FileReader reader) : m_read(std::move(reader))
{
    if (!m_read)
        m_read = [](const QString &path) { return LibraryFile::read(path); };
}

std::optional<AnlzWaveform> WaveformCache::waveform(const Track &track)
{
    // Checked before the misses, so a waveform put in by store() wins over an earlier miss of the
    // same track.
    if (const auto hit = m_cache.constFind(track.id); hit != m_cache.constEnd())
        return *hit;
    if (m_missingIDs.contains(track.id))
        return std::nullopt;
    std::optional<AnlzWaveform> built;
    if (track.anlzDat)
        built = build(*track.anlzDat);
    if (!built) {
        // A track without an analysis path is also noted as a miss, so it is not tried again until
        // clear().
        m_missingIDs.insert(track.id);
        return std::nullopt;
    }
    store(*built, track.id);
    return built;
}

std::optional<AnlzWaveform> WaveformCache::build(const QString &mainPath) const
{
    const auto parse = [this](const QString &path) -> std::optional<AnlzFileContents> {
        const std::optional<QByteArray> bytes = m_read(path);
        return bytes ? AnlzParser::parse(*bytes) : std::nullopt;
    };
    using Kind = AnlzWaveform::Kind;

    // Downbeats always come from the main file, whichever file gives the columns.
    const std::optional<AnlzFileContents> main = parse(mainPath);
    const QList<double> downbeats = main ? main->downbeats : QList<double>();

    // Files are tried from the richest to the plainest. One that is unreadable, or whose preview
    // is empty, falls through to the next.
    if (const auto twoEx = parse(sibling(mainPath, u"2EX"));
        twoEx && twoEx->threeBand && !twoEx->threeBand->isEmpty()) {
        AnlzWaveform::BandGains gains;
        // Raw gains are percentages in another order: 90, 80, 120 become 1.2, 0.9, 0.8.
        if (const auto &raw = twoEx->bandGainsRaw) // mid, high, low
            gains = {(*raw)[2] / 100.0, (*raw)[0] / 100.0, (*raw)[1] / 100.0};
        return AnlzWaveform(Kind::threeBand, *twoEx->threeBand, downbeats, gains);
    }
    if (const auto ext = parse(sibling(mainPath, u"EXT")); ext && ext->colorPreview && !ext->colorPreview->isEmpty())
        return AnlzWaveform(Kind::colorPreview, *ext->colorPreview, downbeats);
    if (main && main->monoPreview && !main->monoPreview->isEmpty())
        return AnlzWaveform(Kind::mono, *main->monoPreview, downbeats);
    return std::nullopt;
}

void WaveformCache::store(const AnlzWaveform &waveform, const QString &trackID)
{
    // m_cacheOrder must list each cached key exactly once. Storing a track again replaces its
    // waveform but keeps its place in the eviction order.
    if (!m_cache.contains(trackID))
        m_cacheOrder.append(trackID);
    m_cache.insert(trackID, waveform);
    while (m_cacheOrder.size() > capacity)
        m_cache.remove(m_cacheOrder.takeFirst());
}

void WaveformCache::clear()
{
    m_cache.clear();
    m_cacheOrder.clear();
    m_missingIDs.clear();
}

QString WaveformCache::sibling(const QString &path, QStringView extension)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // A dot counts only after the last slash: "/a.b/c" becomes "/a.b/c.2EX", not "/a.2EX".
    const QStringView stem = dot > slash ? QStringView(path).left(dot) : QStringView(path);
    return stem.toString() + QLatin1Char('.') + extension.toString();
}

AnlzLoader::AnlzLoader(WaveformCache::FileReader reader) : m_state(std::move(reader))
{
    // A thread of its own rather than a pool: a caller waiting on a pool's
    // future may run the task itself, on its own thread and out of turn.
    m_thread.setObjectName(QString::fromLatin1(ThreadPools::Names::anlz));
    m_context = new QObject;
    m_context->moveToThread(&m_thread);
    m_thread.start();
}

AnlzLoader::~AnlzLoader()
{
    // Requests still queued end cancelled (their promises go unfulfilled).
    m_thread.quit();
    // The worker uses m_state and m_context, so both must outlive it. Once it has ended, the
    // context can be deleted from this thread.
    m_thread.wait();
    delete m_context;
}

template <typename Step>
auto AnlzLoader::onWorker(Step step) -> QFuture<decltype(step())>
{
    using Result = decltype(step());
    // QPromise can't be copied, so the queued call holds it through a shared pointer. If the call
    // is dropped undelivered, the last reference goes and the future ends cancelled.
    auto promise = std::make_shared<QPromise<Result>>();
    QFuture<Result> future = promise->future();
    promise->start();
    // Queued explicitly: an automatic connection would run a request made on the worker itself at
    // once, ahead of those already waiting.
    QMetaObject::invokeMethod(
        m_context,
        [promise, step = std::move(step)]() mutable {
            if constexpr (std::is_void_v<Result>)
                step();
            else
                promise->addResult(step());
            promise->finish();
        },
        Qt::QueuedConnection);
    return future;
}

QFuture<std::optional<AnlzWaveform>> AnlzLoader::waveform(const Track &track)
{
    // The track is captured by value because the caller's may be gone when the step runs.
    return onWorker([this, track] { return m_state.waveform(track); });
}

QFuture<void> AnlzLoader::clear()
{
    return onWorker([this] { m_state.clear(); });
}

QFuture<void> AnlzLoader::inspect(std::function<void(const WaveformCache &)> inspect)
{
    return onWorker([this, inspect = std::move(inspect)] { inspect(m_state); });
}
