#pragma once

#include "AmbientColor.h"

#include <QFuture>
#include <QHash>
#include <QMutex>
#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

template <typename T>
class QPromise;

// The process-wide cache of artwork colours, one computation per key. Its maps
// live under one mutex; answers come back as futures, finished on whatever
// thread the computation finished on.
//
// invalidateAll() raises a generation: a computation started before it still
// answers the requests that waited for it, but stores nothing, and no request
// made afterwards joins it.
class AmbientPaletteCache
{
public:
    using Result = std::optional<AmbientColor>;
    using Compute = std::function<QFuture<Result>()>;

    static constexpr int maxEntries = 200;

    AmbientPaletteCache() = default;
    ~AmbientPaletteCache();
    AmbientPaletteCache(const AmbientPaletteCache &) = delete;
    AmbientPaletteCache &operator=(const AmbientPaletteCache &) = delete;

    static AmbientPaletteCache &shared();

    // The stored answer at once (also "no colour"), the running computation of
    // the key, or a new one started with `compute`.
    QFuture<Result> color(const QString &key, const Compute &compute);
    void invalidateAll();

    [[nodiscard]] bool contains(const QString &key) const;
    [[nodiscard]] int storedCount() const;

private:
    struct Flight {
        std::shared_ptr<QPromise<Result>> promise;
        QFuture<Result> future;
        quint64 generation = 0;
    };
    // The maps live apart from the cache, so a computation that ends after the
    // cache is gone still answers its waiters and touches nothing freed.
    struct State {
        mutable QMutex mutex;
        QHash<QString, Result> colors;
        std::deque<QString> order;
        QHash<QString, Flight> inFlight;
        quint64 generation = 0;
    };
    static void finish(const std::weak_ptr<State> &state, const QString &key,
                       const std::shared_ptr<QPromise<Result>> &promise, quint64 generation, const Result &result);

    std::shared_ptr<State> m_state = std::make_shared<State>();
};
