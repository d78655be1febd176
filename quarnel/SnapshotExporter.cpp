#include "SnapshotExporter.h"

#include "JsonText.h"

#include "model/RBColor.h"
#include "model/Snapshot.h"
#include "model/TagCategory.h"

#include <sqlite3.h>

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QXmlStreamReader>

#include <sched.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <latch>
#include <mutex>
#include <optional>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
#include <vector>

namespace quarnel {

namespace {

constexpr const char* kRoot = "root";

// Large tables read at random take huge pages where the system lends them:
// a fault for 2 MB instead of one per 4 KB, and far fewer TLB misses.
template<typename T>
struct LargePages
{
    using value_type = T;
    static constexpr size_t kHuge = size_t(2) << 20;
    LargePages() = default;
    template<typename U>
    LargePages(const LargePages<U>&) {}
    T* allocate(size_t n)
    {
        const size_t bytes = n * sizeof(T);
        if (bytes < kHuge)
            return std::allocator<T>().allocate(n);
        const size_t rounded = (bytes + kHuge - 1) / kHuge * kHuge;
        void* p = std::aligned_alloc(kHuge, rounded);
        if (!p)
            throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
        ::madvise(p, rounded, MADV_HUGEPAGE);
#endif
        return static_cast<T*>(p);
    }
    void deallocate(T* p, size_t n)
    {
        if (n * sizeof(T) < kHuge)
            std::allocator<T>().deallocate(p, n);
        else
            std::free(p);
    }
    template<typename U>
    bool operator==(const LargePages<U>&) const { return true; }
};

std::uint64_t hashText(std::string_view s)
{
    constexpr std::uint64_t k = 0x9E3779B97F4A7C15ull;
    std::uint64_t h = std::uint64_t(s.size()) * k;
    const char* p = s.data();
    size_t n = s.size();
    for (; n >= 8; p += 8, n -= 8) {
        std::uint64_t v;
        std::memcpy(&v, p, 8);
        h = (h ^ v) * k;
        h ^= h >> 29;
    }
    if (n > 0) {
        std::uint64_t v = 0;
        std::memcpy(&v, p, n);
        h = (h ^ v) * k;
        h ^= h >> 29;
    }
    h ^= h >> 32;
    h *= 0xD6E8FEB86659FD93ull;
    h ^= h >> 32;
    return h;
}

// Ids as stored, numbered in the order first seen. Open addressing over one
// text buffer: hundreds of thousands of look-ups per export, without a node
// or a string allocated per id. Short ids and numbers of up to 19 digits
// (rekordbox's ids are numbers) are compared inside the slot, so a look-up
// mostly touches one cache line.
class TextIndex
{
public:
    static constexpr std::uint32_t none = std::numeric_limits<std::uint32_t>::max();

    // expected: about how many ids will come.
    explicit TextIndex(size_t expected = 0)
    {
        size_t capacity = 64;
        while (capacity * 7 < expected * 10)
            capacity *= 2;
        rehash(capacity);
    }

    // The id's number, and whether it was new.
    std::pair<std::uint32_t, bool> insert(std::string_view id)
    {
        const Key key(id);
        size_t i = key.hash & m_mask;
        for (; m_slots[i].index != 0; i = (i + 1) & m_mask) {
            if (matches(m_slots[i], id, key))
                return {m_slots[i].index - 1, false};
        }
        const auto index = std::uint32_t(size());
        m_text.append(id);
        m_ends.push_back(m_text.size());
        fill(m_slots[i], key, index);
        if (size() * 10 > m_slots.size() * 7)
            rehash(m_slots.size() * 2);
        return {index, true};
    }

    [[nodiscard]] std::uint32_t find(std::string_view id) const
    {
        const Key key(id);
        for (size_t i = key.hash & m_mask; m_slots[i].index != 0; i = (i + 1) & m_mask) {
            if (matches(m_slots[i], id, key))
                return m_slots[i].index - 1;
        }
        return none;
    }
    [[nodiscard]] bool contains(std::string_view id) const { return find(id) != none; }

    [[nodiscard]] std::string_view at(std::uint32_t index) const
    {
        const size_t begin = index == 0 ? 0 : m_ends[index - 1];
        return std::string_view(m_text).substr(begin, m_ends[index] - begin);
    }
    [[nodiscard]] size_t size() const { return m_ends.size(); }

private:
    // An id as a slot holds it: up to 8 bytes as they are, 9 to 19 digits
    // as their number (the length tells the two apart), anything else by a
    // mark no number reaches, and then by its text.
    struct Key
    {
        static constexpr std::uint64_t kByText = std::numeric_limits<std::uint64_t>::max();
        std::uint64_t hash;
        std::uint64_t head = 0;
        std::uint16_t size;
        bool whole = true;  // head and size say all

        explicit Key(std::string_view id)
            : hash(hashText(id))
            , size(std::uint16_t(std::min<size_t>(id.size(), 0xFFFF)))
        {
            if (id.size() <= 8) {
                std::memcpy(&head, id.data(), id.size());
                return;
            }
            if (id.size() > 19) {
                head = kByText;
                whole = false;
                return;
            }
            for (const char c : id) {
                if (c < '0' || c > '9') {
                    head = kByText;
                    whole = false;
                    return;
                }
                head = head * 10 + std::uint64_t(c - '0');
            }
        }
    };

    struct Slot
    {
        std::uint64_t head = 0;
        std::uint32_t index = 0;  // number + 1; 0 is a free slot
        std::uint16_t size = 0;
        std::uint16_t hash = 0;   // top bits of the hash
    };
    static_assert(sizeof(Slot) == 16);

    bool matches(const Slot& slot, std::string_view id, const Key& key) const
    {
        if (slot.hash != std::uint16_t(key.hash >> 48) || slot.size != key.size || slot.head != key.head)
            return false;
        return key.whole || at(slot.index - 1) == id;
    }

    static void fill(Slot& slot, const Key& key, std::uint32_t index)
    {
        slot.head = key.head;
        slot.size = key.size;
        slot.hash = std::uint16_t(key.hash >> 48);
        slot.index = index + 1;
    }

    void rehash(size_t capacity)
    {
        m_slots.assign(capacity, Slot{});
        m_mask = capacity - 1;
        for (size_t k = 0; k < size(); ++k) {
            const Key key(at(std::uint32_t(k)));
            size_t i = key.hash & m_mask;
            while (m_slots[i].index != 0)
                i = (i + 1) & m_mask;
            fill(m_slots[i], key, std::uint32_t(k));
        }
    }

    std::vector<Slot, LargePages<Slot>> m_slots;
    size_t m_mask = 0;
    std::string m_text;
    std::vector<size_t> m_ends;
};

// Rows of one track mostly follow each other: the last id is asked first.
class RecentID
{
public:
    std::uint32_t find(const TextIndex& index, std::string_view id)
    {
        if (!m_known || id != m_id) {
            m_id.assign(id);
            m_number = index.find(id);
            m_known = true;
        }
        return m_number;
    }

private:
    std::string m_id;
    std::uint32_t m_number = TextIndex::none;
    bool m_known = false;
};

// Pieces of JSON text by id number (of a TextIndex), all in one buffer.
struct Pieces
{
    struct Slice
    {
        size_t offset = 0;
        size_t size = 0;  // 0: none
    };
    std::vector<Slice> slices;
    std::string text;

