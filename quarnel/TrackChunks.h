#pragma once

#include <QString>

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quarnel::SnapshotExport {

// Track rows read on a few connections, a range of rowids at a time, and
// written in rowid order by the calling thread while the next ones are read.
// At most `window` ranges are held at once, so memory stays bounded however
// large the library is.
class TrackChunks
{
public:
    struct Chunk {
        std::string text; // the tracks, ",\n" between them
        qint64 count = 0; // tracks in text
        // Read before the tags, cues and playlists were, the writer finishes
        // the tracks: each one without its closing part (offset and size),
        // and its id's place in text.
        std::vector<std::pair<size_t, size_t>> spans;
        std::vector<std::pair<size_t, size_t>> ids;
        std::optional<QString> error;
        bool ready = false;
    };

    TrackChunks(qint64 first, qint64 last, qint64 rowsPerChunk, size_t window)
        : m_first(first), m_window(window), m_slots(window)
    {
        const qint64 span = last >= first ? last - first + 1 : 0;
        // Sparse rowids: never more than a bounded number of (mostly empty) ranges.
        constexpr qint64 kMaxChunks = 1 << 16;
        m_step = std::max<qint64>(rowsPerChunk, (span + kMaxChunks - 1) / kMaxChunks);
        m_count = span == 0 ? 0 : size_t((span + m_step - 1) / m_step);
    }

    // Worker: reads ranges until none is left or the writer stopped.
    template <typename Read>
    void work(Read read)
    {
        for (;;) {
            size_t k;
            {
                std::unique_lock lock(m_mutex);
                if (m_stopped || m_next >= m_count)
                    return;
                k = m_next++;
                // Wait for the writer to free this range's slot.
                m_changed.wait(lock, [&] { return m_stopped || k < m_consumed + m_window; });
                if (m_stopped)
                    return;
            }
            Chunk &chunk = m_slots[k % m_window];
            const qint64 from = m_first + qint64(k) * m_step;
            const qint64 to = k + 1 == m_count ? std::numeric_limits<qint64>::max() : from + m_step - 1;
            if (auto done = read(chunk, std::pair{k == 0 ? std::numeric_limits<qint64>::min() : from, to}); !done)
                chunk.error = done.error();
            {
                std::lock_guard lock(m_mutex);
                chunk.ready = true;
            }
            m_changed.notify_all();
        }
    }

    [[nodiscard]] size_t count() const { return m_count; }
    [[nodiscard]] qint64 rowsPerChunk() const { return m_step; }

    // The tags, cues and playlists are read: tracks can be finished.
    void setExtrasRead()
    {
        {
            std::lock_guard lock(m_mutex);
            m_extrasRead = true;
        }
        m_changed.notify_all();
    }
    [[nodiscard]] bool extrasRead()
    {
        std::lock_guard lock(m_mutex);
        return m_extrasRead;
    }

    // Writer: the k-th range once read; release(k) hands its slot back.
    Chunk &take(size_t k)
    {
        std::unique_lock lock(m_mutex);
        Chunk &chunk = m_slots[k % m_window];
        m_changed.wait(lock, [&] { return chunk.ready; });
        return chunk;
    }
    void release(size_t k)
    {
        Chunk &chunk = m_slots[k % m_window];
        chunk.text.clear();
        chunk.count = 0;
        chunk.spans.clear();
        chunk.ids.clear();
        chunk.error.reset();
        {
            std::lock_guard lock(m_mutex);
            chunk.ready = false;
            m_consumed = k + 1;
        }
        m_changed.notify_all();
    }
    void stop()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopped = true;
        }
        m_changed.notify_all();
    }

private:
    qint64 m_first;
    qint64 m_step = 1;
    size_t m_count = 0;
    size_t m_window;
    std::vector<Chunk> m_slots;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    size_t m_next = 0;
    size_t m_consumed = 0;
    bool m_stopped = false;
    bool m_extrasRead = false;
};

} // namespace quarnel::SnapshotExport
