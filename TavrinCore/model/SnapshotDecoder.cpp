// Decoding of the working copy's bytes with simdjson's On-Demand API straight
// into the records; the tracks of large copies in parts on a few threads. The
// rules for defaults and stored forms are the records' own (field initialisers
// and Track::normalize()); this file only reads.

#include "Snapshot.h"
#include "StringSlice.h"
#include "ThreadPools.h"

#include <simdjson.h>

#include <QString>
#include <QStringDecoder>
#include <QThread>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <cstring>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

namespace {

namespace od = simdjson::ondemand;
using simdjson::error_code;

// Equal texts of one decode share one QString buffer. Keys point into the
// parser's string buffer, which lives as long as the document.
class Interner
{
public:
    // Starts small: every decode, and every part of a large one, makes its
    // own tables, and a small copy must not pay for a large table.
    Interner() : m_slots(64), m_mask(63) {}

    QString get(std::string_view text)
    {
        const quint64 hash = hashOf(text);
        Slot &slot = find(text, hash);
        if (slot.index != 0)
            return slot.value;
        return m_values.at(fill(slot, text, hash, QString::fromUtf8(text.data(), qsizetype(text.size()))));
    }

    // The entry for text, made on first sight; at() gives its text.
    quint32 indexOf(std::string_view text, quint64 hash)
    {
        Slot &slot = find(text, hash);
        return slot.index != 0 ? slot.index - 1
                               : fill(slot, text, hash, QString::fromUtf8(text.data(), qsizetype(text.size())));
    }
    const QString &at(quint32 index) const { return m_values.at(index); }

    // Sets the entry for text to value unless one is there.
    void seed(std::string_view text, quint64 hash, const QString &value)
    {
        Slot &slot = find(text, hash);
        if (slot.index == 0)
            fill(slot, text, hash, value);
    }

    // Hands fn(text, hash, value) every entry; the texts stay valid as long as this table and its sources.
    template <typename Fn>
    void forEach(Fn fn) const
    {
        for (const Slot &slot : m_slots) {
            if (slot.index != 0)
                fn(std::string_view(slot.size <= sizeof(slot.bytes) ? slot.bytes : slot.data, slot.size), slot.hash,
                   slot.value);
        }
    }

    // FNV-1a over the bytes; the texts are short.
    static quint64 hashOf(std::string_view text)
    {
        quint64 hash = 14695981039346656037ULL;
        for (const char c : text)
            hash = (hash ^ quint8(c)) * 1099511628211ULL;
        return hash ^ (hash >> 29);
    }

private:
    // One cache line: a hit reads nothing else. Short texts are kept in the slot itself.
    struct alignas(64) Slot {
        quint64 hash = 0;
        quint32 size = 0;
        quint32 index = 0; // 1-based into m_values; 0: free
        QString value;
        union {
            char bytes[24];
            const char *data;
        };

        bool equals(std::string_view text) const
        {
            return std::memcmp(text.size() <= sizeof(bytes) ? bytes : data, text.data(), text.size()) == 0;
        }
    };

    // The slot holding text, or the free one where it goes.
    Slot &find(std::string_view text, quint64 hash)
    {
        for (size_t i = size_t(hash) & m_mask;; i = (i + 1) & m_mask) {
            Slot &slot = m_slots[i];
            if (slot.index == 0 || (slot.hash == hash && slot.size == text.size() && slot.equals(text)))
                return slot;
        }
    }

    // Returns the new entry's index; slot is not to be used afterwards.
    quint32 fill(Slot &slot, std::string_view text, quint64 hash, const QString &value)
    {
        m_values.append(value);
        slot.hash = hash;
        slot.size = quint32(text.size());
        slot.index = quint32(m_values.size());
        slot.value = value;
        if (text.size() <= sizeof(slot.bytes))
            std::memcpy(slot.bytes, text.data(), text.size());
        else
            slot.data = text.data();
        if (size_t(m_values.size()) * 2 > m_slots.size())
            grow();
        return quint32(m_values.size()) - 1;
    }

    void grow()
    {
        std::vector<Slot> old(m_slots.size() * 2);
        old.swap(m_slots);
        m_mask = m_slots.size() - 1;
        for (Slot &slot : old) {
            if (slot.index == 0)
                continue;
            size_t i = size_t(slot.hash) & m_mask;
            while (m_slots[i].index != 0)
                i = (i + 1) & m_mask;
            m_slots[i] = std::move(slot);
        }
    }

    std::vector<Slot> m_slots;
    size_t m_mask;
    QList<QString> m_values;
};

// no: a text of its own; yes: equal texts share one buffer; track: a text of
// its own, kept in one block with the other such texts of its track.
enum class Share { no, yes, track };

// A shared text read by a part decoded off the calling thread. Its buffer is
// picked after all parts are read, by the table owning its hash range, so
// equal texts of different parts still end up sharing one buffer.
struct PendingText {
    QString *dest;
    const char *data;
    quint64 hash;
    quint32 size;
    quint32 entry = 0; // in the table of its hash range, once looked up
};

struct PendingTexts {
    explicit PendingTexts(size_t shards) : byShard(shards) {}
    static size_t shardOf(quint64 hash, size_t shards) { return size_t(hash >> 40) % shards; }
    std::vector<std::vector<PendingText>> byShard;
};

// Finds a key among a record's field names, trying the slot after the last
// match first since writers keep the declared order.
template <size_t N, typename Equal>
int fieldIndex(const std::array<std::string_view, N> &names, int &hint, Equal equal)
{
    if (hint < int(N) && equal(names[size_t(hint)]))
        return hint++;
    for (size_t i = 0; i < N; ++i) {
        if (equal(names[i])) {
            hint = int(i) + 1;
            return int(i);
        }
    }
    return -1;
}

class Decoder
{
public:
    Decoded<Snapshot> run(const QByteArray &json);