    void set(std::uint32_t index, size_t offset)
    {
        if (slices.size() <= index)
            slices.resize(index + 1);
        slices[index] = {offset, text.size() - offset};
    }
    [[nodiscard]] std::string_view at(std::uint32_t index, std::string_view fallback) const
    {
        if (index >= slices.size() || slices[index].size == 0)
            return fallback;
        return std::string_view(text).substr(slices[index].offset, slices[index].size);
    }
};

// id -> a ready piece of JSON text.
struct JsonById
{
    TextIndex ids;
    Pieces pieces;

    [[nodiscard]] std::string_view find(std::string_view id, std::string_view fallback = {}) const
    {
        const std::uint32_t i = ids.find(id);
        return i == TextIndex::none ? fallback : pieces.at(i, fallback);
    }
};

bool isNull(sqlite3_stmt* st, int column)
{
    return sqlite3_column_type(st, column) == SQLITE_NULL;
}

// Call isNull first: reading the text may convert the value.
std::string_view text(sqlite3_stmt* st, int column)
{
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
    return data ? std::string_view(data, size_t(sqlite3_column_bytes(st, column))) : std::string_view();
}

// The working copy's integers are 32-bit.
std::int64_t int32(std::int64_t value)
{
    return std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}

bool isDate(std::string_view s)
{
    if (s.size() != 10 || s[4] != '-' || s[7] != '-')
        return false;
    for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (s[i] < '0' || s[i] > '9')
            return false;
    }
    return true;
}

} // namespace

SnapshotExporter::SnapshotExporter(const LibraryDatabase& db, QString dbPath)
    : m_db(db)
    , m_dbPath(std::move(dbPath))
    , m_share(shareFolder(m_dbPath))
{
}

QString SnapshotExporter::shareFolder(const QString& dbPath)
{
    return QDir::cleanPath(QFileInfo(dbPath).absolutePath() + QStringLiteral("/share"));
}

int SnapshotExporter::starsFromRating(qint64 stored)
{
    if (stored <= 0)
        return 0;
    return int(std::clamp<qint64>((stored + 25) / 51, 0, 5));
}

RBPlaylist::Kind SnapshotExporter::playlistKind(qint64 attribute)
{
    switch (attribute) {
    case 1:
        return RBPlaylist::Kind::folder;
    case 4:
        return RBPlaylist::Kind::smart;
    default:
        return RBPlaylist::Kind::playlist;
    }
}

QList<QString> SnapshotExporter::referencedTagIDs(const QString& smartList)
{
    QList<QString> ids;
    QXmlStreamReader xml(smartList);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement
            || xml.name().compare(QLatin1String("CONDITION"), Qt::CaseInsensitive) != 0)
            continue;
        QString property;
        QString value;
        for (const auto& a : xml.attributes()) {
            if (a.name().compare(QLatin1String("PropertyName"), Qt::CaseInsensitive) == 0)
                property = a.value().toString();
            else if (a.name().compare(QLatin1String("ValueLeft"), Qt::CaseInsensitive) == 0)
                value = a.value().toString();
        }
        if (property.compare(QLatin1String("myTag"), Qt::CaseInsensitive) == 0 && !value.isEmpty()
            && !ids.contains(value))
            ids << value;
    }
    return ids;
}


namespace {

using Failure = std::unexpected<QString>;

constexpr size_t kChunk = 1 << 20;

Failure sqlError(sqlite3* db, const char* what)
{
    return Failure(QStringLiteral("The library could not be read (%1): %2.")
                       .arg(QString::fromLatin1(what), QString::fromUtf8(sqlite3_errmsg(db))));
}

struct Names
{
    JsonById artists, albums, genres, labels, keys;
};

struct Categories
{
    std::string json;  // ,"categories":[…]
    TextIndex knownTags;
};

// Reads an id -> name table into quoted JSON strings.
bool readNameTable(sqlite3* db, const char* sql, JsonById& into)
{
    Statement st(db, sql);
    if (!st.ok())
        return false;
    JsonText out(into.pieces.text);
    int rc;
    while ((rc = st.step()) == SQLITE_ROW) {
        if (isNull(st.get(), 0))
            continue;
        const size_t offset = into.pieces.text.size();
        out.string(isNull(st.get(), 1) ? std::string_view() : text(st.get(), 1));
        into.pieces.set(into.ids.insert(text(st.get(), 0)).first, offset);
    }
    return rc == SQLITE_DONE;
}

std::expected<Names, QString> readNames(sqlite3* db)
{
    Names n;
    if (!readNameTable(db, "SELECT ID, Name FROM djmdArtist WHERE coalesce(rb_local_deleted, 0) = 0", n.artists)
        || !readNameTable(db, "SELECT ID, Name FROM djmdAlbum WHERE coalesce(rb_local_deleted, 0) = 0", n.albums)
        || !readNameTable(db, "SELECT ID, Name FROM djmdGenre WHERE coalesce(rb_local_deleted, 0) = 0", n.genres)
        || !readNameTable(db, "SELECT ID, Name FROM djmdLabel WHERE coalesce(rb_local_deleted, 0) = 0", n.labels)
        || !readNameTable(db, "SELECT ID, ScaleName FROM djmdKey WHERE coalesce(rb_local_deleted, 0) = 0", n.keys))
        return sqlError(db, "names");
    return n;
}

// My Tag categories (children of "root") with their tags.
std::expected<Categories, QString> readCategories(sqlite3* db)
{
    Statement st(db, "SELECT ID, Seq, Name, ParentID FROM djmdMyTag "
                     "WHERE coalesce(rb_local_deleted, 0) = 0 ORDER BY Seq, rowid");
    if (!st.ok())
        return sqlError(db, "djmdMyTag");
    struct Row { QString id; std::optional<qint64> seq; QString name; QString parent; };
    QList<Row> rows;
    int rc;
    while ((rc = st.step()) == SQLITE_ROW) {
        if (st.isNull(0))
            continue;
        auto parent = st.optionalText(3);
        if (!parent || parent->isEmpty())
            parent = QString::fromLatin1(kRoot);
        rows.append({st.text(0), st.optionalInt(1), st.isNull(2) ? QString() : st.text(2), *parent});
    }
    if (rc != SQLITE_DONE)
        return sqlError(db, "djmdMyTag");
    QList<TagCategory> categories;
    QHash<QString, qsizetype> index;
    for (const Row& row : rows) {
        if (row.parent != QLatin1String(kRoot))
            continue;
        index.insert(row.id, categories.size());
        categories.append({row.id, row.name, int(int32(row.seq.value_or(categories.size() + 1))), {}});
    }
    Categories result;
    for (const Row& row : rows) {
        const auto it = index.constFind(row.parent);
        if (row.parent == QLatin1String(kRoot) || it == index.constEnd())
            continue;
        auto& tags = categories[*it].tags;
        tags.append({row.id, row.name, int(int32(row.seq.value_or(tags.size() + 1)))});
        const QByteArray id = row.id.toUtf8();
        result.knownTags.insert(std::string_view(id.constData(), size_t(id.size())));
    }
    JsonText out(result.json);
    out.raw(",\"categories\":[");
    for (qsizetype c = 0; c < categories.size(); ++c) {
        out.raw(c ? ",\n{\"id\":" : "{\"id\":");
        out.string(categories[c].id);
        out.key("name");
        out.string(categories[c].name);
        out.key("seq");
        out.integer(categories[c].seq);
        out.raw(",\"tags\":[");
        const auto& tags = categories[c].tags;
        for (qsizetype t = 0; t < tags.size(); ++t) {
            out.raw(t ? ",{\"id\":" : "{\"id\":");
            out.string(tags[t].id);
            out.key("name");
            out.string(tags[t].name);
            out.key("seq");
            out.integer(tags[t].seq);
            out.ch('}');
        }
        out.raw("]}");
    }
    out.ch(']');
    return result;
}

// Track colours: ,"colors":[…]
std::expected<std::string, QString> readColors(sqlite3* db)
{
    Statement st(db, "SELECT ID, Commnt FROM djmdColor WHERE coalesce(rb_local_deleted, 0) = 0 "
                     "ORDER BY SortKey, rowid");
    if (!st.ok())
        return sqlError(db, "djmdColor");
    std::string json;
    JsonText out(json);
    out.raw(",\"colors\":[");
    bool first = true;
    int rc;
    while ((rc = st.step()) == SQLITE_ROW) {
        if (st.isNull(0))
            continue;
        const QString id = st.text(0);
        QString name = st.isNull(1) ? QString() : st.text(1);
        if (name.isEmpty())
            name = RBColor::nameForID(id).value_or(QString());
        out.raw(first ? "{\"id\":" : ",{\"id\":");
        first = false;
        out.string(id);
        out.key("name");
        out.string(name);
        out.ch('}');
    }
    if (rc != SQLITE_DONE)
        return sqlError(db, "djmdColor");
    out.ch(']');
    return json;
}

std::optional<qint64> singleInteger(sqlite3* db, const char* sql)
{
    Statement st(db, sql);
    if (!st.ok() || st.step() != SQLITE_ROW || st.isNull(0))
        return std::nullopt;
    return st.int64(0);
}

// My Tags of each track: the tag ids in the order of the links, each once.
// Kept as numbers and written out as each track is written, so no text is
// built for the whole library up front.
struct TrackTags
{
    std::vector<std::uint32_t> begin;  // by track number, one more: where its tags start
    std::vector<std::uint32_t> tags;   // by number in the known tags
    std::string quoted;                // each known tag's id as quoted JSON text
    std::vector<size_t> quotedEnds;

