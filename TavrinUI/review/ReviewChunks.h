#pragma once

#include <QtConcurrent/QtConcurrentMap>
#include <algorithm>
#include <vector>

namespace ReviewChunks {

// Runs `work(begin, end)` over [0, count) in chunks side by side on the
// global pool. The waiting thread takes its share, so a busy pool (this may
// itself run on it) cannot stall the call. Small counts run on this thread.
// Each chunk writes only its own slots, so the result does not depend on
// which thread ran which chunk.
template <typename Work>
void forEach(qsizetype count, qsizetype chunkSize, const Work &work)
{
    if (count <= 0)
        return;
    if (count <= chunkSize) {
        work(qsizetype(0), count);
        return;
    }
    std::vector<qsizetype> starts;
    starts.reserve(size_t(count / chunkSize + 1));
    for (qsizetype start = 0; start < count; start += chunkSize)
        starts.push_back(start);
    QtConcurrent::blockingMap(starts, [&work, count, chunkSize](const qsizetype &start) {
        work(start, std::min(count, start + chunkSize));
    });
}

} // namespace ReviewChunks