    // Reads a document whose tracks were taken out for the parts: its list
    // must be empty and open at offset `at`.
    void tracksTakenOutAt(size_t at) { m_tracksTakenOutAt = at; }
    const Interner &interner() const { return m_interner; }
    // Counts the elements of a list of tracks.
    bool countTracks(simdjson::padded_string_view json, size_t &count);
    // Decodes a list of exactly count tracks into tracks[0..count), leaving
    // their shared texts pending and the records not yet normalized.
    // `stable` holds json's bytes at the same offsets until the pending texts
    // are looked up (json itself, or the caller's bytes json was copied from).
    bool decodeTracks(simdjson::padded_string_view json, const char *stable, Track *tracks, size_t count,
                      PendingTexts &pending);

private:
    // Each reader returns false after setting m_error; callers prefix the path.
    bool fail(const QString &path, const QString &message)
    {
        m_error = DecodeError{path, message};
        return false;
    }
    bool failAt(const char *key, const char *message) { return fail(QLatin1String(key), QLatin1String(message)); }
    bool failParse(const char *key, error_code code)
    {
        if (code == simdjson::INCORRECT_TYPE)
            return failAt(key, "wrong JSON type");
        return fail(QLatin1String(key), QString::fromUtf8(simdjson::error_message(code)));
    }
    void prefix(const QString &outer) { m_error = m_error.within(outer); }

    // value is null: consumed and true.
    bool isNull(od::value &value, const char *key, bool &null)
    {
        if (const auto code = value.is_null().get(null))
            return failParse(key, code);
        return true;
    }

    void setShared(QString &out, std::string_view text)
    {
        if (!m_pending) {
            out = m_interner.get(text);
            return;
        }
        // A text read where it stands points into the stable bytes; one
        // unescaped into the parser's buffer is gone once the parser reads its
        // next chunk, so it is kept until the texts are looked up.
        if (text.data() >= m_input.data() && text.data() < m_input.data() + m_input.size())
            text = std::string_view(text.data() + m_inputToStable, text.size());
        else
            text = m_unescaped.emplace_back(text);
        const quint64 hash = Interner::hashOf(text);
        out = QString();
        m_pending->byShard[PendingTexts::shardOf(hash, m_pending->byShard.size())].push_back(
            PendingText{&out, text.data(), hash, quint32(text.size())});
    }

    // A text without escapes is read where it stands, not unescaped into the
    // parser's buffer first: most texts have none, and that buffer then stays
    // mostly untouched, which keeps the decode's memory down.
    static error_code textOf(od::value &value, std::string_view &text)
    {
        const std::string_view token = value.raw_json_token(); // the quotes and any white space after
        size_t end = token.size();
        while (end > 2
               && (token[end - 1] == ' ' || token[end - 1] == '\n' || token[end - 1] == '\r' || token[end - 1] == '\t'))
            --end;
        if (end >= 2 && token.front() == '"' && token[end - 1] == '"') {
            const std::string_view inner = token.substr(1, end - 2);
            if (inner.find('\\') == std::string_view::npos) {
                text = inner;
                return simdjson::SUCCESS;
            }
        }
        return value.get_string().get(text);
    }

    bool readText(od::value &value, const char *key, QString &out, Share share)
    {
        std::string_view text;
        if (const auto code = textOf(value, text))
            return code == simdjson::INCORRECT_TYPE ? failAt(key, "expected text") : failParse(key, code);
        if (share == Share::yes)
            setShared(out, text);
        else if (share == Share::track && m_packing && !text.empty())
            m_trackTexts.push_back({&out, text});
        else
            out = QString::fromUtf8(text.data(), qsizetype(text.size()));
        return true;
    }