    // The JSON array of the track with the given number.
    void write(JsonText& out, std::uint32_t track) const
    {
        if (track + 1 >= begin.size() || begin[track] == begin[track + 1]) {
            out.raw("[]");
            return;
        }
        out.ch('[');
        for (std::uint32_t k = begin[track]; k < begin[track + 1]; ++k) {
            if (k > begin[track])
                out.ch(',');
            const std::uint32_t t = tags[k];
            const size_t from = t == 0 ? 0 : quotedEnds[t - 1];
            out.raw(std::string_view(quoted).substr(from, quotedEnds[t] - from));
        }
        out.ch(']');
    }
};

std::expected<TrackTags, QString> readTags(sqlite3* db, const TextIndex& knownTags, const TextIndex& tracks)
{
    Statement st(db, "SELECT ContentID, MyTagID FROM djmdSongMyTag WHERE coalesce(rb_local_deleted, 0) = 0 "
                     "ORDER BY rowid");
    if (!st.ok())
        return sqlError(db, "djmdSongMyTag");
    TrackTags result;
    RecentID recent;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> links;  // track, tag
    // Room for every row up front, as for the cues.
    links.reserve(size_t(std::clamp<qint64>(
        singleInteger(db, "SELECT max(rowid) FROM djmdSongMyTag").value_or(0), 0, 1 << 20)));
    int rc;
    while ((rc = st.step()) == SQLITE_ROW) {
        if (isNull(st.get(), 0) || isNull(st.get(), 1))
            continue;
        const std::uint32_t tag = knownTags.find(text(st.get(), 1));
        if (tag == TextIndex::none)
            continue;
        // Links to no track of the library are never written.
        const std::uint32_t track = recent.find(tracks, text(st.get(), 0));
        if (track != TextIndex::none)
            links.emplace_back(track, tag);
    }
    if (rc != SQLITE_DONE)
        return sqlError(db, "djmdSongMyTag");
    // Grouped by track, keeping the order within each track.
    const size_t trackCount = tracks.size();
    std::vector<std::uint32_t> next(trackCount + 1, 0);
    for (const auto& link : links)
        ++next[link.first + 1];
    for (size_t t = 0; t < trackCount; ++t)
        next[t + 1] += next[t];
    std::vector<std::uint32_t> grouped(links.size());
    result.begin = next;
    for (const auto& link : links)
        grouped[next[link.first]++] = link.second;
    // Each tag once per track.
    result.tags.reserve(grouped.size());
    for (size_t t = 0; t < trackCount; ++t) {
        const auto from = grouped.begin() + result.begin[t];
        const auto to = grouped.begin() + result.begin[t + 1];
        result.begin[t] = std::uint32_t(result.tags.size());
        for (auto k = from; k != to; ++k) {
            if (std::find(from, k, *k) == k)
                result.tags.push_back(*k);
        }
    }
    result.begin[trackCount] = std::uint32_t(result.tags.size());
    JsonText out(result.quoted);
    for (size_t i = 0; i < knownTags.size(); ++i) {
        out.string(knownTags.at(std::uint32_t(i)));
        result.quotedEnds.push_back(result.quoted.size());
    }
    return result;
}

// Cues of each track in time order, kept as numbers and written out as each
// track is written. A plain scan, grouping by track and ordering each
// track's few cues cost far less than walking the ContentID index; large
// tables are read in parts at once.
struct CuePart
{
    struct Cue
    {
        std::uint32_t track;  // in tracks
        std::int32_t inMsec, kind, outMsec, colorIndex;
        std::uint32_t commentOffset, commentSize;  // inside comments
        bool hasColor, activeLoop;
    };

    std::vector<Cue, LargePages<Cue>> cues;  // as read
    std::vector<std::uint32_t> order;  // into cues: by track, in time order, else as read
    std::vector<std::uint32_t> begin;  // by track number, one more: where its cues start in order
    std::string comments;

    [[nodiscard]] std::pair<const std::uint32_t*, const std::uint32_t*> of(std::uint32_t track) const
    {
        if (track + 1 >= begin.size())
            return {nullptr, nullptr};
        return {order.data() + begin[track], order.data() + begin[track + 1]};
    }
};

struct TrackCues
{
    static bool earlier(const CuePart::Cue& a, const CuePart::Cue& b)
    {
        return std::tie(a.inMsec, a.kind) < std::tie(b.inMsec, b.kind);
    }

