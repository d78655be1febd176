#pragma once

#include "JsonText.h"
#include "LargePages.h"
#include "SnapshotRows.h"
#include "TextIndex.h"

#include <sqlite3.h>

#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace quarnel::SnapshotExport {

// Cues of each track in time order, kept as numbers and written out as each
// track is written. A plain scan, grouping by track and ordering each
// track's few cues cost far less than walking the ContentID index; large
// tables are read in parts at once.
struct CuePart {
    struct Cue {
        std::uint32_t track; // in tracks
        std::int32_t inMsec, kind, outMsec, colorIndex;
        std::uint32_t commentOffset, commentSize; // inside comments
        bool hasColor, activeLoop;
    };

    std::vector<Cue, LargePages<Cue>> cues; // as read
    std::vector<std::uint32_t> order;       // into cues: by track, in time order, else as read
    std::vector<std::uint32_t> begin;       // by track number, one more: where its cues start in order
    std::string comments;

    [[nodiscard]] std::pair<const std::uint32_t *, const std::uint32_t *> of(std::uint32_t track) const
    {
        if (track + 1 >= begin.size())
            return {nullptr, nullptr};
        return {order.data() + begin[track], order.data() + begin[track + 1]};
    }
};

struct TrackCues {
    static bool earlier(const CuePart::Cue &a, const CuePart::Cue &b)
    {
        return std::tie(a.inMsec, a.kind) < std::tie(b.inMsec, b.kind);
    }

    // Parts of ascending rowids: of two cues at the same time, the one of
    // the earlier part comes first.
    std::vector<CuePart> parts;

    // The JSON array of the track with the given number.
    void write(JsonText &out, std::uint32_t track) const
    {
        constexpr size_t kMaxParts = 4;
        std::pair<const std::uint32_t *, const std::uint32_t *> next[kMaxParts];
        const size_t count = std::min(parts.size(), kMaxParts);
        for (size_t p = 0; p < count; ++p)
            next[p] = parts[p].of(track);
        out.ch('[');
        for (bool first = true;; first = false) {
            // The earliest cue left.
            size_t from = count;
            for (size_t p = 0; p < count; ++p) {
                if (next[p].first == next[p].second)
                    continue;
                if (from == count || earlier(parts[p].cues[*next[p].first], parts[from].cues[*next[from].first]))
                    from = p;
            }
            if (from == count)
                break;
            const CuePart::Cue &cue = parts[from].cues[*next[from].first++];
            out.raw(first ? "{\"kind\":" : ",{\"kind\":");
            out.integer(cue.kind);
            out.raw(",\"inMsec\":");
            out.integer(cue.inMsec);
            out.raw(",\"outMsec\":");
            out.integer(cue.outMsec);
            if (cue.hasColor) {
                out.raw(",\"colorTableIndex\":");
                out.integer(cue.colorIndex);
            }
            if (cue.commentSize > 0) {
                out.raw(",\"comment\":");
                out.string(std::string_view(parts[from].comments).substr(cue.commentOffset, cue.commentSize));
            }
            out.raw(",\"activeLoop\":");
            out.boolean(cue.activeLoop);
            out.ch('}');
        }
        out.ch(']');
    }
};

