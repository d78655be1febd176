#include "AmbientPaletteCache.h"

#include <QPromise>

AmbientPaletteCache::~AmbientPaletteCache() = default;

AmbientPaletteCache &AmbientPaletteCache::shared()
{
    static AmbientPaletteCache cache;
    return cache;
}

QFuture<AmbientPaletteCache::Result> AmbientPaletteCache::color(const QString &key, const Compute &compute)
{
    std::shared_ptr<QPromise<Result>> promise;
    quint64 generation = 0;
    {
        QMutexLocker lock(&m_mutex);
        if (const auto it = m_colors.constFind(key); it != m_colors.constEnd())
            return QtFuture::makeReadyFuture(*it);
        if (const auto it = m_inFlight.constFind(key); it != m_inFlight.constEnd() && it->generation == m_generation)
            return it->future;
        promise = std::make_shared<QPromise<Result>>();
        promise->start();
        generation = m_generation;
        m_inFlight.insert(key, {promise, promise->future(), generation});
    }
    // The computation is started and followed outside the lock: it may answer at once.
    QFuture<Result> running = compute ? compute() : QtFuture::makeReadyFuture(Result{});
    running
        .then(QtFuture::Launch::Sync,
              [this, key, promise, generation](const Result &result) { finish(key, promise, generation, result); })
        .onCanceled([this, key, promise, generation] { finish(key, promise, generation, std::nullopt); });
    return promise->future();
}

void AmbientPaletteCache::finish(const QString &key, const std::shared_ptr<QPromise<Result>> &promise,
                                 quint64 generation, const Result &result)
{
    {
        QMutexLocker lock(&m_mutex);
        if (const auto it = m_inFlight.constFind(key); it != m_inFlight.constEnd() && it->promise == promise)
            m_inFlight.erase(it);
        if (generation == m_generation && !m_colors.contains(key)) {
            m_colors.insert(key, result);
            const bool full = m_order.size() >= size_t(maxEntries);
            m_order.push_back(key);
            if (full) {
                m_colors.remove(m_order.front());
                m_order.pop_front();
            }
        }
    }
    promise->addResult(result);
    promise->finish();
}

void AmbientPaletteCache::invalidateAll()
{
    QMutexLocker lock(&m_mutex);
    ++m_generation;
    m_colors.clear();
    m_order.clear();
}

bool AmbientPaletteCache::contains(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    return m_colors.contains(key);
}

int AmbientPaletteCache::storedCount() const
{
    QMutexLocker lock(&m_mutex);
    return int(m_colors.size());
}