    // A track's own texts share one allocation: one header and one heap
    // overhead instead of one for each, about 15 MB less at 100,000 tracks.
    // Each text is a slice of the block, ended by a NUL. The ID,
    // kept all over the application, keeps an allocation of its own, so a
    // kept ID never holds the texts of a track that is gone.
    void packTrackTexts()
    {
        m_packing = false;
        if (m_trackTexts.size() < 2) {
            flushTrackTexts();
            return;
        }
        qsizetype total = 0;
        for (const TrackText &text : m_trackTexts)
            total += qsizetype(text.text.size()) + 1; // UTF-16 takes no more units than UTF-8 bytes
        QString block(total, Qt::Uninitialized);
        QChar *to = block.data();
        for (const TrackText &text : m_trackTexts) {
            QChar *const start = to;
            to = appendUtf8(to, text.text);
            *to = QChar(u'\0');
            *text.dest = sliceOf(block, start, to - start);
            ++to;
        }
        m_trackTexts.clear();
    }
    // Most texts are ASCII, which widens unit by unit; the rest converts as fromUtf8() does.
    QChar *appendUtf8(QChar *to, std::string_view text)
    {
        unsigned char high = 0;
        for (const char c : text)
            high |= static_cast<unsigned char>(c);
        if (high < 0x80) {
            char16_t *out = reinterpret_cast<char16_t *>(to);
            for (const char c : text)
                *out++ = char16_t(static_cast<unsigned char>(c));
            return reinterpret_cast<QChar *>(out);
        }
        return m_utf8.appendToBuffer(to, QByteArrayView(text.data(), qsizetype(text.size())));
    }
    // Gives each recorded text its own allocation now.
    void flushTrackTexts()
    {
        m_packing = false;
        for (const TrackText &text : m_trackTexts)
            *text.dest = QString::fromUtf8(text.text.data(), qsizetype(text.text.size()));
        m_trackTexts.clear();
    }
    bool readInt64(od::value &value, const char *key, qint64 &out)
    {
        od::number number;
        if (const auto code = value.get_number().get(number))
            return code == simdjson::INCORRECT_TYPE ? failAt(key, "expected an integer") : failParse(key, code);
        if (number.is_int64()) {
            out = number.get_int64();
            return true;
        }
        if (number.is_double()) {
            // A whole number written with a fraction part still fits.
            const double d = number.get_double();
            if (std::isfinite(d) && std::trunc(d) == d && d >= -9.2233720368547758e18 && d < 9.2233720368547758e18) {
                out = qint64(d);
                return true;
            }
        }
        return failAt(key, "expected an integer");
    }
    bool readInt(od::value &value, const char *key, int &out)
    {
        qint64 wide = 0;
        if (!readInt64(value, key, wide))
            return false;
        if (wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max())
            return failAt(key, "expected an integer");
        out = int(wide);
        return true;
    }
    bool readDouble(od::value &value, const char *key, double &out)
    {
        if (const auto code = value.get_double().get(out))
            return code == simdjson::INCORRECT_TYPE ? failAt(key, "expected a number") : failParse(key, code);
        if (!std::isfinite(out))
            return failAt(key, "expected a number");
        return true;
    }
    bool readBool(od::value &value, const char *key, bool &out)
    {
        if (const auto code = value.get_bool().get(out))
            return code == simdjson::INCORRECT_TYPE ? failAt(key, "expected a Boolean") : failParse(key, code);
        return true;
    }
    bool readTextList(od::value &value, const char *key, QList<QString> &out, Share share)
    {
        od::array array;
        if (const auto code = value.get_array().get(array))
            return code == simdjson::INCORRECT_TYPE ? failAt(key, "expected a list") : failParse(key, code);
        out.clear();
        // Pending texts point at their element: the list must not move while read.
        if (m_pending && share == Share::yes && !reserveFor(array, key, out))
            return false;
        qsizetype index = 0;
        for (auto element : array) {
            od::value item;
            std::string_view text;
            if (auto code = element.get(item); code || (code = textOf(item, text))) {
                const QString path = QLatin1String(key) + QStringLiteral("[%1]").arg(index);
                return fail(path, code == simdjson::INCORRECT_TYPE ? QStringLiteral("expected text")
                                                                   : QString::fromUtf8(simdjson::error_message(code)));
            }
            if (share == Share::yes)
                setShared(out.emplace_back(), text);
            else
                out.append(QString::fromUtf8(text.data(), qsizetype(text.size())));
            ++index;
        }
        return true;
    }

    // Optional and defaulted fields: null leaves out as it is.
    template <typename T, typename Reader>
    bool readOptional(od::value &value, const char *key, std::optional<T> &out, Reader reader)
    {
        bool null = false;
        if (!isNull(value, key, null))
            return false;
        if (null) {
            out.reset();
            return true;
        }
        // Read in place: a pending shared text keeps the address it was read into.
        out.emplace();
        return reader(value, key, *out);
    }
    template <typename T, typename Reader>
    bool readDefaulted(od::value &value, const char *key, T &out, Reader reader)
    {
        bool null = false;
        if (!isNull(value, key, null))
            return false;
        if (null) {
            out = T{};
            return true;
        }
        return reader(value, key, out);
    }
    // Required fields: null fails like a missing key.
    template <typename T, typename Reader>
    bool readRequired(od::value &value, const char *key, T &out, Reader reader)
    {
        bool null = false;
        if (!isNull(value, key, null))
            return false;
        if (null)
            return failAt(key, "null for a required key");
        return reader(value, key, out);
    }

    // Reads a list of records with decodeOne(value, record); one bad element fails all.
    template <typename T, typename One>
    bool readRecords(od::value &value, const char *key, QList<T> &out, One decodeOne, bool squeeze = false)
    {
        od::array array;
        if (const auto code = value.get_array().get(array))
            return code == simdjson::INCORRECT_TYPE ? failAt(key, "expected a list") : failParse(key, code);
        out.clear();
        if (m_pending && !reserveFor(array, key, out))
            return false;
        qsizetype index = 0;
        for (auto element : array) {
            od::value item;
            T &record = out.emplace_back();
            if (const auto code = element.get(item)) {
                fail({}, QString::fromUtf8(simdjson::error_message(code)));
            } else if ((this->*decodeOne)(item, record)) {
                ++index;
                continue;
            }
            prefix(QStringLiteral("[%1]").arg(index));
            prefix(QLatin1String(key));
            return false;
        }
        // Growth leaves up to half the list unused; a large copy keeps it for good.
        if (squeeze && out.capacity() - out.size() > 64)
            out.squeeze();
        return true;
    }

    template <typename T>
    bool reserveFor(od::array &array, const char *key, QList<T> &out)
    {
        size_t count = 0;
        if (const auto code = array.count_elements().get(count))
            return failParse(key, code);
        out.reserve(qsizetype(count));
        return true;
    }

    // The document's tracks list is empty and sits at the offset where the
    // tracks taken out for the parts were.
    bool checkTracksTakenOut(od::value &value, const char *key)
    {
        if (m_haveTracks)
            return failAt(key, "duplicate key");
        m_haveTracks = true;
        const std::string_view token = value.raw_json_token();
        od::array array;
        size_t count = 0;
        if (token.data() != m_base + m_tracksTakenOutAt || value.get_array().get(array)
            || array.count_elements().get(count) || count != 0)
            return failAt(key, "not where the parts were taken from");
        return true;
    }

