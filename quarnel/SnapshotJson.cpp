#include "SnapshotJson.h"

#include <charconv>

namespace quarnel {

namespace {

class Out
{
public:
    explicit Out(std::string& s) : m_s(s) {}

    void raw(std::string_view text) { m_s.append(text); }
    void ch(char c) { m_s.push_back(c); }

    void integer(qint64 value)
    {
        char buf[24];
        const auto r = std::to_chars(buf, buf + sizeof buf, value);
        m_s.append(buf, r.ptr);
    }

    void number(double value)
    {
        // Shortest text that reads back as the same double.
        char buf[32];
        const auto r = std::to_chars(buf, buf + sizeof buf, value);
        m_s.append(buf, r.ptr);
    }

    void string(const QString& text)
    {
        m_s.push_back('"');
        const char16_t* p = reinterpret_cast<const char16_t*>(text.constData());
        const char16_t* end = p + text.size();
        while (p < end) {
            char32_t c = *p++;
            if (c < 0x80) {
                switch (c) {
                case '"': m_s.append("\\\""); break;
                case '\\': m_s.append("\\\\"); break;
                case '\n': m_s.append("\\n"); break;
                case '\r': m_s.append("\\r"); break;
                case '\t': m_s.append("\\t"); break;
                case '\b': m_s.append("\\b"); break;
                case '\f': m_s.append("\\f"); break;
                default:
                    if (c < 0x20) {
                        static constexpr char hex[] = "0123456789abcdef";
                        m_s.append("\\u00");
                        m_s.push_back(hex[c >> 4]);
                        m_s.push_back(hex[c & 0xf]);
                    } else {
                        m_s.push_back(char(c));
                    }
                }
                continue;
            }
            if (c >= 0xD800 && c <= 0xDBFF && p < end && *p >= 0xDC00 && *p <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (*p++ - 0xDC00);
            } else if (c >= 0xD800 && c <= 0xDFFF) {
                c = 0xFFFD;  // a lone surrogate is no character
            }
            if (c < 0x800) {
                m_s.push_back(char(0xC0 | (c >> 6)));
                m_s.push_back(char(0x80 | (c & 0x3F)));
            } else if (c < 0x10000) {
                m_s.push_back(char(0xE0 | (c >> 12)));
                m_s.push_back(char(0x80 | ((c >> 6) & 0x3F)));
                m_s.push_back(char(0x80 | (c & 0x3F)));
            } else {
                m_s.push_back(char(0xF0 | (c >> 18)));
                m_s.push_back(char(0x80 | ((c >> 12) & 0x3F)));
                m_s.push_back(char(0x80 | ((c >> 6) & 0x3F)));
                m_s.push_back(char(0x80 | (c & 0x3F)));
            }
        }
        m_s.push_back('"');
    }

    void strings(const QList<QString>& list)
    {
        m_s.push_back('[');
        bool first = true;
        for (const QString& s : list) {
            if (!first)
                m_s.push_back(',');
            first = false;
            string(s);
        }
        m_s.push_back(']');
    }

    // ,"key":
    void key(std::string_view k)
    {
        m_s.push_back(',');
        m_s.push_back('"');
        m_s.append(k);
        m_s.append("\":");
    }

