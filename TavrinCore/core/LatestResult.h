#pragma once

#include "ThreadPools.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>

#include <type_traits>
#include <utility>

// The answer of the latest job of one kind: run() does its work off the
// calling thread (the main thread) and hands the result to `done` back on the
// calling thread, unless a later run(), follow() or cancel() came first or
// this object is gone. A superseded job still runs to its end; its result is
// dropped. Hold it as a member of the object `done` calls into, so the answer
// never reaches an object that is gone.
template <typename T>
class LatestResult
{
public:
    LatestResult() = default;
    explicit LatestResult(ThreadPools::Kind pool) : m_pool(pool) {}
    ~LatestResult() { drop(); }
    LatestResult(const LatestResult &) = delete;
    LatestResult &operator=(const LatestResult &) = delete;

    // `work` runs on a worker and must hold only what it captures by value.
    template <typename Work, typename Done>
    void run(Work &&work, Done &&done)
    {
        // Always answered later, even when the work beats this call.
        watch(ThreadPools::start(ThreadPools::shared(m_pool), std::forward<Work>(work)), std::forward<Done>(done),
              Source::ownWork);
    }

    // The same for work started elsewhere (a loader's future). A future that
    // ends cancelled or without a result answers nothing; one that has ended
    // already answers at once, as a continuation on this thread would.
    template <typename Done>
    void follow(const QFuture<T> &future, Done &&done)
    {
        watch(future, std::forward<Done>(done), Source::sharedFuture);
    }

    // Drops the answer of the job under way.
    void cancel() { drop(); }

    // A job was started and its answer has not come yet.
    [[nodiscard]] bool isRunning() const { return m_watcher != nullptr; }

private:
    // The work run() started answers later and hands its result over without
    // a copy; a future from elsewhere may have other readers.
    enum class Source { ownWork, sharedFuture };

    template <typename Done>
    void watch(const QFuture<T> &future, Done &&done, Source source)
    {
        drop();
        if (source == Source::sharedFuture && future.isFinished()) {
            answer(future, done, source);
            return;
        }
        auto *watcher = new QFutureWatcher<T>;
        m_watcher = watcher;
        QObject::connect(watcher, &QFutureWatcherBase::finished, watcher,
                         [this, watcher, source, done = std::forward<Done>(done)]() mutable {
                             // Let go first: `done` may start the next job.
                             m_watcher = nullptr;
                             watcher->deleteLater();
                             answer(watcher->future(), done, source);
                         });
        watcher->setFuture(future);
    }

    template <typename Done>
    static void answer(QFuture<T> finished, Done &done, Source source)
    {
        if (finished.isCanceled())
            return;
        if constexpr (std::is_void_v<T>) {
            done();
        } else if (finished.resultCount() > 0) {
            done(source == Source::ownWork ? finished.takeResult() : finished.result());
        }
    }

    void drop()
    {
        // Never the watcher whose answer is being handed over: that one let go already.
        delete m_watcher;
        m_watcher = nullptr;
    }

    ThreadPools::Kind m_pool = ThreadPools::Kind::work;
    QFutureWatcher<T> *m_watcher = nullptr;
};