    // Parts of ascending rowids: of two cues at the same time, the one of
    // the earlier part comes first.
    std::vector<CuePart> parts;

    // The JSON array of the track with the given number.
    void write(JsonText& out, std::uint32_t track) const
    {
        constexpr size_t kMaxParts = 4;
        std::pair<const std::uint32_t*, const std::uint32_t*> next[kMaxParts];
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
            const CuePart::Cue& cue = parts[from].cues[*next[from].first++];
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
template<typename TrackIDs>
std::expected<CuePart, QString> readCues(sqlite3* db, const TrackIDs& trackIDs, std::pair<qint64, qint64> rows,
                                         size_t expected)
{
    Statement st(db, "SELECT ContentID, Kind, InMsec, OutMsec, ColorTableIndex, Comment, ActiveLoop "
                     "FROM djmdCue WHERE coalesce(rb_local_deleted, 0) = 0 AND rowid BETWEEN ?1 AND ?2");
    if (!st.ok())
        return sqlError(db, "djmdCue");
    sqlite3_stmt* c = st.get();
    sqlite3_bind_int64(c, 1, rows.first);
    sqlite3_bind_int64(c, 2, rows.second);
    CuePart result;
    auto& cues = result.cues;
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
        if (runEnds.empty() || std::string_view(runIDs).substr(runEnds.size() > 1 ? runEnds[runEnds.size() - 2] : 0) != id) {
            runIDs.append(id);
            runEnds.push_back(runIDs.size());
        }
        CuePart::Cue cue{std::uint32_t(runEnds.size() - 1), int32At(2), int32At(1),
                         isNull(c, 3) ? -1 : int32At(3), isNull(c, 4) ? 0 : int32At(4), 0, 0, !isNull(c, 4),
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
    const TextIndex* tracks = trackIDs();
    if (!tracks)
        return std::unexpected(QString());
    // Runs to track numbers; cues of no track of the library are never written.
    std::vector<std::uint32_t> runTracks(runEnds.size());
    for (size_t r = 0; r < runEnds.size(); ++r) {
        const size_t from = r == 0 ? 0 : runEnds[r - 1];
        runTracks[r] = tracks->find(std::string_view(runIDs).substr(from, runEnds[r] - from));
    }
    size_t kept = 0;
    for (CuePart::Cue& cue : cues) {
        cue.track = runTracks[cue.track];
        if (cue.track != TextIndex::none)
            cues[kept++] = cue;
    }
    cues.erase(cues.begin() + std::ptrdiff_t(kept), cues.end());
    // Grouped by track in the order read, then each track's cues by time.
    const size_t trackCount = tracks->size();
    result.begin.assign(trackCount + 1, 0);
    for (const CuePart::Cue& cue : cues)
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

// Whether a regular file is at a path. Libraries often point at a drive that
// is not connected: once a folder is found missing, it answers for every
// later file in it without asking the file system again.
class LocalFiles
{
public:
    // path: SQLite text, NUL-terminated
    bool isFile(std::string_view path)
    {
        const size_t slash = path.rfind('/');
        const std::string_view folder = slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
        struct stat info;
        if (!folder.empty()) {
            auto [known, added] = m_folders.insert(folder);
            if (added) {
                // Where the folder cannot be reached, no file inside it can:
                // one look answers for all of them.
                m_name.assign(folder);
                m_missing.push_back(::stat(m_name.c_str(), &info) != 0);
            }
            if (m_missing[known])
                return false;
        }
        return ::stat(path.data(), &info) == 0 && S_ISREG(info.st_mode);
    }

private:
    TextIndex m_folders;
    std::vector<bool> m_missing;  // by folder number
    std::string m_name;
};

// Every field of each track but tagIDs and cues, without the closing brace.
// Rows with rowid in [first, last]; each.begin() is called before a track is
// written and each.end(id) after.
template<typename Each>
std::expected<void, QString> readTracks(sqlite3* db, const Names& names, std::string_view share, std::string& s,
                                        std::pair<qint64, qint64> rows, Each& each, LocalFiles& files)
{
    Statement st(db,
                 "SELECT ID, Title, ArtistID, GenreID, AlbumID, LabelID, KeyID, BPM, Rating, ColorID, Commnt, "
                 "FolderPath, ImagePath, StockDate, created_at, DJPlayCount, Length, AnalysisDataPath, UUID, "
                 "FileType, ReleaseYear, ReleaseDate, ISRC "
                 "FROM djmdContent WHERE coalesce(rb_local_deleted, 0) = 0 AND rowid BETWEEN ?1 AND ?2 "
                 "ORDER BY rowid");
    if (!st.ok())
        return sqlError(db, "djmdContent");
    sqlite3_stmt* c = st.get();
    sqlite3_bind_int64(c, 1, rows.first);
    sqlite3_bind_int64(c, 2, rows.second);
    JsonText out(s);
    // An id column: NULL and '' both mean none. Text columns are read as
    // text only, so no value is converted behind a type check.
    const auto reference = [c](int column) -> std::string_view {
        return text(c, column);
    };
    const auto optionalText = [&](std::string_view key, int column) {
        if (!isNull(c, column)) {
            out.raw(key);
            out.string(text(c, column));
        }
    };
    const auto name = [&](std::string_view key, const JsonById& table, std::string_view id) {
        if (id.empty())
            return;
        if (const std::string_view json = table.find(id); !json.empty()) {
            out.raw(key);
            out.raw(json);
        }
    };
    const auto sharePath = [&](std::string_view key, int column) {
        const std::string_view relative = reference(column);
        if (relative.empty())
            return;
        out.raw(key);
        out.ch('"');
        out.escaped(share);
        if (relative.front() != '/')
            out.ch('/');
        out.escaped(relative);
        out.ch('"');
    };
    int rc;
    while ((rc = st.step()) == SQLITE_ROW) {
        if (isNull(c, 0))
            continue;
        each.begin();
        const std::string_view id = text(c, 0);
        out.raw("{\"id\":");
        out.string(id);
        out.raw(",\"title\":");
        out.string(reference(1));

        const std::string_view artistID = reference(2);
        const std::string_view genreID = reference(3);
        const std::string_view albumID = reference(4);
        name(",\"artist\":", names.artists, artistID);
        if (!artistID.empty()) {
            out.raw(",\"artistID\":");
            out.string(artistID);
        }
        name(",\"genre\":", names.genres, genreID);
        if (!genreID.empty()) {
            out.raw(",\"genreID\":");
            out.string(genreID);
        }
        name(",\"album\":", names.albums, albumID);
        out.raw(",\"bpm\":");
        // NULL reads as 0, which is what a missing number means here.
        out.number(double(sqlite3_column_int64(c, 7)) / 100.0);
        out.raw(",\"rating\":");
        out.integer(SnapshotExporter::starsFromRating(sqlite3_column_int64(c, 8)));
        if (const std::string_view color = reference(9); !color.empty() && color != "0") {
            out.raw(",\"colorID\":");
            out.string(color);
        }
        optionalText(",\"comment\":", 10);
        name(",\"key\":", names.keys, reference(6));

        const std::string_view location = reference(11);
        out.raw(",\"location\":");
        out.string(location);
        sharePath(",\"artworkPath\":", 12);
        if (const std::string_view stock = reference(13); isDate(stock)) {
            out.raw(",\"dateAdded\":");
            out.string(stock);
        } else if (const std::string_view created = reference(14); isDate(created.substr(0, 10))) {
            out.raw(",\"dateAdded\":");
            out.string(created.substr(0, 10));
        }
        out.raw(",\"playCount\":");
        out.integer(int32(sqlite3_column_int64(c, 15)));
        if (!isNull(c, 16)) {
            out.raw(",\"lengthSeconds\":");
            out.integer(int32(sqlite3_column_int64(c, 16)));
        }
        sharePath(",\"anlzDat\":", 17);
        if (const std::string_view uuid = reference(18); !uuid.empty()) {
            out.raw(",\"uuid\":");
            out.string(uuid);
        }
        std::optional<std::int64_t> fileType;
        if (!isNull(c, 19)) {
            fileType = int32(sqlite3_column_int64(c, 19));
            out.raw(",\"fileType\":");
            out.integer(*fileType);
        }
        // Streaming tracks have no file to look for.
        const bool streaming = (fileType && (*fileType == 19 || *fileType == 20)) || location.empty()
            || location.front() != '/';
        if (!streaming) {
            out.raw(",\"hasLocalFile\":");
            out.boolean(files.isFile(location));
        }
        name(",\"label\":", names.labels, reference(5));
        std::int64_t year = sqlite3_column_int64(c, 20);
        if (year <= 0) {
            // Fall back on the year of the release date.
            year = 0;
            const std::string_view date = reference(21);
            for (size_t i = 0; i < 4; ++i) {
                if (i >= date.size() || date[i] < '0' || date[i] > '9') {
                    year = 0;
                    break;
                }
                year = year * 10 + (date[i] - '0');
            }
        }
        if (year > 0) {
            out.raw(",\"year\":");
            out.integer(int32(year));
        }
        if (!albumID.empty()) {
            out.raw(",\"albumID\":");
            out.string(albumID);
        }
        optionalText(",\"isrc\":", 22);
        // The id's text stays valid until the next step.
        each.end(text(c, 0));
    }
    if (rc != SQLITE_DONE)
        return sqlError(db, "djmdContent");
    return {};
}

// Playlists, folders and smart playlists: the top level first, then each
// level below it, siblings in rekordbox's order.
// Ids as they read after a round trip through QString (Qt's decoder
// replaces damaged UTF-8): plain ASCII, the usual case, needs none.
std::string_view decodedID(std::string_view raw, std::string& scratch)
{
    if (std::all_of(raw.begin(), raw.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return raw;
    scratch = QString::fromUtf8(raw.data(), qsizetype(raw.size())).toUtf8().toStdString();
    return scratch;
}

struct Playlist
{
    RBPlaylist row;  // without trackIDs
    std::vector<std::string> members;
};
using Playlists = std::vector<Playlist>;

std::expected<Playlists, QString> readPlaylists(sqlite3* db)
{
    Statement st(db, "SELECT ID, Seq, Name, Attribute, ParentID, SmartList FROM djmdPlaylist "
                     "WHERE coalesce(rb_local_deleted, 0) = 0 ORDER BY Seq IS NULL, Seq, rowid");
    if (!st.ok())
        return sqlError(db, "djmdPlaylist");
    Playlists all;
    int rc;
    while ((rc = st.step()) == SQLITE_ROW) {
        if (st.isNull(0))
            continue;
        RBPlaylist p;
        p.id = st.text(0);
        if (auto seq = st.optionalInt(1))
            p.seq = int(int32(*seq));
        p.name = st.isNull(2) ? QString() : st.text(2);
        p.kind = SnapshotExporter::playlistKind(st.isNull(3) ? 0 : st.int64(3));
        const auto parent = st.optionalText(4);
        p.parentID = parent && !parent->isEmpty() ? *parent : QString::fromLatin1(kRoot);
        if (p.kind == RBPlaylist::Kind::smart)
            p.referencedTagIDs = SnapshotExporter::referencedTagIDs(st.isNull(5) ? QString() : st.text(5));
        all.push_back({std::move(p), {}});
    }
    if (rc != SQLITE_DONE)
        return sqlError(db, "djmdPlaylist");

    TextIndex ids;
    std::vector<size_t> rowOfID;  // by number in ids: the last row with that id
    for (size_t i = 0; i < all.size(); ++i) {
        const QByteArray id = all[i].row.id.toUtf8();
        const auto [number, added] = ids.insert(std::string_view(id.constData(), size_t(id.size())));
        if (added)
            rowOfID.push_back(i);
        else
            rowOfID[number] = i;
    }
    Statement songs(db, "SELECT PlaylistID, ContentID FROM djmdSongPlaylist "
                        "WHERE coalesce(rb_local_deleted, 0) = 0 ORDER BY PlaylistID, TrackNo, rowid");
    if (!songs.ok())
        return sqlError(db, "djmdSongPlaylist");
    std::string scratch;
    std::string lastPlaylist;
    std::uint32_t last = TextIndex::none;
    while ((rc = songs.step()) == SQLITE_ROW) {
        if (songs.isNull(0) || songs.isNull(1))
            continue;
        // Sorted by playlist: the rows of one follow each other.
        const std::string_view playlist = text(songs.get(), 0);
        if (last == TextIndex::none || playlist != lastPlaylist) {
            lastPlaylist.assign(playlist);
            last = ids.find(decodedID(playlist, scratch));
            if (last == TextIndex::none) {
                lastPlaylist.clear();
                continue;
            }
        }
        all[rowOfID[last]].members.emplace_back(decodedID(text(songs.get(), 1), scratch));
    }
    if (rc != SQLITE_DONE)
        return sqlError(db, "djmdSongPlaylist");

    QHash<QString, QList<qsizetype>> children;
    for (qsizetype i = 0; i < qsizetype(all.size()); ++i)
        children[all[i].row.parentID].append(i);
    Playlists ordered;
    QList<bool> placed(qsizetype(all.size()), false);
    QList<QString> level{QString::fromLatin1(kRoot)};
    while (!level.isEmpty()) {
        QList<QString> next;
        for (const QString& parent : level) {
            for (qsizetype i : children.value(parent)) {
                if (placed[i])
                    continue;
                placed[i] = true;
                next.append(all[i].row.id);
                ordered.push_back(std::move(all[i]));
            }
        }
        level = std::move(next);
    }
    // Entries whose folder is gone stay listed, after the tree.
    for (qsizetype i = 0; i < qsizetype(all.size()); ++i) {
        if (!placed[i])
            ordered.push_back(std::move(all[i]));
    }
    return ordered;
}

// Which tracks are written, by number: a playlist lists only tracks of the
// working copy. Track readers note theirs side by side.
class WrittenTracks
{
public:
    explicit WrittenTracks(size_t count)
        : m_written(std::make_unique<std::atomic<bool>[]>(count))
        , m_count(count)
    {
    }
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

// What each track gets after its own columns, once all of it is read.
struct TrackExtras
{
    const TextIndex& tracks;
    const TrackTags& tags;
    const TrackCues& cues;
    WrittenTracks& written;

    // ,"tagIDs":[…],"cues":[…]} of the track with the id.
    void finish(JsonText& out, std::string_view id) const
    {
        const std::uint32_t track = tracks.find(id);
        out.raw(",\"tagIDs\":");
        tags.write(out, track);
        out.raw(",\"cues\":");
        cues.write(out, track);
        out.ch('}');
        written.note(track);
    }
    [[nodiscard]] bool isWritten(std::string_view id) const { return written.contains(tracks.find(id)); }
};

// Every track id of the library (deleted rows too), numbered: tags and cues
// are matched to tracks by number. A scan of the smallest index holding the
// ids reads far less than the table.
std::expected<TextIndex, QString> readTrackIDs(sqlite3* db, size_t expected)
{
    Statement st(db, "SELECT ID FROM djmdContent");
    if (!st.ok())
        return sqlError(db, "djmdContent");
    TextIndex ids(expected);
    int rc;
    while ((rc = st.step()) == SQLITE_ROW) {
        if (!isNull(st.get(), 0))
            ids.insert(text(st.get(), 0));
    }
    if (rc != SQLITE_DONE)
        return sqlError(db, "djmdContent");
    return ids;
}

// ,"playlists":[…]} and the closing line break.
template<typename IsTrack>
void writePlaylists(std::string& s, const Playlists& playlists, const IsTrack& isTrack)
{
    JsonText out(s);
    out.raw(",\"playlists\":[");
    bool first = true;
    for (const Playlist& playlist : playlists) {
        const RBPlaylist& p = playlist.row;
        out.raw(first ? "{\"id\":" : ",\n{\"id\":");
        first = false;
        out.string(p.id);
        out.key("name");
        out.string(p.name);
        out.key("parentID");
        out.string(p.parentID);
        out.key("kind");
        out.string(RBPlaylist::kindText(p.kind));
        if (p.seq) {
            out.key("seq");
            out.integer(*p.seq);
        }
        out.raw(",\"trackIDs\":[");
        bool firstMember = true;
        for (const std::string& id : playlist.members) {
            // Only tracks of the working copy: deleted ones stay out.
            if (!isTrack(id))
                continue;
            if (!firstMember)
                out.ch(',');
            firstMember = false;
            out.string(id);
        }
        out.ch(']');
        if (p.referencedTagIDs) {
            out.raw(",\"referencedTagIDs\":[");
            for (qsizetype t = 0; t < p.referencedTagIDs->size(); ++t) {
                if (t)
                    out.ch(',');
                out.string(p.referencedTagIDs->at(t));
            }
            out.ch(']');
        }
        out.ch('}');
    }
    out.raw("]}\n");
}

// The start of the working copy, up to the lists. stamp: generatedAt as quoted JSON text.
std::string header(std::string_view stamp, const QString& dbPath, const QString& dbVersion, qint64 localUsn,
                   size_t* stampOffset = nullptr)
{
    std::string s;
    JsonText out(s);
    out.raw("{\"schemaVersion\":");
    out.integer(Snapshot::currentSchemaVersion);
    out.key("generatedAt");
    if (stampOffset)
        *stampOffset = s.size();
    out.raw(stamp);
    out.key("dbPath");
    out.string(dbPath);
    out.key("dbVersion");
    out.string(dbVersion);
    out.key("localUsn");
    out.integer(localUsn);
    return s;
}

// The stamp as quoted JSON text.
std::string stampText(const QString& generatedAt)
{
    std::string s;
    JsonText(s).string(generatedAt);
    return s;
}

// What the copy starts with: everything but the tracks and playlists.
struct Start
{
    QString dbVersion;
    qint64 localUsn = 0;
    Categories categories;
    std::string colors;
    Names names;
};

std::expected<Start, QString> readStart(const LibraryDatabase& library)
{
    sqlite3* db = library.handle();
    Start start;
    auto categories = readCategories(db);
    if (!categories)
        return Failure(categories.error());
    start.categories = std::move(*categories);
    auto colors = readColors(db);
    if (!colors)
        return Failure(colors.error());
    start.colors = std::move(*colors);
    auto names = readNames(db);
    if (!names)
        return Failure(names.error());
    start.names = std::move(*names);
    // The change counter belongs to the state the rows are read in.
    start.dbVersion = library.dbVersion();
    start.localUsn = library.localUsn();
    return start;
}

// A read transaction for the life of the object.
class ReadTransaction
{
public:
    explicit ReadTransaction(sqlite3* db) : m_db(db), m_ok(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK) {}
    ~ReadTransaction()
    {
        if (m_ok)
            sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
    }
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;
    [[nodiscard]] bool ok() const { return m_ok; }

private:
    sqlite3* m_db;
    bool m_ok;
};

std::optional<qint64> dataVersion(sqlite3* db)
{
    Statement st(db, "PRAGMA data_version");
    if (!st.ok() || st.step() != SQLITE_ROW)
        return std::nullopt;
    return st.int64(0);
}

constexpr std::pair<qint64, qint64> kAllRows{std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()};

// The header is written before the rows are read; the stamp goes in last.
const QString kPlaceholder = QStringLiteral("0000-00-00T00:00:00Z");

// Stamped once every row is read: the app refreshes when the database is newer.
std::expected<void, QString> putStamp(SnapshotSink& sink, size_t offset, const std::function<QString()>& generatedAt)
{
    const QString now = generatedAt();
    const std::string placeholder = stampText(kPlaceholder);
    std::string stamp = stampText(now);
    if (stamp.size() > placeholder.size())
        return std::unexpected(QStringLiteral("The working copy could not be stamped with the time \"%1\".").arg(now));
    // JSON allows blanks after a value: a shorter stamp keeps the copy's length.
    stamp.resize(placeholder.size(), ' ');
    sink.overwrite(offset, stamp);
    return {};
}

// Starts a read transaction and takes its view of the database at once
// (a deferred BEGIN reads nothing yet).
bool beginPinned(sqlite3* db)
{
    if (sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
        return false;
    Statement st(db, "SELECT count(*) FROM sqlite_master");
    if (st.ok() && st.step() == SQLITE_ROW)
        return true;
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

// Scans read every page once: the pages go through a small cache instead of
// being mapped, so the process does not grow with the size of the library.
void setForScan(sqlite3* db)
{
    sqlite3_exec(db, "PRAGMA mmap_size = 0; PRAGMA cache_size = -256", nullptr, nullptr, nullptr);
}

// Track rows read on a few connections, a range of rowids at a time, and
// written in rowid order by the calling thread while the next ones are read.
// At most `window` ranges are held at once, so memory stays bounded however
// large the library is.
class TrackChunks
{
public:
    struct Chunk
    {
        std::string text;  // the tracks, ",\n" between them
        qint64 count = 0;  // tracks in text
        // Read before the tags, cues and playlists were, the writer finishes
        // the tracks: each one without its closing part (offset and size),
        // and its id's place in text.
        std::vector<std::pair<size_t, size_t>> spans;
        std::vector<std::pair<size_t, size_t>> ids;
        std::optional<QString> error;
        bool ready = false;
    };

    TrackChunks(qint64 first, qint64 last, qint64 rowsPerChunk, size_t window)
        : m_first(first)
        , m_window(window)
        , m_slots(window)
    {
        const qint64 span = last >= first ? last - first + 1 : 0;
        // Sparse rowids: never more than a bounded number of (mostly empty) ranges.
        constexpr qint64 kMaxChunks = 1 << 16;
        m_step = std::max<qint64>(rowsPerChunk, (span + kMaxChunks - 1) / kMaxChunks);
        m_count = span == 0 ? 0 : size_t((span + m_step - 1) / m_step);
    }

    // Worker: reads ranges until none is left or the writer stopped.
    template<typename Read>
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
            Chunk& chunk = m_slots[k % m_window];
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
    Chunk& take(size_t k)
    {
        std::unique_lock lock(m_mutex);
        Chunk& chunk = m_slots[k % m_window];
        m_changed.wait(lock, [&] { return chunk.ready; });
        return chunk;
    }
    void release(size_t k)
    {
        Chunk& chunk = m_slots[k % m_window];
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

// Reads a range of track rows into a chunk, finishing each track at once
// when the tags, cues and playlists are read already.
std::expected<void, QString> readChunk(sqlite3* db, const Names& names, std::string_view share, TrackChunks& chunks,
                                       TrackChunks::Chunk& chunk, std::pair<qint64, qint64> rows,
                                       const std::optional<TrackExtras>& extras, LocalFiles& files)
{
    // Room for a usual range at once instead of growing step by step; the
    // slot keeps it for the next ranges.
    chunk.text.reserve(size_t(std::min<qint64>(chunks.rowsPerChunk(), 4096)) * 1024);
    if (chunks.extrasRead()) {
        struct Finished
        {
            TrackChunks::Chunk& c;
            const TrackExtras& extras;
            JsonText out{c.text};
            void begin()
            {
                if (c.count++ > 0)
                    c.text.append(",\n");
            }
            void end(std::string_view id) { extras.finish(out, id); }
        } each{chunk, *extras};
        return readTracks(db, names, share, chunk.text, rows, each, files);
    }
    struct Pending
    {
        TrackChunks::Chunk& c;
        size_t offset = 0;
        void begin() { offset = c.text.size(); }
        void end(std::string_view id)
        {
            c.spans.emplace_back(offset, c.text.size() - offset);
            c.ids.emplace_back(c.text.size(), id.size());
            c.text.append(id);
        }
    } each{chunk};
    return readTracks(db, names, share, chunk.text, rows, each, files);
}

using Exported = std::expected<SnapshotExporter::Export, QString>;


// The tables are read at once, each large one on a connection of its own.
// All connections take their view of the database before any row is read,
// and a watching connection's data_version shows that no commit fell between
// the first view and the last, so they all see the same state; otherwise
// nullopt, and the caller reads on one connection.
std::optional<Exported> writeParallel(const LibraryDatabase& library, const QString& dbPath, std::string_view share,
                                      SnapshotSink& sink, const std::function<QString()>& generatedAt,
                                      qint64 rowsPerChunk)
{
    constexpr int kTrackReaders = 2;
    constexpr size_t kWindow = 4 * kTrackReaders;
    sqlite3* db = library.handle();
    auto watch = LibraryDatabase::openReadOnly(dbPath);
    auto tagDb = LibraryDatabase::openReadOnly(dbPath);
    auto cueDb = LibraryDatabase::openReadOnly(dbPath);
    auto laterCueDb = LibraryDatabase::openReadOnly(dbPath);
    std::vector<LibraryDatabase> trackDbs;
    for (int i = 0; i < kTrackReaders; ++i) {
        if (auto opened = LibraryDatabase::openReadOnly(dbPath))
            trackDbs.push_back(std::move(*opened));
    }
    if (!watch || !tagDb || !cueDb || !laterCueDb || trackDbs.size() != kTrackReaders)
        return std::nullopt;
    std::vector<sqlite3*> readers{db, tagDb->handle(), cueDb->handle(), laterCueDb->handle()};
    for (const LibraryDatabase& t : trackDbs)
        readers.push_back(t.handle());
    const auto before = dataVersion(watch->handle());
    if (!before)
        return std::nullopt;
    size_t pinned = 0;
    for (sqlite3* r : readers) {
        setForScan(r);
        if (!beginPinned(r))
            break;
        ++pinned;
    }
    // Ends every read transaction when this function returns.
    struct EndReads
    {
        std::vector<sqlite3*>& readers;
        size_t& pinned;
        ~EndReads()
        {
            for (size_t i = 0; i < pinned; ++i)
                sqlite3_exec(readers[i], "COMMIT", nullptr, nullptr, nullptr);
        }
    } endReads{readers, pinned};
    if (pinned != readers.size() || dataVersion(watch->handle()) != before)
        return std::nullopt;

    // Two look-ups: min() and max() together would scan the table.
    const qint64 first = singleInteger(db, "SELECT min(rowid) FROM djmdContent").value_or(0);
    const qint64 last = singleInteger(db, "SELECT max(rowid) FROM djmdContent").value_or(-1);
    TrackChunks chunks(first, last, rowsPerChunk, kWindow);
    std::expected<TextIndex, QString> trackIDs = Failure(QString());
    std::latch trackIDsRead(1);
    std::expected<TrackTags, QString> tags = Failure(QString());
    // The cues in two halves by rowid, read at once.
    const qint64 cueFirst = singleInteger(db, "SELECT min(rowid) FROM djmdCue").value_or(0);
    const qint64 cueLast = singleInteger(db, "SELECT max(rowid) FROM djmdCue").value_or(-1);
    const qint64 cueMiddle = cueFirst + (cueLast - cueFirst) / 2;
    std::expected<CuePart, QString> earlierCues = Failure(QString());
    std::expected<CuePart, QString> laterCues = Failure(QString());
    TrackCues cues;
    std::optional<WrittenTracks> written;
    std::optional<TrackExtras> extras;  // set before the readers are told
    std::vector<std::thread> threads;
    // Stops the readers and waits for them on every way out.
    struct Join
    {
        TrackChunks& chunks;
        std::vector<std::thread>& threads;
        ~Join()
        {
            chunks.stop();
            for (std::thread& t : threads)
                t.join();
        }
    } join{chunks, threads};
    // The track ids on the tag connection, before its tags; the cues are
    // read meanwhile and matched to tracks once the ids are there.
    threads.emplace_back([&] {
        trackIDs = readTrackIDs(tagDb->handle(), size_t(std::clamp<qint64>(last - first + 1, 0, 1 << 22)));
        trackIDsRead.count_down();
    });
    const auto readTrackIDs = [&]() -> const TextIndex* {
        trackIDsRead.wait();
        return trackIDs ? &*trackIDs : nullptr;
    };
    threads.emplace_back([&] {
        earlierCues = readCues(cueDb->handle(), readTrackIDs, {std::numeric_limits<qint64>::min(), cueMiddle},
                               size_t(std::max<qint64>(cueMiddle - cueFirst + 1, 0)));
    });
    threads.emplace_back([&] {
        laterCues = readCues(laterCueDb->handle(), readTrackIDs, {cueMiddle + 1, std::numeric_limits<qint64>::max()},
                             size_t(std::max<qint64>(cueLast - cueMiddle, 0)));
    });
    auto start = readStart(library);
    if (!start)
        return Failure(start.error());
    threads.emplace_back([&] {
        trackIDsRead.wait();
        if (trackIDs)
            tags = readTags(tagDb->handle(), start->categories.knownTags, *trackIDs);
    });
    for (int i = 0; i < kTrackReaders; ++i) {
        threads.emplace_back([&, handle = trackDbs[size_t(i)].handle()] {
            LocalFiles files;
            chunks.work([&](TrackChunks::Chunk& chunk, std::pair<qint64, qint64> rows) {
                return readChunk(handle, start->names, share, chunks, chunk, rows, extras, files);
            });
        });
    }
    auto playlists = readPlaylists(db);
    for (int i = 0; i < 4; ++i) {
        threads.front().join();
        threads.erase(threads.begin());
    }
    if (!trackIDs)
        return Failure(trackIDs.error());
    if (!tags)
        return Failure(tags.error());
    if (!playlists)
        return Failure(playlists.error());
    if (!earlierCues)
        return Failure(earlierCues.error());
    if (!laterCues)
        return Failure(laterCues.error());
    cues.parts.push_back(std::move(*earlierCues));
    cues.parts.push_back(std::move(*laterCues));
    written.emplace(trackIDs->size());
    extras.emplace(TrackExtras{*trackIDs, *tags, cues, *written});
    chunks.setExtrasRead();

    size_t stampOffset = 0;
    std::string s = header(stampText(kPlaceholder), dbPath, start->dbVersion, start->localUsn, &stampOffset);
    s.append(start->categories.json);
    s.append(start->colors);
    s.append(",\"tracks\":[");
    sink.append(s);
    s.clear();
    s.reserve(kChunk + 64 * 1024);
    SnapshotExporter::Export result;
    for (size_t k = 0; k < chunks.count(); ++k) {
        TrackChunks::Chunk& chunk = chunks.take(k);
        if (chunk.error)
            return Failure(*chunk.error);
        JsonText out(s);
        for (size_t i = 0; i < chunk.spans.size(); ++i) {
            if (result.trackCount++ > 0)
                out.raw(",\n");
            out.raw(std::string_view(chunk.text).substr(chunk.spans[i].first, chunk.spans[i].second));
            extras->finish(out, std::string_view(chunk.text).substr(chunk.ids[i].first, chunk.ids[i].second));
            if (s.size() >= kChunk) {
                sink.append(s);
                s.clear();
            }
        }
        if (!s.empty()) {
            sink.append(s);
            s.clear();
        }
        if (chunk.count > 0) {
            if (result.trackCount > 0)
                sink.append(",\n");
            sink.append(chunk.text);
            result.trackCount += chunk.count;
        }
        chunks.release(k);
    }
    s.assign("]");
    writePlaylists(s, *playlists, [&](std::string_view id) { return extras->isWritten(id); });
    sink.append(s);
    if (auto stamped = putStamp(sink, stampOffset, generatedAt); !stamped)
        return Failure(stamped.error());
    result.dbVersion = start->dbVersion;
    result.localUsn = start->localUsn;
    return result;
}

} // namespace

QString SnapshotExporter::sqlError(const char* table) const
{
    return QStringLiteral("The library could not be read (%1): %2.").arg(QString::fromLatin1(table), m_db.lastError());
}

SnapshotExporter::Mode SnapshotExporter::preferredMode()
{
#ifdef __linux__
    cpu_set_t cpus;
    if (sched_getaffinity(0, sizeof cpus, &cpus) == 0)
        return CPU_COUNT(&cpus) > 1 ? Mode::parallel : Mode::sequential;
#endif
    return std::thread::hardware_concurrency() > 1 ? Mode::parallel : Mode::sequential;
}

std::expected<SnapshotExporter::Export, QString> SnapshotExporter::write(SnapshotSink& sink,
                                                                         const std::function<QString()>& generatedAt,
                                                                         Mode mode) const
{
    sqlite3* db = m_db.handle();
    const QByteArray shareBytes = m_share.toUtf8();
    const std::string_view share(shareBytes.constData(), size_t(shareBytes.size()));
    Export result;

    if (mode == Mode::parallel) {
        if (auto streamed = writeParallel(m_db, m_dbPath, share, sink, generatedAt, m_chunkRows))
            return *streamed;
    }

    // One connection: each track goes on as soon as it is read, with its
    // My Tags and cues, which are read first.
    size_t stampOffset = 0;
    const std::string placeholder = stampText(kPlaceholder);
    {
        ReadTransaction read(db);
        if (!read.ok())
            return Failure(sqlError("BEGIN"));
        auto start = readStart(m_db);
        if (!start)
            return Failure(start.error());
        const auto trackIDs = readTrackIDs(
            db, size_t(std::clamp<qint64>(singleInteger(db, "SELECT count(*) FROM djmdContent").value_or(0), 0, 1 << 22)));
        if (!trackIDs)
            return Failure(trackIDs.error());
        auto tags = readTags(db, start->categories.knownTags, *trackIDs);
        if (!tags)
            return Failure(tags.error());
        auto cuePart = readCues(db, [&trackIDs] { return &*trackIDs; }, kAllRows,
                                size_t(std::max<qint64>(singleInteger(db, "SELECT max(rowid) FROM djmdCue").value_or(0), 0)));
        if (!cuePart)
            return Failure(cuePart.error());
        TrackCues cues;
        cues.parts.push_back(std::move(*cuePart));
        auto playlists = readPlaylists(db);
        if (!playlists)
            return Failure(playlists.error());
        WrittenTracks written(trackIDs->size());
        const TrackExtras extras{*trackIDs, *tags, cues, written};

        std::string s = header(placeholder, m_dbPath, start->dbVersion, start->localUsn, &stampOffset);
        s.reserve(kChunk + 64 * 1024);
        s.append(start->categories.json);
        s.append(start->colors);
        s.append(",\"tracks\":[");
        struct Joined
        {
            SnapshotSink& sink;
            std::string& s;
            const TrackExtras& extras;
            qint64 count = 0;
            void begin()
            {
                if (count++ > 0)
                    s.append(",\n");
            }
            void end(std::string_view id)
            {
                JsonText out(s);
                extras.finish(out, id);
                if (s.size() >= kChunk) {
                    sink.append(s);
                    s.clear();
                }
            }
        } joined{sink, s, extras, 0};
        LocalFiles files;
        if (auto tracks = readTracks(db, start->names, share, s, kAllRows, joined, files); !tracks)
            return Failure(tracks.error());
        s.push_back(']');
        writePlaylists(s, *playlists, [&extras](std::string_view id) { return extras.isWritten(id); });
        sink.append(s);
        result.dbVersion = start->dbVersion;
        result.localUsn = start->localUsn;
        result.trackCount = joined.count;
    }
    if (auto stamped = putStamp(sink, stampOffset, generatedAt); !stamped)
        return Failure(stamped.error());
    return result;
}

} // namespace quarnel
