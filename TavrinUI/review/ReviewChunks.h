#pragma once

#include <QSemaphore>
#include <QThreadPool>
#include <algorithm>
#include <atomic>

namespace ReviewChunks {

// Runs `work(begin, end)` over [0, count) in chunks side by side. The calling
// thread takes chunks itself and the global pool's idle threads help; none is
// ever queued, so a full pool (this may itself run on it, next to other builds
// that wait the same way) cannot stall the call. Small counts run here. Each
// chunk writes only its own slots, so the result does not depend on which
// thread ran which chunk.
template <typename Work>
void forEach(qsizetype count, qsizetype chunkSize, const Work &work)
{
    if (count <= 0)
        return;
    if (count <= chunkSize) {
        work(qsizetype(0), count);
        return;
    }
    const qsizetype chunks = (count + chunkSize - 1) / chunkSize;
    std::atomic<qsizetype> next{0};
    auto drain = [&] {
        for (qsizetype chunk = next.fetch_add(1); chunk < chunks; chunk = next.fetch_add(1))
            work(chunk * chunkSize, std::min(count, (chunk + 1) * chunkSize));
    };
    QThreadPool *pool = QThreadPool::globalInstance();
    const qsizetype helpers = std::min<qsizetype>(chunks - 1, pool->maxThreadCount());
    QSemaphore finished;
    int started = 0;
    for (qsizetype h = 0; h < helpers; ++h) {
        if (!pool->tryStart([&drain, &finished] {
                drain();
                finished.release();
            }))
            break;
        ++started;
    }
    drain();
    finished.acquire(started);
}

} // namespace ReviewChunks
