#include "SyntheticLibrary.h"

#include "model/Snapshot.h"

#include <QList>
#include <QString>

#include <array>
#include <random>

namespace {

constexpr std::array<const char *, 24> words{"Night",   "Drive",   "Über",   "Echo",   "Sunrise", "Bass",
                                             "Café",    "Deep",    "Ritual", "Velvet", "Groove",  "Mirage",
                                             "Pulse",   "Ölfarbe", "Tide",   "Signal", "Nova",    "Ember",
                                             "Lumière", "Static",  "Orbit",  "Haze",   "Kinetic", "Dusk"};
constexpr std::array<const char *, 16> genres{"House",
                                              "Deep House",
                                              "Tech House",
                                              "Techno",
                                              "Minimal / Deep Tech",
                                              "Drum & Bass",
                                              "Disco",
                                              "Nu Disco",
                                              "Melodic House & Techno",
                                              "Afro House",
                                              "Progressive House",
                                              "Breaks",
                                              "Electro",
                                              "Trance",
                                              "Ambient",
                                              "Hip-Hop"};
constexpr std::array<const char *, 24> keys{"1A", "2A", "3A", "4A", "5A", "6A", "7A", "8A", "9A", "10A", "11A", "12A",
                                            "1B", "2B", "3B", "4B", "5B", "6B", "7B", "8B", "9B", "10B", "11B", "12B"};

class JsonWriter
{
public:
    explicit JsonWriter(qsizetype reserve) { m_out.reserve(reserve); }

    void raw(const char *text) { m_out.append(text); }
    void key(const char *name)
    {
        separate();
        m_out.append('"').append(name).append("\":");
        m_needComma = false;
    }
    void text(const QByteArray &utf8)
    {
        separate();
        m_out.append('"');
        for (const char c : utf8) {
            if (c == '"' || c == '\\')
                m_out.append('\\');
            m_out.append(c);
        }
        m_out.append('"');
        m_needComma = true;
    }
    void number(qint64 value)
    {
        separate();
        m_out.append(QByteArray::number(value));
        m_needComma = true;
    }
    void real(double value)
    {
        separate();
        m_out.append(QByteArray::number(value, 'f', 2));
        m_needComma = true;
    }
    void boolean(bool value)
    {
        separate();
        m_out.append(value ? "true" : "false");
        m_needComma = true;
    }
    void open(char bracket)
    {
        separate();
        m_out.append(bracket);
        m_needComma = false;
    }
    void close(char bracket)
    {
        m_out.append(bracket);
        m_needComma = true;
    }
    QByteArray take() { return std::move(m_out); }

private:
    void separate()
    {
        if (m_needComma)
            m_out.append(',');
    }

    QByteArray m_out;
    bool m_needComma = false;
};

} // namespace