    // Iterates an object's fields, handing each known key's value to onField(index, value).
    template <size_t N, typename OnField>
    bool forEachField(od::value &value, const std::array<std::string_view, N> &names, OnField onField)
    {
        od::object object;
        if (const auto code = value.get_object().get(object))
            return fail({}, code == simdjson::INCORRECT_TYPE ? QStringLiteral("expected an object")
                                                             : QString::fromUtf8(simdjson::error_message(code)));
        int hint = 0;
        for (auto field : object) {
            od::field current;
            if (const auto code = std::move(field).get(current))
                return fail({}, QString::fromUtf8(simdjson::error_message(code)));
            // Raw bytes first; a key written with escapes is unescaped and tried again.
            const od::raw_json_string raw = current.key();
            const char *rawBytes = raw.raw();
            int index = fieldIndex(names, hint, [rawBytes](std::string_view name) {
                // Short keys: a byte loop beats a memcmp call. The padding keeps rawBytes[size] readable.
                for (size_t i = 0; i < name.size(); ++i) {
                    if (rawBytes[i] != name[i])
                        return false;
                }
                return rawBytes[name.size()] == '"';
            });
            if (index < 0) {
                std::string_view key;
                if (const auto code = current.unescaped_key().get(key))
                    return fail({}, QString::fromUtf8(simdjson::error_message(code)));
                index = fieldIndex(names, hint, [key](std::string_view name) { return name == key; });
            }
            if (index >= 0 && !onField(index, current.value()))
                return false;
        }
        return true;
    }

    // A track field by its declared type, presence and text keeping.
    static constexpr Share shareOf(TrackFields::Text text)
    {
        switch (text) {
        case TrackFields::Text::track:
            return Share::track;
        case TrackFields::Text::shared:
            return Share::yes;
        default:
            return Share::no;
        }
    }
    template <TrackFields::Text text>
    bool readValue(od::value &v, const char *k, QString &out)
    {
        return readText(v, k, out, shareOf(text));
    }
    template <TrackFields::Text text>
    bool readValue(od::value &v, const char *k, int &out)
    {
        return readInt(v, k, out);
    }
    template <TrackFields::Text text>
    bool readValue(od::value &v, const char *k, double &out)
    {
        return readDouble(v, k, out);
    }
    template <TrackFields::Text text>
    bool readValue(od::value &v, const char *k, bool &out)
    {
        return readBool(v, k, out);
    }
    template <TrackFields::Text text>
    bool readValue(od::value &v, const char *k, QList<QString> &out)
    {
        return readTextList(v, k, out, shareOf(text));
    }
    template <TrackFields::Text text>
    bool readValue(od::value &v, const char *k, QList<RBCue> &out)
    {
        return readRecords(v, k, out, &Decoder::decodeCue);
    }
    template <TrackFields::Presence presence, TrackFields::Text text, typename T>
    bool readField(od::value &v, const char *key, T &out)
    {
        const auto reader = [this](od::value &value, const char *k, auto &into) {
            return readValue<text>(value, k, into);
        };
        if constexpr (presence == TrackFields::Presence::required)
            return readRequired(v, key, out, reader);
        else if constexpr (presence == TrackFields::Presence::defaulted)
            return readDefaulted(v, key, out, reader);
        else
            return readOptional(v, key, out, reader);
    }

    bool decodeCue(od::value &value, RBCue &cue);
    bool decodeTrack(od::value &value, Track &track);
    bool decodeTag(od::value &value, TagDef &tag);
    bool decodeCategory(od::value &value, TagCategory &category);
    bool decodeColor(od::value &value, RBColor &color);
    bool decodePlaylist(od::value &value, RBPlaylist &playlist);
    bool decodeSnapshot(od::value &value, Snapshot &snapshot);

    // Fails with "missing required key" for the first required field not seen.
    bool requireSeen(quint32 seen, quint32 required, const std::string_view *names)
    {
        const quint32 missing = required & ~seen;
        if (!missing)
            return true;
        const int index = std::countr_zero(missing);
        return fail(QString::fromUtf8(names[size_t(index)].data(), qsizetype(names[size_t(index)].size())),
                    QStringLiteral("missing required key"));
    }

    bool readTextAt(od::value &v, const char *k, QString &out) { return readText(v, k, out, Share::no); }
    bool readTrackTextAt(od::value &v, const char *k, QString &out) { return readText(v, k, out, Share::track); }
    bool readSharedAt(od::value &v, const char *k, QString &out) { return readText(v, k, out, Share::yes); }
    bool readIntAt(od::value &v, const char *k, int &out) { return readInt(v, k, out); }
    bool readSharedListAt(od::value &v, const char *k, QList<QString> &out)
    {
        return readTextList(v, k, out, Share::yes);
    }
    bool readListAt(od::value &v, const char *k, QList<QString> &out) { return readTextList(v, k, out, Share::no); }

