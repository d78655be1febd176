#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace quarnel::SnapshotExport {

// Which tracks are written, by number: a playlist lists only tracks of the
// working copy. Track readers note theirs side by side.
class WrittenTracks
{
public:
    explicit WrittenTracks(size_t count) : m_written(std::make_unique<std::atomic<bool>[]>(count)), m_count(count) {}
    void note(std::uint32_t track)
    {
        if (track < m_count)
            m_written[track].store(true, std::memory_order_relaxed);
    }
    [[nodiscard]] bool contains(std::uint32_t track) const
    {
        return track < m_count && m_written[track].load(std::memory_order_relaxed);
    }

private:
    std::unique_ptr<std::atomic<bool>[]> m_written;
    size_t m_count;
};

} // namespace quarnel::SnapshotExport