// The cues with rowid in rows; room is made for `expected` of them up front,
// so the list is not moved as it grows. The rows are read while the track
// ids may still be: trackIDs() is asked once they are, and gives the table
// or nullptr when it could not be read.
template <typename TrackIDs>
std::expected<CuePart, QString> readCues(sqlite3 *db, const TrackIDs &trackIDs, std::pair<qint64, qint64> rows,
                                         size_t expected)
{
    Statement st(db, "SELECT ContentID, Kind, InMsec, OutMsec, ColorTableIndex, Comment, ActiveLoop "
                     "FROM djmdCue WHERE coalesce(rb_local_deleted, 0) = 0 AND rowid BETWEEN ?1 AND ?2");
    if (!st.ok())
        return sqlError(db, "djmdCue");
    sqlite3_stmt *c = st.get();
    sqlite3_bind_int64(c, 1, rows.first);
    sqlite3_bind_int64(c, 2, rows.second);
    CuePart result;
    auto &cues = result.cues;
    cues.reserve(std::min<size_t>(expected, 1 << 20));
    // Each run of cues of one ContentID notes it once; a cue holds its run.
    std::string runIDs;
    std::vector<size_t> runEnds;
    const auto int32At = [c](int column) { return std::int32_t(int32(sqlite3_column_int64(c, column))); };
    int rc;
    while ((rc = st.step()) == SQLITE_ROW) {
        if (isNull(c, 0))
            continue;
        const std::string_view id = text(c, 0);
        if (runEnds.empty()
            || std::string_view(runIDs).substr(runEnds.size() > 1 ? runEnds[runEnds.size() - 2] : 0) != id) {
            runIDs.append(id);
            runEnds.push_back(runIDs.size());
        }
        CuePart::Cue cue{std::uint32_t(runEnds.size() - 1),
                         int32At(2),
                         int32At(1),
                         isNull(c, 3) ? -1 : int32At(3),
                         isNull(c, 4) ? 0 : int32At(4),
                         0,
                         0,
                         !isNull(c, 4),
                         !isNull(c, 6) && sqlite3_column_int64(c, 6) != 0};
        if (!isNull(c, 5)) {
            const std::string_view comment = text(c, 5);
            cue.commentOffset = std::uint32_t(result.comments.size());
            cue.commentSize = std::uint32_t(comment.size());
            result.comments.append(comment);
        }
        cues.push_back(cue);
    }
    if (rc != SQLITE_DONE)
        return sqlError(db, "djmdCue");
    const TextIndex *tracks = trackIDs();
    if (!tracks)
        return std::unexpected(QString());
    // Runs to track numbers; cues of no track of the library are never written.
    std::vector<std::uint32_t> runTracks(runEnds.size());
    for (size_t r = 0; r < runEnds.size(); ++r) {
        const size_t from = r == 0 ? 0 : runEnds[r - 1];
        runTracks[r] = tracks->find(std::string_view(runIDs).substr(from, runEnds[r] - from));
    }
    size_t kept = 0;
    for (CuePart::Cue &cue : cues) {
        cue.track = runTracks[cue.track];
        if (cue.track != TextIndex::none)
            cues[kept++] = cue;
    }
    cues.erase(cues.begin() + std::ptrdiff_t(kept), cues.end());
    // Grouped by track in the order read, then each track's cues by time.
    const size_t trackCount = tracks->size();
    result.begin.assign(trackCount + 1, 0);
    for (const CuePart::Cue &cue : cues)
        ++result.begin[cue.track + 1];
    for (size_t t = 0; t < trackCount; ++t)
        result.begin[t + 1] += result.begin[t];
    result.order.resize(cues.size());
    {
        std::vector<std::uint32_t> next(result.begin.begin(), result.begin.end() - 1);
        for (std::uint32_t i = 0; i < cues.size(); ++i)
            result.order[next[cues[i].track]++] = i;
    }
    const auto earlier = [&cues](std::uint32_t a, std::uint32_t b) { return TrackCues::earlier(cues[a], cues[b]); };
    for (size_t t = 0; t < trackCount; ++t) {
        const auto from = result.order.begin() + result.begin[t];
        const auto to = result.order.begin() + result.begin[t + 1];
        if (to - from < 2)
            continue;
        if (to - from > 32) {
            std::stable_sort(from, to, earlier);
            continue;
        }
        // A track has a handful of cues: sorted in place, equal times keep the order read.
        for (auto i = from + 1; i != to; ++i) {
            const std::uint32_t cue = *i;
            auto j = i;
            for (; j != from && earlier(cue, *(j - 1)); --j)
                *j = *(j - 1);
            *j = cue;
        }
    }
    return result;
}

} // namespace quarnel::SnapshotExport
