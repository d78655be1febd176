#pragma once

#include <QFuture>
#include <QPromise>
#include <QThreadPool>

#include <memory>
#include <type_traits>
#include <utility>

// Every worker thread of the process is made or named here, so that a look at
// its threads (/proc/<pid>/task/*/comm, a debugger) tells which part is busy.
// Names keep to the 15 bytes Linux shows.
namespace ThreadPools {

enum class Kind {
    work,           // QThreadPool::globalInstance(), QtConcurrent's default: short computations
    bridge,         // bridge processes and the reading of their pipes
    companionFiles, // files the companion server sends
    lastApply,      // the last-apply record, one write at a time, at low priority
    covers,         // the deck's cover decodes
    artwork,        // artwork reads of one ArtworkLoader
    transcode,      // audio conversions of one AudioTranscoder
    gzip,           // compressions of one GzipFileCache
};

// Names and sizes a pool that an object keeps for itself.
void configure(QThreadPool &pool, Kind kind);

// The process-wide pool of the kind, made (or for `work`, named) on first use.
[[nodiscard]] QThreadPool &shared(Kind kind);

// Threads of their own rather than a pool's.
namespace Names {
inline constexpr char anlz[] = "tv-anlz";
inline constexpr char companion[] = "tv-companion";
inline constexpr char enrichment[] = "tv-enrichment";
inline constexpr char diagnosticsLog[] = "tv-diaglog";
inline constexpr char exitDeadline[] = "tv-exitwatch";
inline constexpr char decode[] = "tv-decode";
} // namespace Names

// Names the calling thread (for std::thread, whose threads Qt never names).
void nameCurrentThread(const char *name);

// Runs `work` on `pool`; the future carries its result. Unlike QtConcurrent,
// a caller waiting on the future never runs the work itself.
template <typename Work>
auto start(QThreadPool &pool, Work &&work) -> QFuture<std::invoke_result_t<std::decay_t<Work>>>
{
    using Result = std::invoke_result_t<std::decay_t<Work>>;
    auto promise = std::make_shared<QPromise<Result>>();
    QFuture<Result> future = promise->future();
    promise->start();
    pool.start([promise, work = std::forward<Work>(work)]() mutable {
        if constexpr (std::is_void_v<Result>)
            work();
        else
            promise->addResult(work());
        promise->finish();
    });
    return future;
}

} // namespace ThreadPools