    simdjson::padded_string m_copy; // the bytes, when the caller's leave no room to read ahead
    od::parser m_parser;
    Interner m_interner;
    DecodeError m_error;
    PendingTexts *m_pending = nullptr;
    std::string_view m_input;            // the list of tracks being read
    std::ptrdiff_t m_inputToStable = 0;  // from a byte of m_input to the same byte in bytes that stay
    std::deque<std::string> m_unescaped; // pending texts with escapes; a deque never moves its elements
    // The own texts of the track being read, packed once it is read whole.
    struct TrackText {
        QString *dest;
        std::string_view text; // in the bytes or the parser's buffer, both valid while the track is read
    };
    std::vector<TrackText> m_trackTexts;
    bool m_packing = false;
    // Converts as QString::fromUtf8() does, a leading byte order mark dropped, into a given buffer.
    QStringDecoder m_utf8{QStringDecoder::Utf8, QStringDecoder::Flag::Stateless};
    static constexpr size_t noOffset = std::numeric_limits<size_t>::max();
    size_t m_tracksTakenOutAt = noOffset;
    const char *m_base = nullptr; // the bytes being read
    bool m_haveTracks = false;
};

#define READER(method) [this](od::value &v, const char *k, auto &out) { return method(v, k, out); }

constexpr std::array<std::string_view, 6> cueFields{"kind",    "inMsec",    "outMsec", "colorTableIndex",
                                                    "comment", "activeLoop"};

bool Decoder::decodeCue(od::value &value, RBCue &cue)
{
    quint32 seen = 0;
    const bool ok = forEachField(value, cueFields, [&](int index, od::value &v) {
        const char *key = cueFields[size_t(index)].data();
        if (m_pending && (seen & (1u << index)))
            return failAt(key, "duplicate key"); // the first read may still be pending
        seen |= 1u << index;
        switch (index) {
        case 0:
            return readRequired(v, key, cue.kind, READER(readInt));
        case 1:
            return readDefaulted(v, key, cue.inMsec, READER(readInt));
        case 2: {
            bool null = false;
            if (!isNull(v, key, null))
                return false;
            if (null) {
                cue.outMsec = RBCue{}.outMsec;
                return true;
            }
            return readInt(v, key, cue.outMsec);
        }
        case 3:
            return readOptional(v, key, cue.colorTableIndex, READER(readInt));
        case 4:
            return readOptional(v, key, cue.comment, READER(readSharedAt));
        case 5:
            return readDefaulted(v, key, cue.activeLoop, READER(readBool));
        }
        return true;
    });
    return ok && requireSeen(seen, 0b1, cueFields.data());
}

constexpr auto trackFields = [] {
    std::array<std::string_view, TrackFields::count> names{};
    for (size_t i = 0; i < TrackFields::count; ++i)
        names[i] = TrackFields::all[i].key;
    return names;
}();
static_assert(TrackFields::count <= 32, "the seen fields are bits of a quint32");

constexpr quint32 requiredTrackFields = [] {
    quint32 mask = 0;
    for (size_t i = 0; i < TrackFields::count; ++i) {
        if (TrackFields::all[i].presence == TrackFields::Presence::required)
            mask |= 1u << i;
    }
    return mask;
}();

bool Decoder::decodeTrack(od::value &value, Track &t)
{
    quint32 seen = 0;
    m_trackTexts.clear();
    m_packing = true;
    const bool ok = forEachField(value, trackFields, [&](int index, od::value &v) {
        const char *key = trackFields[size_t(index)].data();
        if (seen & (1u << index)) {
            if (m_pending)
                return failAt(key, "duplicate key"); // the first read may still be pending
            // A later value may empty an optional that a recorded text points into.
            flushTrackTexts();
        }
        seen |= 1u << index;
        switch (TrackFields::Field(index)) {
#define TAVRIN_TRACK_FIELD_CASE(name, type, presence, text)                                                            \
    case TrackFields::Field::name:                                                                                     \
        return readField<TrackFields::Presence::presence, TrackFields::Text::text>(v, key, t.name);
            TAVRIN_TRACK_FIELDS(TAVRIN_TRACK_FIELD_CASE)
#undef TAVRIN_TRACK_FIELD_CASE
        }
        return true;
    });
    if (!ok || !requireSeen(seen, requiredTrackFields, trackFields.data())) {
        m_packing = false;
        m_trackTexts.clear();
        return false;
    }
    packTrackTexts();
    if (!m_pending) // otherwise once the shared texts are in
        t.normalize();
    return true;
}

constexpr std::array<std::string_view, 3> tagFields{"id", "name", "seq"};

bool Decoder::decodeTag(od::value &value, TagDef &tag)
{
    quint32 seen = 0;
    const bool ok = forEachField(value, tagFields, [&](int index, od::value &v) {
        seen |= 1u << index;
        const char *key = tagFields[size_t(index)].data();
        switch (index) {
        case 0:
            return readRequired(v, key, tag.id, READER(readSharedAt));
        case 1:
            return readRequired(v, key, tag.name, READER(readSharedAt));
        case 2:
            return readRequired(v, key, tag.seq, READER(readInt));
        }
        return true;
    });
    return ok && requireSeen(seen, 0b111, tagFields.data());
}

constexpr std::array<std::string_view, 4> categoryFields{"id", "name", "seq", "tags"};

bool Decoder::decodeCategory(od::value &value, TagCategory &category)
{
    quint32 seen = 0;
    const bool ok = forEachField(value, categoryFields, [&](int index, od::value &v) {
        seen |= 1u << index;
        const char *key = categoryFields[size_t(index)].data();
        switch (index) {
        case 0:
            return readRequired(v, key, category.id, READER(readSharedAt));
        case 1:
            return readRequired(v, key, category.name, READER(readSharedAt));
        case 2:
            return readRequired(v, key, category.seq, READER(readInt));
        case 3:
            return readRequired(v, key, category.tags, [this](od::value &tv, const char *k, QList<TagDef> &out) {
                return readRecords(tv, k, out, &Decoder::decodeTag);
            });
        }
        return true;
    });
    return ok && requireSeen(seen, 0b1111, categoryFields.data());
}

constexpr std::array<std::string_view, 2> colorFields{"id", "name"};

bool Decoder::decodeColor(od::value &value, RBColor &color)
{
    quint32 seen = 0;
    const bool ok = forEachField(value, colorFields, [&](int index, od::value &v) {
        seen |= 1u << index;
        const char *key = colorFields[size_t(index)].data();
        return index == 0 ? readRequired(v, key, color.id, READER(readSharedAt))
                          : readRequired(v, key, color.name, READER(readSharedAt));
    });
    return ok && requireSeen(seen, 0b11, colorFields.data());
}

constexpr std::array<std::string_view, 7> playlistFields{"id",  "name",     "parentID",        "kind",
                                                         "seq", "trackIDs", "referencedTagIDs"};

bool Decoder::decodePlaylist(od::value &value, RBPlaylist &playlist)
{
    quint32 seen = 0;
    const bool ok = forEachField(value, playlistFields, [&](int index, od::value &v) {
        seen |= 1u << index;
        const char *key = playlistFields[size_t(index)].data();
        switch (index) {
        case 0:
            return readRequired(v, key, playlist.id, READER(readTextAt));
        case 1:
            return readRequired(v, key, playlist.name, READER(readTextAt));
        case 2:
            return readRequired(v, key, playlist.parentID, READER(readSharedAt));
        case 3: {
            QString kind;
            if (!readRequired(v, key, kind, READER(readSharedAt)))
                return false;
            const auto parsed = RBPlaylist::kindFromText(kind);
            if (!parsed)
                return fail(QStringLiteral("kind"), QStringLiteral("unknown playlist kind \"%1\"").arg(kind));
            playlist.kind = *parsed;
            return true;
        }
        case 4:
            return readOptional(v, key, playlist.seq, READER(readInt));
        case 5:
            return readRequired(v, key, playlist.trackIDs, READER(readListAt));
        case 6:
            return readOptional(v, key, playlist.referencedTagIDs, READER(readSharedListAt));
        }
        return true;
    });
    return ok && requireSeen(seen, 0b101111, playlistFields.data());
}

constexpr std::array<std::string_view, 10> snapshotFields{
    "schemaVersion", "generatedAt", "dbPath", "dbVersion", "supportedDbVersion",
    "localUsn",      "categories",  "colors", "tracks",    "playlists"};

bool Decoder::decodeSnapshot(od::value &value, Snapshot &s)
{
    quint32 seen = 0;
    const bool ok = forEachField(value, snapshotFields, [&](int index, od::value &v) {
        seen |= 1u << index;
        const char *key = snapshotFields[size_t(index)].data();
        switch (index) {
        case 0:
            return readRequired(v, key, s.schemaVersion, READER(readInt));
        case 1:
            return readRequired(v, key, s.generatedAt, READER(readTextAt));
        case 2:
            return readRequired(v, key, s.dbPath, READER(readTextAt));
        case 3:
            return readDefaulted(v, key, s.dbVersion, READER(readTextAt));
        case 4:
            return readOptional(v, key, s.supportedDbVersion, READER(readTextAt));
        case 5:
            return readRequired(v, key, s.localUsn, READER(readInt64));
        case 6:
            return readRequired(v, key, s.categories, [this](od::value &lv, const char *k, QList<TagCategory> &out) {
                return readRecords(lv, k, out, &Decoder::decodeCategory);
            });
        case 7:
            return readRequired(v, key, s.colors, [this](od::value &lv, const char *k, QList<RBColor> &out) {
                return readRecords(lv, k, out, &Decoder::decodeColor);
            });
        case 8:
            if (m_tracksTakenOutAt != noOffset)
                return checkTracksTakenOut(v, key);
            return readRequired(v, key, s.tracks, [this](od::value &lv, const char *k, QList<Track> &out) {
                return readRecords(lv, k, out, &Decoder::decodeTrack, true);
            });
        case 9:
            return readRequired(v, key, s.playlists, [this](od::value &lv, const char *k, QList<RBPlaylist> &out) {
                return readRecords(lv, k, out, &Decoder::decodePlaylist);
            });
        }
        return true;
    });
    return ok && requireSeen(seen, 0b1111100111, snapshotFields.data());
}

#undef READER

Decoded<Snapshot> Decoder::run(const QByteArray &json)
{
    // simdjson reads up to SIMDJSON_PADDING bytes past the end.
    simdjson::padded_string_view view;
    if (size_t(json.capacity()) >= size_t(json.size()) + simdjson::SIMDJSON_PADDING) {
        view = simdjson::padded_string_view(json.constData(), size_t(json.size()), size_t(json.capacity()));
    } else {
        m_copy = simdjson::padded_string(json.constData(), size_t(json.size()));
        view = simdjson::padded_string_view(m_copy);
    }

    m_base = view.data();
    od::document document;
    if (const auto code = m_parser.iterate(view).get(document))
        return std::unexpected(DecodeError{{}, QString::fromUtf8(simdjson::error_message(code))});
    od::value root;
    if (const auto code = document.get_value().get(root))
        return std::unexpected(DecodeError{{}, QString::fromUtf8(simdjson::error_message(code))});
    Snapshot snapshot;
    if (!decodeSnapshot(root, snapshot))
        return std::unexpected(m_error);
    // Anything after the root object is damage, not slack.
    const char *location = nullptr;
    if (document.current_location().get(location) != simdjson::OUT_OF_BOUNDS)
        return std::unexpected(DecodeError{{}, QStringLiteral("unexpected content after the working copy")});
    return snapshot;
}

bool Decoder::countTracks(simdjson::padded_string_view json, size_t &count)
{
    od::document document;
    od::array array;
    return !m_parser.iterate(json).get(document) && !document.get_array().get(array)
           && !array.count_elements().get(count);
}

bool Decoder::decodeTracks(simdjson::padded_string_view json, const char *stable, Track *tracks, size_t count,
                           PendingTexts &pending)
{
    m_pending = &pending;
    m_input = std::string_view(json.data(), json.size());
    m_inputToStable = stable - json.data();
    od::document document;
    od::array array;
    if (m_parser.iterate(json).get(document) || document.get_array().get(array))
        return false;
    size_t read = 0;
    for (auto element : array) {
        od::value item;
        if (read == count || element.get(item) || !decodeTrack(item, tracks[read++]))
            return false;
    }
    const char *location = nullptr;
    return read == count && document.current_location().get(location) == simdjson::OUT_OF_BOUNDS;
}

// Large copies: the tracks list is cut at commas between two of its objects
// into chunks, read by a few threads a chunk at a time, while another thread
// decodes the rest of the document with an empty list in its place. A parser's
// index of a text takes four bytes for each of its tokens, so small chunks keep
// the decode's memory near that of the bytes and the records. Nothing is read
// serially but the cut points. A chunk that decodes as a list of records
// starts and ends outside any text, so the comma after it separates two
// elements of the tracks list itself, and the next chunk starts outside any
// text too: when every chunk and the rest decode, the records are those of the
// whole document. Any failure gives up, and the caller decodes in one pass,
// which names the first bad element in file order with the usual message.
constexpr qsizetype partsFromBytes = 2 * 1024 * 1024;
constexpr size_t bytesPerChunk = 512 * 1024;
constexpr int maxThreads = 8;

// Runs fn(0..count) at once; a thread that cannot be started runs on the caller's.
template <typename Fn>
void onThreads(int count, Fn fn)
{
    std::vector<std::thread> threads;
    threads.reserve(size_t(count));
    std::vector<int> notStarted;
    for (int i = 1; i < count; ++i) {
        try {
            threads.emplace_back([fn, i] {
                ThreadPools::nameCurrentThread(ThreadPools::Names::decode);
                fn(i);
            });
        } catch (const std::system_error &) {
            notStarted.push_back(i);
        }
    }
    fn(0);
    for (const int i : notStarted)
        fn(i);
    for (std::thread &thread : threads)
        thread.join();
}

// The comma after the first object that ends at or after `from` and is
// followed by another object starting with its id, as tracks do (cues, say,
// do not), before `end`; npos when there is none.
size_t commaBetweenObjects(std::string_view doc, size_t from, size_t end)
{
    constexpr std::string_view idKey = "\"id\"";
    for (size_t at = doc.find('}', from); at != std::string_view::npos && at + 1 < end; at = doc.find('}', at + 1)) {
        size_t next = at + 1;
        while (next < end && (doc[next] == ' ' || doc[next] == '\n' || doc[next] == '\r' || doc[next] == '\t'))
            ++next;
        if (next >= end || doc[next] != ',')
            continue;
        const size_t comma = next;
        ++next;
        while (next < end && (doc[next] == ' ' || doc[next] == '\n' || doc[next] == '\r' || doc[next] == '\t'))
            ++next;
        if (next < end && doc[next] == '{' && doc.substr(next + 1, idKey.size()) == idKey)
            return comma;
    }
    return std::string_view::npos;
}

// With `writable`, the bytes are json's own to change: each chunk is read in
// place, between brackets written over the comma and the white space that
// follow the chunk before it. Otherwise each thread copies the chunk it reads,
// bracketed, into a buffer of its own; the texts it leaves pending point into
// json's bytes, which stay.
std::optional<Snapshot> decodeInParts(const QByteArray &json, int threadCount, char *writable)
{
    const std::string_view doc(json.constData(), size_t(json.size()));
    // Where the writer puts the list; a document laid out otherwise takes the one-pass way.
    constexpr std::string_view opener = "\"tracks\":[";
    constexpr std::string_view closer = "],\"playlists\":";
    const size_t open = doc.find(opener);
    if (open == std::string_view::npos)
        return std::nullopt;
    const size_t first = open + opener.size();
    const size_t end = doc.rfind(closer);
    if (end == std::string_view::npos || end < first)
        return std::nullopt;

    // Chunks of about equal size, each ending before a comma between two objects.
    struct Chunk {
        Chunk(size_t from, size_t to) : from(from), to(to) {}
        size_t from, to; // the elements, in doc
        size_t count = 0;
        qsizetype offset = 0; // of its first record in the list
    };
    std::vector<Chunk> chunks;
    const size_t wantedChunks = std::max<size_t>(1, (end - first) / bytesPerChunk);
    size_t begin = first;
    for (size_t c = 1; c < wantedChunks; ++c) {
        const size_t target = std::max(begin, first + (end - first) * c / wantedChunks);
        const size_t comma = commaBetweenObjects(doc, target, end);
        if (comma == std::string_view::npos)
            break;
        chunks.emplace_back(begin, comma);
        begin = comma + 1;
    }
    // Reading in place needs white space after each comma to hold a bracket.
    const auto isSpace = [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; };
    const bool inPlace = writable && json.capacity() - json.size() >= qsizetype(simdjson::SIMDJSON_PADDING)
                         && std::all_of(chunks.begin() + (chunks.empty() ? 0 : 1), chunks.end(),
                                        [&](const Chunk &chunk) { return isSpace(doc[chunk.from]); });
    chunks.emplace_back(begin, end);
    const int parts = int(std::min(size_t(threadCount), chunks.size()));

    // The rest of the document with an empty tracks list, decoded beside the chunks.
    QByteArray rest;
    rest.reserve(qsizetype(first + (doc.size() - end) + simdjson::SIMDJSON_PADDING));
    rest.append(json.constData(), qsizetype(first));
    rest.append(json.constData() + end, qsizetype(doc.size() - end));
    auto main = std::make_unique<Decoder>();
    main->tracksTakenOutAt(first - 1);
    // The bytes go back as they were unless the chunks decode: the one-pass
    // way then reads them.
    struct Restore {
        char *bytes = nullptr;
        std::vector<std::pair<size_t, char>> spaces; // after each comma written over
        ~Restore()
        {
            if (!bytes)
                return;
            for (const auto &[at, space] : spaces) {
                bytes[at - 1] = ',';
                bytes[at] = space;
            }
        }
    } restore;
    if (inPlace) {
        restore.bytes = writable;
        for (size_t c = 1; c < chunks.size(); ++c) {
            restore.spaces.emplace_back(chunks[c].from, writable[chunks[c].from]);
            writable[chunks[c].from - 1] = ']';
            writable[chunks[c].from] = '[';
            ++chunks[c].from;
        }
    }
    std::optional<Decoded<Snapshot>> decoded;

    // Each part reads a run of neighbouring chunks.
    struct Part {
        std::unique_ptr<Decoder> decoder = std::make_unique<Decoder>();
        PendingTexts pending;
        size_t firstChunk = 0, endChunk = 0;
        simdjson::padded_string buffer; // a chunk's copy, when not read in place
        bool ok = true;
        explicit Part(size_t shards) : pending(shards) {}
    };
    // A chunk as a list of its own: in place, between its brackets with what
    // follows as its padding, or copied into the part's buffer.
    const auto viewOf = [&](const Chunk &chunk, Part &part) -> std::optional<simdjson::padded_string_view> {
        const size_t size = chunk.to - chunk.from;
        if (inPlace)
            return simdjson::padded_string_view(doc.data() + chunk.from - 1, size + 2,
                                                size_t(json.capacity()) - (chunk.from - 1));
        if (part.buffer.size() < size + 2) {
            part.buffer = simdjson::padded_string(size + 2);
            if (!part.buffer.data())
                return std::nullopt;
        }
        char *const bytes = part.buffer.data();
        bytes[0] = '[';
        std::memcpy(bytes + 1, doc.data() + chunk.from, size);
        bytes[size + 1] = ']';
        return simdjson::padded_string_view(bytes, size + 2, part.buffer.size() + simdjson::SIMDJSON_PADDING);
    };
    std::vector<std::unique_ptr<Part>> work;
    for (int p = 0; p < parts; ++p) {
        work.push_back(std::make_unique<Part>(size_t(parts)));
        work.back()->firstChunk = chunks.size() * size_t(p) / size_t(parts);
        work.back()->endChunk = chunks.size() * size_t(p + 1) / size_t(parts);
    }
    // First the tracks of each chunk are counted, so that all are then decoded
    // straight into their place in the one list: no second array of every record.
    onThreads(parts, [&](int p) {
        Part &part = *work[size_t(p)];
        for (size_t c = part.firstChunk; part.ok && c < part.endChunk; ++c) {
            const auto view = viewOf(chunks[c], part);
            part.ok = view && part.decoder->countTracks(*view, chunks[c].count);
        }
    });
    qsizetype total = 0;
    for (const auto &part : work) {
        if (!part->ok)
            return std::nullopt;
    }
    for (Chunk &chunk : chunks) {
        chunk.offset = total;
        total += qsizetype(chunk.count);
    }
    QArrayDataPointer<Track> tracks(QTypedArrayData<Track>::allocate(total));
    if (total > 0 && !tracks.data())
        return std::nullopt;
    Track *const records = tracks.data();
    onThreads(parts + 1, [&](int p) {
        if (p == parts) {
            decoded = main->run(rest);
            return;
        }
        Part &part = *work[size_t(p)];
        // Every record is made before any is read, so the list can always be released whole.
        for (size_t c = part.firstChunk; c < part.endChunk; ++c) {
            for (size_t i = 0; i < chunks[c].count; ++i)
                new (records + chunks[c].offset + qsizetype(i)) Track();
        }
        for (size_t c = part.firstChunk; part.ok && c < part.endChunk; ++c) {
            const auto view = viewOf(chunks[c], part);
            // The bracket before the elements stands for the byte before them in the caller's bytes.
            part.ok = view
                      && part.decoder->decodeTracks(*view, doc.data() + chunks[c].from - 1, records + chunks[c].offset,
                                                    chunks[c].count, part.pending);
        }
    });
    tracks.size = total;
    if (!decoded || !*decoded)
        return std::nullopt;
    for (const auto &part : work) {
        if (!part->ok)
            return std::nullopt;
    }
    Snapshot snapshot = std::move(**decoded);

    // Each thread looks up the shared texts of one hash range in a table of
    // its own, so no table or reference count is touched by two threads;
    // texts of the other lists come first.
    std::vector<Interner> tables(static_cast<size_t>(parts));
    onThreads(parts, [&](int shard) {
        Interner &table = tables[size_t(shard)];
        main->interner().forEach([&](std::string_view text, quint64 hash, const QString &value) {
            if (PendingTexts::shardOf(hash, size_t(parts)) == size_t(shard))
                table.seed(text, hash, value);
        });
        for (const auto &part : work) {
            for (PendingText &pending : part->pending.byShard[size_t(shard)])
                pending.entry = table.indexOf(std::string_view(pending.data, pending.size), pending.hash);
        }
    });

    // Then each part fills in its records and gives them their stored form;
    // the parsers' buffers are no longer needed and go meanwhile.
    onThreads(parts + 1, [&](int p) {
        if (p == parts) {
            main.reset();
            return;
        }
        Part &part = *work[size_t(p)];
        part.decoder.reset();
        part.buffer = simdjson::padded_string();
        for (size_t shard = 0; shard < tables.size(); ++shard) {
            for (const PendingText &pending : part.pending.byShard[shard])
                *pending.dest = tables[shard].at(pending.entry);
            std::vector<PendingText>().swap(part.pending.byShard[shard]);
        }
        for (size_t c = part.firstChunk; c < part.endChunk; ++c) {
            for (size_t i = 0; i < chunks[c].count; ++i)
                records[chunks[c].offset + qsizetype(i)].normalize();
        }
    });
    snapshot.tracks = QList<Track>(std::move(tracks));
    restore.bytes = nullptr; // released by the caller unread
    return snapshot;
}

} // namespace

Decoded<Snapshot> Snapshot::decode(const QByteArray &json)
{
    // The cores this process may run on, not all of the machine's.
    const int threads = std::min(maxThreads, QThread::idealThreadCount());
    if (json.size() >= partsFromBytes && threads > 1) {
        if (auto snapshot = decodeInParts(json, threads, nullptr))
            return *std::move(snapshot);
    }
    Decoder decoder;
    return decoder.run(json);
}

Decoded<Snapshot> Snapshot::decode(QByteArray &&json)
{
    QByteArray bytes = std::move(json);
    const int threads = std::min(maxThreads, QThread::idealThreadCount());
    if (bytes.size() >= partsFromBytes && threads > 1) {
        char *writable = bytes.data(); // our own copy, should another hold the bytes too
        if (auto snapshot = decodeInParts(bytes, threads, writable))
            return *std::move(snapshot);
    }
    Decoder decoder;
    return decoder.run(bytes);
}
