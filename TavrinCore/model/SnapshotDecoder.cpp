// Decoding of the working copy's bytes with simdjson's On-Demand API straight
// into the records. The rules for defaults and stored forms are the records'
// own (field initialisers and Track::normalize()); this file only reads.

#include "Snapshot.h"

#include <simdjson.h>

#include <QString>

#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

namespace od = simdjson::ondemand;
using simdjson::error_code;

// Equal texts of one decode share one QString buffer. Keys point into the
// parser's string buffer, which lives as long as the document.
class Interner {
public:
    Interner() : m_slots(4096), m_mask(4095) { m_values.reserve(2048); }

    QString get(std::string_view text)
    {
        const quint64 hash = hashOf(text);
        for (size_t i = size_t(hash) & m_mask;; i = (i + 1) & m_mask) {
            Slot &slot = m_slots[i];
            if (slot.index == 0) {
                m_values.append(QString::fromUtf8(text.data(), qsizetype(text.size())));
                slot.hash = hash;
                slot.size = quint32(text.size());
                slot.index = quint32(m_values.size());
                if (text.size() <= sizeof(slot.bytes))
                    std::memcpy(slot.bytes, text.data(), text.size());
                else
                    slot.data = text.data();
                const QString shared = m_values.constLast();
                if (size_t(m_values.size()) * 2 > m_slots.size())
                    grow();
                return shared;
            }
            if (slot.hash == hash && slot.size == text.size() && slot.equals(text))
                return m_values.at(slot.index - 1);
        }
    }

private:
    // Short texts are kept in the slot itself so a lookup stays in one cache line.
    struct Slot {
        quint64 hash = 0;
        quint32 size = 0;
        quint32 index = 0;  // 1-based into m_values; 0: free
        union {
            char bytes[16];
            const char *data;
        };

        bool equals(std::string_view text) const
        {
            return std::memcmp(text.size() <= sizeof(bytes) ? bytes : data, text.data(), text.size()) == 0;
        }
    };

    // FNV-1a over the bytes; the texts are short.
    static quint64 hashOf(std::string_view text)
    {
        quint64 hash = 14695981039346656037ULL;
        for (const char c : text)
            hash = (hash ^ quint8(c)) * 1099511628211ULL;
        return hash ^ (hash >> 29);
    }

    void grow()
    {
        std::vector<Slot> old(m_slots.size() * 2);
        old.swap(m_slots);
        m_mask = m_slots.size() - 1;
        for (const Slot &slot : old) {
            if (slot.index == 0)
                continue;
            size_t i = size_t(slot.hash) & m_mask;
            while (m_slots[i].index != 0)
                i = (i + 1) & m_mask;
            m_slots[i] = slot;
        }
    }

    std::vector<Slot> m_slots;
    size_t m_mask;
    QList<QString> m_values;
};

enum class Share { no, yes };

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

class Decoder {
public:
    Decoded<Snapshot> run(const QByteArray &json);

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

