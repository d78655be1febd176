/*
 * Answers a colour request from the stored results, from a running computation of the same key or
 * by starting a new one. color registers the flight under the mutex and calls compute after
 * releasing it. A result and a cancellation both end in finish, which removes the flight, stores
 * the answer if the generation still matches, and completes the promise all waiters share.
 */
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
        QMutexLocker lock(&m_state->mutex);
        if (const auto it = m_state->colors.constFind(key); it != m_state->colors.constEnd())
            return QtFuture::makeReadyFuture(*it);
        // A flight of an older generation is passed over, and the insert below replaces its entry.
        if (const auto it = m_state->inFlight.constFind(key);
            it != m_state->inFlight.constEnd() && it->generation == m_state->generation)
            return it->future;
        promise = std::make_shared<QPromise<Result>>();
        promise->start();
        generation = m_state->generation;
        m_state->inFlight.insert(key, {promise, promise->future(), generation});
    }
    // The computation is started and followed outside the lock: it may answer at once.
    const std::weak_ptr<State> state = m_state;
    // An empty function counts as "no colour", which is stored like any other answer.
    QFuture<Result> running = compute ? compute() : QtFuture::makeReadyFuture(Result{});
    // Launch::Sync may run finish right here if the future is already done. finish takes the same
    // non-recursive mutex, so holding the lock at this point would deadlock.
    running
        .then(QtFuture::Launch::Sync, [state, key, promise, generation](
                                          const Result &result) { finish(state, key, promise, generation, result); })
        .onCanceled([state, key, promise, generation] { finish(state, key, promise, generation, std::nullopt); });
    return promise->future();
}

void AmbientPaletteCache::finish(const std::weak_ptr<State> &weakState, const QString &key,
                                 const std::shared_ptr<QPromise<Result>> &promise, quint64 generation,
                                 const Result &result)
{
    if (const std::shared_ptr<State> state = weakState.lock()) {
        QMutexLocker lock(&state->mutex);
        // The promise is compared because a newer flight may have taken over the key, and its
        // entry must stay.
        if (const auto it = state->inFlight.constFind(key); it != state->inFlight.constEnd() && it->promise == promise)
            state->inFlight.erase(it);
        // The contains check keeps a key from entering the order queue twice.
        if (generation == state->generation && !state->colors.contains(key)) {
            state->colors.insert(key, result);
            // Measured before the push: with 200 keys stored, the next one goes in and the oldest
            // drops out. Lookups don't change the order, so age counts, not use.
            const bool full = state->order.size() >= size_t(maxEntries);
            state->order.push_back(key);
            if (full) {
                state->colors.remove(state->order.front());
                state->order.pop_front();
            }
        }
    }
    // The lock is released by now, so a continuation that runs here can call the cache again.
    promise->addResult(result);
    promise->finish();
}

void AmbientPaletteCache::invalidateAll()
{
    QMutexLocker lock(&m_state->mutex);
    // The flights stay listed with their old generation, so color no longer joins them.
    ++m_state->generation;
    m_state->colors.clear();
    m_state->order.clear();
}

bool AmbientPaletteCache::contains(const QString &key) const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->colors.contains(key);
}

int AmbientPaletteCache::storedCount() const
{
    QMutexLocker lock(&m_state->mutex);
    return int(m_state->colors.size());
}
