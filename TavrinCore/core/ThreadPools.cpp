/*
 * Hands out the process-wide thread pools by kind and sets up pools from one table of names,
 * sizes, priorities and expiry times. `shared` configures a pool on first use, before the caller
 * gets it, and returns the same pool afterwards. Lifetimes differ: `work` is Qt's global pool,
 * `covers` is a static destroyed at exit, and the other kinds are allocated once and not deleted.
 */
#include "ThreadPools.h"

#include <QThread>

#include <pthread.h>

namespace {

struct Setting {
    const char *name;
    int maxThreads; // 0: the pool's own default (one per core)
    QThread::Priority priority = QThread::InheritPriority;
    int expiryMs = -1; // -1: the pool's own default
};

Setting settingFor(ThreadPools::Kind kind)
{
    using Kind = ThreadPools::Kind;
    switch (kind) {
    case Kind::work:
        return {"tv-work", 0};
    case Kind::bridge:
        return {"tv-bridge", 8, QThread::InheritPriority, 30'000};
    case Kind::companionFiles:
        return {"tv-fileio", 4};
    case Kind::lastApply:
        return {"tv-lastapply", 1, QThread::LowPriority};
    case Kind::covers:
        return {"tv-covers", 2};
    case Kind::artwork:
        return {"tv-artwork", 2};
    case Kind::transcode:
        return {"tv-transcode", 2};
    case Kind::gzip:
        return {"tv-gzip", 1};
    }
    // The switch has no default, so a compiler can warn about a kind without a case; getting here
    // would be undefined behaviour.
    Q_UNREACHABLE();
}

// Kept for the process: a pool torn down at exit would wait for work no one awaits any more.
template <ThreadPools::Kind kind>
QThreadPool &kept()
{
    // Each kind instantiates its own function and so its own static. C++ runs the initializer once
    // even when several threads make the first call together.
    static QThreadPool *const pool = [] {
        auto *made = new QThreadPool;
        ThreadPools::configure(*made, kind);
        return made;
    }();
    return *pool;
}

} // namespace

namespace ThreadPools {

void configure(QThreadPool &pool, Kind kind)
{
    // Values left at their defaults leave the pool as it was: `work` changes just the name, while
    // `bridge` also gets 8 threads and an expiry of 30 seconds.
    const Setting setting = settingFor(kind);
    // Qt names a pool's threads after the pool.
    pool.setObjectName(QString::fromLatin1(setting.name));
    if (setting.maxThreads > 0)
        pool.setMaxThreadCount(setting.maxThreads);
    if (setting.priority != QThread::InheritPriority)
        pool.setThreadPriority(setting.priority);
    if (setting.expiryMs >= 0)
        pool.setExpiryTimeout(setting.expiryMs);
}

QThreadPool &shared(Kind kind)
{
    switch (kind) {
    case Kind::work: {
        static QThreadPool *const global = [] {
            QThreadPool *pool = QThreadPool::globalInstance();
            configure(*pool, Kind::work);
            return pool;
        }();
        return *global;
    }
    case Kind::covers: {
        // Torn down at exit, after the decodes under way.
        static QThreadPool covers;
        // A static initializer used to run configure once, after `covers` is constructed; the
        // comma expression supplies the bool.
        static const bool configured = (configure(covers, Kind::covers), true);
        Q_UNUSED(configured);
        return covers;
    }
    case Kind::bridge:
        return kept<Kind::bridge>();
    case Kind::companionFiles:
        return kept<Kind::companionFiles>();
    case Kind::lastApply:
        return kept<Kind::lastApply>();
    case Kind::artwork:
        return kept<Kind::artwork>();
    case Kind::transcode:
        return kept<Kind::transcode>();
    case Kind::gzip:
        return kept<Kind::gzip>();
    }
    Q_UNREACHABLE();
}

void nameCurrentThread(const char *name)
{
    // Linux refuses a name longer than 15 bytes, and the result is ignored, so such a thread would
    // keep its old name.
    pthread_setname_np(pthread_self(), name);
}

} // namespace ThreadPools