    bool readText(od::value &value, const char *key, QString &out, Share share)
    {
        std::string_view text;
        if (const auto code = value.get_string().get(text))
            return code == simdjson::INCORRECT_TYPE ? failAt(key, "expected text") : failParse(key, code);
        out = share == Share::yes ? m_interner.get(text) : QString::fromUtf8(text.data(), qsizetype(text.size()));
        return true;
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
        qsizetype index = 0;
        for (auto element : array) {
            od::value item;
            std::string_view text;
            if (auto code = element.get(item); code || (code = item.get_string().get(text))) {
                const QString path = QLatin1String(key) + QStringLiteral("[%1]").arg(index);
                return fail(path, code == simdjson::INCORRECT_TYPE ? QStringLiteral("expected text")
                                                                     : QString::fromUtf8(simdjson::error_message(code)));
            }
            out.append(share == Share::yes ? m_interner.get(text)
                                           : QString::fromUtf8(text.data(), qsizetype(text.size())));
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
        T read{};
        if (!reader(value, key, read))
            return false;
        out = std::move(read);
        return true;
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
    bool readSharedAt(od::value &v, const char *k, QString &out) { return readText(v, k, out, Share::yes); }
    bool readIntAt(od::value &v, const char *k, int &out) { return readInt(v, k, out); }
    bool readSharedListAt(od::value &v, const char *k, QList<QString> &out) { return readTextList(v, k, out, Share::yes); }
    bool readListAt(od::value &v, const char *k, QList<QString> &out) { return readTextList(v, k, out, Share::no); }

    od::parser m_parser;
    Interner m_interner;
    DecodeError m_error;
};

#define READER(method) [this](od::value &v, const char *k, auto &out) { return method(v, k, out); }

constexpr std::array<std::string_view, 6> cueFields{"kind", "inMsec", "outMsec", "colorTableIndex", "comment",
                                                    "activeLoop"};

bool Decoder::decodeCue(od::value &value, RBCue &cue)
{
    quint32 seen = 0;
    const bool ok = forEachField(value, cueFields, [&](int index, od::value &v) {
        seen |= 1u << index;
        const char *key = cueFields[size_t(index)].data();
        switch (index) {
        case 0: return readRequired(v, key, cue.kind, READER(readInt));
        case 1: return readDefaulted(v, key, cue.inMsec, READER(readInt)) ;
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
        case 3: return readOptional(v, key, cue.colorTableIndex, READER(readInt));
        case 4: return readOptional(v, key, cue.comment, READER(readSharedAt));
        case 5: return readDefaulted(v, key, cue.activeLoop, READER(readBool));
        }
        return true;
    });
    return ok && requireSeen(seen, 0b1, cueFields.data());
}

constexpr std::array<std::string_view, 27> trackFields{
    "id",       "title",        "artist",    "artistID",      "genre",   "genreID",  "album",
    "bpm",      "rating",       "colorID",   "comment",       "key",     "location", "artworkPath",
    "dateAdded", "playCount",   "lengthSeconds", "tagIDs",    "anlzDat", "cues",     "uuid",
    "fileType", "hasLocalFile", "label",     "year",          "albumID", "isrc"};

bool Decoder::decodeTrack(od::value &value, Track &t)
{
    quint32 seen = 0;
    const bool ok = forEachField(value, trackFields, [&](int index, od::value &v) {
        seen |= 1u << index;
        const char *key = trackFields[size_t(index)].data();
        switch (index) {
        case 0: return readRequired(v, key, t.id, READER(readTextAt));
        case 1: return readDefaulted(v, key, t.title, READER(readTextAt));
        case 2: return readOptional(v, key, t.artist, READER(readSharedAt));
        case 3: return readOptional(v, key, t.artistID, READER(readSharedAt));
        case 4: return readOptional(v, key, t.genre, READER(readSharedAt));
        case 5: return readOptional(v, key, t.genreID, READER(readSharedAt));
        case 6: return readOptional(v, key, t.album, READER(readSharedAt));
        case 7: return readDefaulted(v, key, t.bpm, READER(readDouble));
        case 8: return readDefaulted(v, key, t.rating, READER(readInt));
        case 9: return readOptional(v, key, t.colorID, READER(readSharedAt));
        case 10: return readOptional(v, key, t.comment, READER(readTextAt));
        case 11: return readOptional(v, key, t.key, READER(readSharedAt));
        case 12: return readDefaulted(v, key, t.location, READER(readTextAt));
        case 13: return readOptional(v, key, t.artworkPath, READER(readTextAt));
        case 14: return readOptional(v, key, t.dateAdded, READER(readSharedAt));
        case 15: return readDefaulted(v, key, t.playCount, READER(readInt));
        case 16: return readOptional(v, key, t.lengthSeconds, READER(readInt));
        case 17: return readDefaulted(v, key, t.tagIDs, READER(readSharedListAt));
        case 18: return readOptional(v, key, t.anlzDat, READER(readTextAt));
        case 19: return readOptional(v, key, t.cues, [this](od::value &cv, const char *k, QList<RBCue> &out) {
            return readRecords(cv, k, out, &Decoder::decodeCue);
        });
        case 20: return readOptional(v, key, t.uuid, READER(readTextAt));
        case 21: return readOptional(v, key, t.fileType, READER(readInt));
        case 22: return readOptional(v, key, t.hasLocalFile, READER(readBool));
        case 23: return readOptional(v, key, t.label, READER(readSharedAt));
        case 24: return readOptional(v, key, t.year, READER(readInt));
        case 25: return readOptional(v, key, t.albumID, READER(readSharedAt));
        case 26: return readOptional(v, key, t.isrc, READER(readTextAt));
        }
        return true;
    });
    if (!ok || !requireSeen(seen, 0b1, trackFields.data()))
        return false;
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
        case 0: return readRequired(v, key, tag.id, READER(readSharedAt));
        case 1: return readRequired(v, key, tag.name, READER(readSharedAt));
        case 2: return readRequired(v, key, tag.seq, READER(readInt));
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
        case 0: return readRequired(v, key, category.id, READER(readSharedAt));
        case 1: return readRequired(v, key, category.name, READER(readSharedAt));
        case 2: return readRequired(v, key, category.seq, READER(readInt));
        case 3: return readRequired(v, key, category.tags, [this](od::value &tv, const char *k, QList<TagDef> &out) {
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
        case 0: return readRequired(v, key, playlist.id, READER(readTextAt));
        case 1: return readRequired(v, key, playlist.name, READER(readTextAt));
        case 2: return readRequired(v, key, playlist.parentID, READER(readSharedAt));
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
        case 4: return readOptional(v, key, playlist.seq, READER(readInt));
        case 5: return readRequired(v, key, playlist.trackIDs, READER(readListAt));
        case 6: return readOptional(v, key, playlist.referencedTagIDs, READER(readSharedListAt));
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
        case 0: return readRequired(v, key, s.schemaVersion, READER(readInt));
        case 1: return readRequired(v, key, s.generatedAt, READER(readTextAt));
        case 2: return readRequired(v, key, s.dbPath, READER(readTextAt));
        case 3: return readDefaulted(v, key, s.dbVersion, READER(readTextAt));
        case 4: return readOptional(v, key, s.supportedDbVersion, READER(readTextAt));
        case 5: return readRequired(v, key, s.localUsn, READER(readInt64));
        case 6: return readRequired(v, key, s.categories, [this](od::value &lv, const char *k, QList<TagCategory> &out) {
            return readRecords(lv, k, out, &Decoder::decodeCategory);
        });
        case 7: return readRequired(v, key, s.colors, [this](od::value &lv, const char *k, QList<RBColor> &out) {
            return readRecords(lv, k, out, &Decoder::decodeColor);
        });
        case 8: return readRequired(v, key, s.tracks, [this](od::value &lv, const char *k, QList<Track> &out) {
            return readRecords(lv, k, out, &Decoder::decodeTrack, true);
        });
        case 9: return readRequired(v, key, s.playlists, [this](od::value &lv, const char *k, QList<RBPlaylist> &out) {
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
    simdjson::padded_string copy;
    simdjson::padded_string_view view;
    if (size_t(json.capacity()) >= size_t(json.size()) + simdjson::SIMDJSON_PADDING) {
        view = simdjson::padded_string_view(json.constData(), size_t(json.size()), size_t(json.capacity()));
    } else {
        copy = simdjson::padded_string(json.constData(), size_t(json.size()));
        view = simdjson::padded_string_view(copy);
    }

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

} // namespace

Decoded<Snapshot> Snapshot::decode(const QByteArray &json)
{
    Decoder decoder;
    return decoder.run(json);
}