    void text(std::string_view k, const QString& v) { key(k); string(v); }
    void text(std::string_view k, const std::optional<QString>& v)
    {
        if (v)
            text(k, *v);
    }
    void integer(std::string_view k, qint64 v) { key(k); integer(v); }
    void integer(std::string_view k, const std::optional<int>& v)
    {
        if (v)
            integer(k, *v);
    }
    void boolean(std::string_view k, bool v) { key(k); raw(v ? "true" : "false"); }

private:
    std::string& m_s;
};

void cue(Out& o, const RBCue& c)
{
    o.raw("{\"kind\":");
    o.integer(c.kind);
    o.integer("inMsec", c.inMsec);
    o.integer("outMsec", c.outMsec);
    o.integer("colorTableIndex", c.colorTableIndex);
    o.text("comment", c.comment);
    o.boolean("activeLoop", c.activeLoop);
    o.ch('}');
}

void track(Out& o, const Track& t)
{
    o.raw("{\"id\":");
    o.string(t.id);
    o.text("title", t.title);
    o.text("artist", t.artist);
    o.text("artistID", t.artistID);
    o.text("genre", t.genre);
    o.text("genreID", t.genreID);
    o.text("album", t.album);
    o.key("bpm");
    o.number(t.bpm);
    o.integer("rating", t.rating);
    o.text("colorID", t.colorID);
    o.text("comment", t.comment);
    o.text("key", t.key);
    o.text("location", t.location);
    o.text("artworkPath", t.artworkPath);
    o.text("dateAdded", t.dateAdded);
    o.integer("playCount", t.playCount);
    o.integer("lengthSeconds", t.lengthSeconds);
    o.key("tagIDs");
    o.strings(t.tagIDs);
    o.text("anlzDat", t.anlzDat);
    if (t.cues) {
        o.key("cues");
        o.ch('[');
        bool first = true;
        for (const RBCue& c : *t.cues) {
            if (!first)
                o.ch(',');
            first = false;
            cue(o, c);
        }
        o.ch(']');
    }
    o.text("uuid", t.uuid);
    o.integer("fileType", t.fileType);
    if (t.hasLocalFile)
        o.boolean("hasLocalFile", *t.hasLocalFile);
    o.text("label", t.label);
    o.integer("year", t.year);
    o.text("albumID", t.albumID);
    o.text("isrc", t.isrc);
    o.ch('}');
}

void playlist(Out& o, const RBPlaylist& p)
{
    o.raw("{\"id\":");
    o.string(p.id);
    o.text("name", p.name);
    o.text("parentID", p.parentID);
    o.text("kind", RBPlaylist::kindText(p.kind));
    o.integer("seq", p.seq);
    o.key("trackIDs");
    o.strings(p.trackIDs);
    if (p.referencedTagIDs) {
        o.key("referencedTagIDs");
        o.strings(*p.referencedTagIDs);
    }
    o.ch('}');
}

template <typename T, typename F>
void list(Out& o, std::string_view k, const QList<T>& items, F each)
{
    o.key(k);
    o.ch('[');
    bool first = true;
    for (const T& item : items) {
        if (!first)
            o.raw(",\n");
        first = false;
        each(o, item);
    }
    o.ch(']');
}

} // namespace

std::string SnapshotJson::encode(const Snapshot& s)
{
    std::string buffer;
    buffer.reserve(4096 + size_t(s.tracks.size()) * 900);
    Out o(buffer);
    o.raw("{\"schemaVersion\":");
    o.integer(s.schemaVersion);
    o.text("generatedAt", s.generatedAt);
    o.text("dbPath", s.dbPath);
    o.text("dbVersion", s.dbVersion);
    o.text("supportedDbVersion", s.supportedDbVersion);
    o.integer("localUsn", s.localUsn);
    list(o, "categories", s.categories, [](Out& out, const TagCategory& c) {
        out.raw("{\"id\":");
        out.string(c.id);
        out.text("name", c.name);
        out.integer("seq", c.seq);
        list(out, "tags", c.tags, [](Out& o2, const TagDef& t) {
            o2.raw("{\"id\":");
            o2.string(t.id);
            o2.text("name", t.name);
            o2.integer("seq", t.seq);
            o2.ch('}');
        });
        out.ch('}');
    });
    list(o, "colors", s.colors, [](Out& out, const RBColor& c) {
        out.raw("{\"id\":");
        out.string(c.id);
        out.text("name", c.name);
        out.ch('}');
    });
    list(o, "tracks", s.tracks, track);
    list(o, "playlists", s.playlists, playlist);
    o.raw("}\n");
    return buffer;
}

} // namespace quarnel