QByteArray SyntheticLibrary::workingCopyJson(int trackCount, unsigned seed)
{
    std::mt19937 random(seed);
    const auto pick = [&random](int size) { return std::uniform_int_distribution<int>(0, size - 1)(random); };
    const auto chance = [&random](double p) { return std::uniform_real_distribution<double>(0, 1)(random) < p; };
    const auto phrase = [&](int count) {
        QByteArray out;
        for (int i = 0; i < count; ++i) {
            if (i)
                out.append(' ');
            out.append(words[size_t(pick(int(words.size())))]);
        }
        return out;
    };
    const auto hex = [&](int length) {
        static const char digits[] = "0123456789abcdef";
        QByteArray out(length, '0');
        for (char &c : out)
            c = digits[pick(16)];
        return out;
    };

    const int artistCount = std::max(1, trackCount / 12);
    const int albumCount = std::max(1, trackCount / 8);
    QList<QByteArray> artists, albums, labels;
    for (int i = 0; i < artistCount; ++i)
        artists.append(phrase(1 + pick(2)) + (chance(0.2) ? QByteArray(" & ") + phrase(1) : QByteArray()));
    for (int i = 0; i < albumCount; ++i)
        albums.append(phrase(1 + pick(3)) + (chance(0.3) ? " EP" : ""));
    for (int i = 0; i < 300; ++i)
        labels.append(phrase(1) + " Records");

    JsonWriter json(qsizetype(trackCount) * 1400 + 4096);
    json.open('{');
    json.key("schemaVersion");
    json.number(Snapshot::currentSchemaVersion);
    json.key("generatedAt");
    json.text("2026-12-17T07:00:00Z");
    json.key("dbPath");
    json.text("/Users/dj/Library/Pioneer/rekordbox/master.db");
    json.key("dbVersion");
    json.text("7.0.4");
    json.key("supportedDbVersion");
    json.text("7.0.4");
    json.key("localUsn");
    json.number(1234567);

    json.key("categories");
    json.open('[');
    int tagId = 100;
    for (int c = 0; c < 4; ++c) {
        json.open('{');
        json.key("id");
        json.text(QByteArray::number(c + 1));
        json.key("name");
        json.text(phrase(1));
        json.key("seq");
        json.number(c);
        json.key("tags");
        json.open('[');
        for (int t = 0; t < 15; ++t) {
            json.open('{');
            json.key("id");
            json.text(QByteArray::number(tagId++));
            json.key("name");
            json.text(phrase(1));
            json.key("seq");
            json.number(t);
            json.close('}');
        }
        json.close(']');
        json.close('}');
    }
    json.close(']');

    json.key("colors");
    json.open('[');
    const char *colourNames[] = {"Pink", "Red", "Orange", "Yellow", "Green", "Aqua", "Blue", "Purple"};
    for (int c = 0; c < 8; ++c) {
        json.open('{');
        json.key("id");
        json.text(QByteArray::number(c + 1));
        json.key("name");
        json.text(colourNames[c]);
        json.close('}');
    }
    json.close(']');

    json.key("tracks");
    json.open('[');
    for (int i = 0; i < trackCount; ++i) {
        const int artist = pick(artistCount);
        const int album = pick(albumCount);
        const int genre = pick(int(genres.size()));
        const QByteArray title = phrase(1 + pick(3)) + (chance(0.4) ? " (Extended Mix)" : "");
        json.open('{');
        json.key("id");
        json.text(QByteArray::number(10000000 + i));
        json.key("title");
        json.text(title);
        json.key("artist");
        json.text(artists.at(artist));
        json.key("artistID");
        json.text(QByteArray::number(500000 + artist));
        json.key("genre");
        json.text(genres[size_t(genre)]);
        json.key("genreID");
        json.text(QByteArray::number(900 + genre));
        json.key("album");
        json.text(albums.at(album));
        json.key("bpm");
        json.real(90 + pick(6000) / 100.0);
        json.key("rating");
        json.number(pick(6));
        json.key("colorID");
        json.text(QByteArray::number(pick(9)));
        if (chance(0.5)) {
            json.key("comment");
            json.text(chance(0.5) ? QByteArray("Purchased at Beatport - ") + QByteArray::number(1 + pick(10))
                                  : phrase(2));
        }
        json.key("key");
        json.text(keys[size_t(pick(int(keys.size())))]);
        json.key("location");
        json.text("/Users/dj/Music/" + artists.at(artist) + "/" + albums.at(album) + "/"
                  + QByteArray::number(1 + pick(12)) + " " + title + ".mp3");
        if (chance(0.8)) {
            json.key("artworkPath");
            json.text("/Users/dj/Library/Pioneer/rekordbox/share/PIONEER/Artwork/" + hex(3) + "/" + hex(32)
                      + "/artwork.jpg");
        }
        json.key("dateAdded");
        json.text(QByteArray::number(2015 + pick(11)) + "-" + QByteArray::number(10 + pick(3)) + "-"
                  + QByteArray::number(10 + pick(18)));
        json.key("playCount");
        json.number(pick(40));
        json.key("lengthSeconds");
        json.number(150 + pick(400));
        json.key("tagIDs");
        json.open('[');
        for (int t = pick(5); t > 0; --t)
            json.text(QByteArray::number(100 + pick(60)));
        json.close(']');
        json.key("anlzDat");
        json.text("/Users/dj/Library/Pioneer/rekordbox/share/PIONEER/USBANLZ/" + hex(3) + "/" + hex(8) + "-" + hex(4)
                  + "-" + hex(4) + "-" + hex(4) + "-" + hex(12) + "/ANLZ0000.DAT");
        if (chance(0.85)) {
            json.key("cues");
            json.open('[');
            for (int c = pick(9); c > 0; --c) {
                json.open('{');
                json.key("kind");
                json.number(pick(10));
                json.key("inMsec");
                json.number(pick(400000));
                json.key("outMsec");
                json.number(chance(0.15) ? 400000 + pick(8000) : -1);
                if (chance(0.7)) {
                    json.key("colorTableIndex");
                    json.number(1 + pick(62));
                }
                if (chance(0.2)) {
                    json.key("comment");
                    json.text(phrase(1));
                }
                json.key("activeLoop");
                json.boolean(false);
                json.close('}');
            }
            json.close(']');
        }
        json.key("uuid");
        json.text(hex(8) + "-" + hex(4) + "-" + hex(4) + "-" + hex(4) + "-" + hex(12));
        json.key("fileType");
        json.number(chance(0.02) ? 19 : 1);
        json.key("hasLocalFile");
        json.boolean(!chance(0.03));
        if (chance(0.7)) {
            json.key("label");
            json.text(labels.at(pick(int(labels.size()))));
        }
        json.key("year");
        json.number(chance(0.1) ? 0 : 1990 + pick(36));
        json.key("albumID");
        json.text(QByteArray::number(700000 + album));
        if (chance(0.6)) {
            json.key("isrc");
            json.text("GB" + hex(3).toUpper() + QByteArray::number(1000000 + pick(8999999)));
        }
        json.close('}');
    }
    json.close(']');

    json.key("playlists");
    json.open('[');
    const int playlistCount = std::max(1, trackCount / 100);
    for (int p = 0; p < playlistCount; ++p) {
        const bool folder = p % 20 == 0;
        const bool smart = !folder && p % 7 == 0;
        json.open('{');
        json.key("id");
        json.text(QByteArray::number(p + 1));
        json.key("name");
        json.text(phrase(2));
        json.key("parentID");
        json.text(p < 20 || folder ? QByteArray("root") : QByteArray::number(p / 20 * 20 + 1));
        json.key("kind");
        json.text(folder ? "folder" : smart ? "smart" : "playlist");
        json.key("seq");
        json.number(p % 20);
        json.key("trackIDs");
        json.open('[');
        if (!folder) {
            for (int t = 20 + pick(180); t > 0; --t)
                json.text(QByteArray::number(10000000 + pick(trackCount)));
        }
        json.close(']');
        if (smart) {
            json.key("referencedTagIDs");
            json.open('[');
            json.text(QByteArray::number(100 + pick(60)));
            json.close(']');
        }
        json.close('}');
    }
    json.close(']');
    json.close('}');
    return json.take();
}

Snapshot SyntheticLibrary::withDuplicates(int trackCount)
{
    Snapshot snapshot = Snapshot::decode(workingCopyJson(trackCount)).value();
    std::mt19937 random(7);
    const int copies = trackCount * 3 / 100;
    for (int i = 0; i < copies; ++i) {
        Track copy = snapshot.tracks.at(std::uniform_int_distribution<int>(0, trackCount - 1)(random));
        copy.id = QString::number(90000000 + i);
        copy.title = i % 2 ? copy.title.toUpper() : copy.title + QStringLiteral("  ");
        if (copy.lengthSeconds)
            *copy.lengthSeconds += i % 3;
        snapshot.tracks.append(copy);
    }
    return snapshot;
}
