/*
 * Turns a DemoOptions into a complete in-memory DemoPlan, without touching the disk or a database.
 * DemoPlan::make fills the lookup tables first (artists, genres, labels, keys, artwork, albums,
 * tags), then the tracks that point into them by id, then the playlists that select from the
 * finished tracks. One Dice supplies all the random values and ids, so adding, removing or moving
 * a single draw changes everything drawn after it for the same seed. The small functions outside
 * make derive paths and names from a track or an enum value, and album looks an album up again by
 * id.
 */
#include "DemoPlan.h"

#include <QDate>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>

#include <algorithm>
#include <array>

namespace demo {

namespace {

// Invented names only: the demo library must not look like anyone's real collection.
const std::array kFirstNames = {u"Aurelia", u"Kito",  u"Zoë",   u"Jasper", u"Mårten", u"Saskia", u"Rafael",
                                u"Inès",    u"Kairo", u"Noor",  u"Yuki",   u"Emre",   u"Polly",  u"Oskar",
                                u"Celeste", u"Dario", u"Björn", u"Amara",  u"Tomás",  u"Vela",   u"Lior",
                                u"Nadia",   u"Hugo",  u"Elif",  u"Mateo",  u"Freya",  u"Sol",    u"Ayo"};
const std::array kLastNames = {u"Voss",  u"Marenne", u"Brandt",  u"Okoro",    u"Ek",    u"Hale",     u"Quintero",
                               u"Faro",  u"Bloom",   u"Adé",     u"Sørensen", u"Kaya",  u"Ferrante", u"Lindqvist",
                               u"Amari", u"Fenn",    u"Halvard", u"Réal",     u"Grey",  u"Nowak",    u"Castell",
                               u"Ivers", u"Moreau",  u"Tanaka",  u"Wilde",    u"Duarte"};
const std::array kGroupNames = {
    u"Nightline Collective", u"Lumen Drift",   u"The Velvet Orbit", u"Hollow Pines", u"Static Harbour",
    u"Bassline Cartel",      u"Sub Rosa Trio", u"Neon Tidal",       u"DJ Corvid",    u"Moth & Mirror"};
const std::array kAdjectives = {u"Midnight", u"Velvet", u"Electric", u"Golden",  u"Hidden", u"Silent",
                                u"Neon",     u"Lunar",  u"Crystal",  u"Distant", u"Broken", u"Endless",
                                u"Solar",    u"Violet", u"Deep",     u"Urban",   u"Slow",   u"Paper"};
const std::array kNouns = {u"Drive",   u"Garden", u"Signal",  u"Horizon", u"Echoes", u"Pulse",
                           u"Tides",   u"Motion", u"Skyline", u"Rituals", u"Fever",  u"Embers",
                           u"Circuit", u"Dreams", u"Harbour", u"Voyage",  u"Mirage", u"Weather"};
// The three empty entries are weights: three titles in eight get no mix suffix.
const std::array kMixes = {u"",        u"", u"", u" (Original Mix)", u" (Extended Mix)", u" (Dub)", u" (Club Edit)",
                           u" (Remix)"};
const std::array kAlbumSuffixes = {u" EP", u" LP", u"", u" Sessions", u" (Remixes)", u" Vol. 2"};
const std::array kLabels = {u"Lowlight Records", u"Northbound Audio",     u"Cellar Tapes", u"Mirrorball Music",
                            u"Kinetic Grooves",  u"Saltwater Recordings", u"Opal Sound",   u"Fieldwork"};
const std::array kKeys = {u"C",  u"Cm",  u"Db", u"C#m", u"D",  u"Dm",  u"Eb", u"Ebm", u"E",  u"Em",  u"F", u"Fm",
                          u"F#", u"F#m", u"G",  u"Gm",  u"Ab", u"G#m", u"A",  u"Am",  u"Bb", u"Bbm", u"B", u"Bm"};
const std::array kSamples = {u"SIREN", u"HORN", u"NOISE", u"SINEWAVE", u"LASER", u"RISER", u"SNARE ROLL", u"AIRHORN"};

// Tempo range of a genre in whole BPM. Both ends can be drawn, because Dice::range is inclusive.
struct GenreInfo {
    const char16_t *name;
    int minBpm;
    int maxBpm;
};
// make copies these names into plan.genres in the same order, and one index then serves both
// lists: the id comes from there and the tempo range from here.
const std::array kGenres = {
    GenreInfo{u"House", 118, 126},    GenreInfo{u"Deep House", 116, 124},     GenreInfo{u"Tech House", 122, 128},
    GenreInfo{u"Techno", 126, 140},   GenreInfo{u"Melodic Techno", 120, 126}, GenreInfo{u"Disco", 108, 122},
    GenreInfo{u"Nu Disco", 112, 122}, GenreInfo{u"Drum & Bass", 170, 176},    GenreInfo{u"Breaks", 126, 136},
    GenreInfo{u"Electro", 124, 132},  GenreInfo{u"Ambient", 80, 100},         GenreInfo{u"Afro House", 118, 124}};

const std::array kComments = {u"Great in the car - 5",
                              u"Peak time weapon - 9",
                              u"warm-up -4",
                              u"Bought on vinyl",
                              u"Big vocal, careful with the EQ - 7",
                              u"energy 6",
                              u"Closing track - 3",
                              u"Long intro, mix early -6",
                              u"Promo copy"};

// Roles repeat every 20 tracks so that even a small library has each of them.
TrackRole roleFor(int index)
{
    // The special roles all sit on odd remainders, so the track before each of them is a normal
    // one. The duplicate role needs this: track 5 copies track 4, which has an artist, album,
    // tempo and key source of its own.
    switch (index % 20) {
    case 3:
        return TrackRole::missingFile;
    case 5:
        return TrackRole::duplicate;
    case 7:
        return TrackRole::streaming;
    case 9:
        return TrackRole::artistInTitle;
    case 11:
        return TrackRole::missingMetadata;
    case 13:
        return TrackRole::sampler;
    case 15:
        return TrackRole::artistInTitleNoArtist;
    case 17:
        return TrackRole::unanalysed;
    default:
        return TrackRole::normal;
    }
}

// The plan's single source of randomness. It also remembers the ids it has handed out, so ids are
// unique across all tables and not just within one.
class Dice
{
public:
    explicit Dice(quint32 seed) : m_rng(seed) {}
    // hi must not be below lo. range(1, 4) draws 0 to 3 and adds 1.
    int range(int lo, int hi) { return lo + int(m_rng.bounded(quint32(hi - lo + 1))); } // inclusive
    // Compares a draw of 0 to 99 with percent, so 0 never succeeds and 100 always does. It uses up
    // one draw either way.
    bool chance(int percent) { return int(m_rng.bounded(100u)) < percent; }
    // The list must not be empty, since there would be no valid index to draw. The return type is
    // that of list[0], so for the lists used here the result refers to the element inside the list
    // and not to a copy.
    template <typename List>
    auto pick(const List &list) -> decltype(list[0])
    {
        return list[qsizetype(m_rng.bounded(quint32(std::size(list))))];
    }
    // rekordbox's row ids: decimal numbers without a pattern.
    QString id()
    {
        // Draws again on a repeated number. The upper bound is exclusive and the lower one gives
        // every id at least eight digits.
        for (;;) {
            const QString s = QString::number(quint64(m_rng.bounded(10000000u, 4294967295u)));
            if (!m_used.contains(s)) {
                m_used.insert(s);
                return s;
            }
        }
    }
    // Random hex digits in the 8-4-4-4-12 layout. Unlike id(), it keeps no record of earlier
    // results.
    QString uuid()
    {
        auto hex = [this](int digits) {
            QString s;
            for (int i = 0; i < digits; ++i)
                s += QChar(u"0123456789abcdef"[m_rng.bounded(16u)]);
            return s;
        };
        return hex(8) + u'-' + hex(4) + u'-' + hex(4) + u'-' + hex(4) + u'-' + hex(12);
    }

private:
    QRandomGenerator m_rng;
    QSet<QString> m_used;
};

QString str(const char16_t *s)
{
    return QString::fromUtf16(s);
}

// "Zoë Brandt" becomes "ZOE BRANDT": the same artist as far as folding goes.
QString plainUpper(const QString &s)
{
    QString out;
    for (const QChar c : s.normalized(QString::NormalizationForm_D))
        if (c.category() != QChar::Mark_NonSpacing)
            out += c;
    return out.toUpper();
}

QString dateText(const QDate &d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// Time of a beat counted from 0 at firstBeatMs. At 120 BPM (bpmX100 12000) a beat lasts 6000000 /
// 12000 = 500 ms, so beat 16 falls 8000 ms after the first. The tempo must not be 0.
int beatMs(const DemoTrack &t, int beat)
{
    // Multiplying before dividing keeps rounding errors from adding up: at 128.50 BPM beat 100 is
    // 46692 ms on, where 100 truncated beats of 466 ms would give 46600. The product needs 64
    // bits, as it leaves the int range after beat 357.
    return t.firstBeatMs + int(qint64(beat) * 6000000 / t.bpmX100);
}

// Adds memory cues, hot cues and loops to a track, placed by beat number and converted with
// beatMs. It needs the final tempo, length and first beat, so make calls it after the role has had
// its say.
void addCues(DemoTrack &t, Dice &dice)
{
    // The tempo test comes first because both the beat count and beatMs depend on a known tempo.
    // One track in five with a tempo is left without cues.
    if (t.bpmX100 <= 0 || dice.chance(20))
        return;
    // Whole beats between the first beat and the end. 90 seconds at 120 BPM with the first beat at
    // 200 ms gives 89800 * 12000 / 6000000 = 179.
    const int beats = int(qint64(t.lengthSeconds * 1000 - t.firstBeatMs) * t.bpmX100 / 6000000);
    // 64 beats is the least that keeps the bounds of both clamps below in order. At exactly 64 the
    // drop is forced to beat 16 and the break to beat 32.
    if (beats < 64)
        return;
    // Cue points on phrase boundaries: the drop about a quarter in, the break about half way.
    const int drop = std::clamp(beats / 4 / 16 * 16, 16, beats - 48);
    // Dividing and multiplying by 16 rounds down to a 16-beat boundary. With 179 beats the drop is
    // at 32 and the break at 80. The drop is at most beats - 48, so drop + 16 never passes beats -
    // 32, as std::clamp requires.
    const int breakdown = std::clamp(beats / 2 / 16 * 16, drop + 16, beats - 32);
    t.cues.append({0, beatMs(t, 0), -1, std::nullopt, {}, false});
    if (dice.chance(60))
        t.cues.append({0, beatMs(t, drop), -1, std::nullopt, QStringLiteral("Drop"), false});
    // Hot cues A, B, C and D (kind 5): kind 4 carries no letter.
    static constexpr std::array kHotKinds = {1, 2, 3, 5};
    static constexpr std::array kColours = {1, 9, 22, 34, 42, 49, 56};
    // Hot cues are filled from A onwards without gaps, so a count of 2 gives A and B. The three
    // arrays around this line are read with the same index and must stay in step.
    const int hotCount = dice.range(1, 4);
    const std::array positions = {0, drop, breakdown, std::max(0, breakdown - 16)};
    const std::array comments = {QStringLiteral("Intro"), QStringLiteral("Drop"), QStringLiteral("Break"), QString()};
    for (int h = 0; h < hotCount; ++h) {
        DemoCue c{kHotKinds[size_t(h)],
                  beatMs(t, positions[size_t(h)]),
                  -1,
                  dice.pick(kColours),
                  dice.chance(50) ? comments[size_t(h)] : QString(),
                  false};
        t.cues.append(c);
    }
    // A four-beat memory loop, and sometimes an active eight-beat loop on hot cue E.
    if (dice.chance(50))
        t.cues.append({0, beatMs(t, breakdown), beatMs(t, breakdown + 4), std::nullopt, {}, false});
    // beats is at least 64 here, so the loop starts at beat 32 or later and ends 24 beats before
    // the end of the track.
    if (dice.chance(30))
        t.cues.append({6, beatMs(t, beats - 32), beatMs(t, beats - 24), 22, QStringLiteral("Outro loop"), true});
}

} // namespace

QString extension(AudioFormat format)
{
    // There is no default case, so a compiler can warn when a format is added and not handled
    // here. The empty string after the switch is for values outside the enum.
    switch (format) {
    case AudioFormat::mp3:
        return QStringLiteral("mp3");
    case AudioFormat::flac:
        return QStringLiteral("flac");
    case AudioFormat::wav:
        return QStringLiteral("wav");
    case AudioFormat::aiff:
        return QStringLiteral("aiff");
    }
    return {};
}

// Splits the UUID after its third character: "1a2b3c4d-..." gives the folders "1a2" and
// "b3c4d-...". Artwork paths in make are split the same way.
QString analysisPath(const DemoTrack &track)
{
    return QStringLiteral("/PIONEER/USBANLZ/%1/%2/ANLZ0000.DAT").arg(track.uuid.left(3), track.uuid.mid(3));
}

QString roleName(TrackRole role)
{
    switch (role) {
    case TrackRole::normal:
        return QStringLiteral("normal");
    case TrackRole::missingFile:
        return QStringLiteral("missingFile");
    case TrackRole::duplicate:
        return QStringLiteral("duplicate");
    case TrackRole::streaming:
        return QStringLiteral("streaming");
    case TrackRole::artistInTitle:
        return QStringLiteral("artistInTitle");
    case TrackRole::artistInTitleNoArtist:
        return QStringLiteral("artistInTitleNoArtist");
    case TrackRole::missingMetadata:
        return QStringLiteral("missingMetadata");
    case TrackRole::sampler:
        return QStringLiteral("sampler");
    case TrackRole::unanalysed:
        return QStringLiteral("unanalysed");
    }
    return {};
}

// Linear search. The pointer refers into albums and holds only while that list is left alone. An
// empty id, as on tracks without an album, gives nullptr because every album id made here is
// non-empty.
const DemoAlbum *DemoPlan::album(const QString &id) const
{
    for (const DemoAlbum &a : albums)
        if (a.id == id)
            return &a;
    return nullptr;
}

DemoPlan DemoPlan::make(const DemoOptions &options)
{
    DemoPlan plan;
    plan.home = options.home;
    plan.musicRoot = options.home + QStringLiteral("/Music");
    plan.seed = options.seed;
    Dice dice(options.seed);
    plan.dbID = dice.id();
    plan.deviceID = dice.uuid();
    // A negative track count is treated as 0. The lookup tables have minimum sizes, so they are
    // filled even then.
    const int n = std::max(0, options.tracks);

    // Lookup tables, sized to the library.
    const int artistCount = std::clamp(n / 5, 12, int(kFirstNames.size() * kLastNames.size()));
    QSet<QString> artistNames;
    for (const auto *g : kGroupNames) {
        // Groups take up at most a third of the artists: 4 of 12 in a small library.
        if (plan.artists.size() >= artistCount / 3)
            break;
        artistNames.insert(str(g));
        plan.artists.append({dice.id(), str(g)});
    }
    // Walks the name pairs without random draws. i = 0 gives "Aurelia Voss", 1 gives "Kito Faro"
    // and 28 gives "Aurelia Fenn". Each round of 28 moves the last name on by 197, which is 15
    // modulo 26 and shares no factor with 26, so 728 steps reach every pair once. Check this again
    // when the lists change size, because the loop ends only when enough distinct names turn up.
    for (size_t i = 0; plan.artists.size() < artistCount; ++i) {
        const QString name = str(kFirstNames[i % kFirstNames.size()]) + u' '
                             + str(kLastNames[(i * 7 + i / kFirstNames.size()) % kLastNames.size()]);
        if (artistNames.contains(name))
            continue;
        artistNames.insert(name);
        plan.artists.append({dice.id(), name});
    }
    for (const auto &g : kGenres)
        plan.genres.append({dice.id(), str(g.name)});
    for (const auto *l : kLabels)
        plan.labels.append({dice.id(), str(l)});
    for (const auto *k : kKeys)
        plan.keys.append({dice.id(), str(k)});
    // Between 1 and 24 pictures, never 0, because the album loop takes a remainder by this number.
    const int artworkCount = std::min(24, std::max(1, n / 3));
    for (int k = 0; k < artworkCount; ++k) {
        const QString uuid = dice.uuid();
        plan.artworkPaths.append(
            QStringLiteral("/PIONEER/Artwork/%1/%2/artwork.%3")
                .arg(uuid.left(3), uuid.mid(3), k % 4 == 3 ? QStringLiteral("png") : QStringLiteral("jpg")));
    }
    const int albumCount = std::clamp(n / 5, 4, 5000);
    for (int i = 0; i < albumCount; ++i) {
        const QString name =
            str(dice.pick(kAdjectives)) + u' ' + str(dice.pick(kNouns)) + str(dice.pick(kAlbumSuffixes));
        // Every seventh album has no artwork, and the others share the pool in turn. With 60
        // tracks there are 12 albums and 20 pictures, and album 6 is the one without.
        plan.albums.append({dice.id(), name, plan.artists[dice.range(0, int(plan.artists.size()) - 1)].id,
                            i % 7 == 6 ? -1 : i % artworkCount});
    }
    QHash<QString, QString> artistNameByID;
    for (const Named &a : std::as_const(plan.artists))
        artistNameByID.insert(a.id, a.name);
    // An unknown or empty id gives an empty name.
    auto artistName = [&artistNameByID](const QString &id) { return artistNameByID.value(id); };

    // My Tag categories ("1".."4" as rekordbox numbers them) and their tags.
    const QList<QPair<QString, QStringList>> categories = {
        {QStringLiteral("Genre"),
         {QStringLiteral("Acid House"), QStringLiteral("Deep House"), QStringLiteral("Techno"),
          QStringLiteral("Nu Disco"), QStringLiteral("Electro")}},
        {QStringLiteral("Components"),
         {QStringLiteral("Synth"), QStringLiteral("Vocal"), QStringLiteral("Beat"), QStringLiteral("Sub Bass"),
          QStringLiteral("Piano")}},
        {QStringLiteral("Situation"),
         {QStringLiteral("Warm Up"), QStringLiteral("Peak Time"), QStringLiteral("After Hours"),
          QStringLiteral("Lounge")}},
        {QStringLiteral("Mood"), {}},
    };
    // Category ids are fixed by position and not drawn. The smart playlist further down also finds
    // its tag by position, so reordering the categories or their tags changes what it refers to.
    // Mood stays a category with no tags.
    for (qsizetype c = 0; c < categories.size(); ++c) {
        DemoCategory cat{QString::number(c + 1), categories[c].first, {}};
        for (const QString &t : categories[c].second)
            cat.tags.append({dice.id(), t});
        plan.categories.append(cat);
    }
    QList<DemoTag> allTags;
    for (const DemoCategory &c : plan.categories)
        allTags += c.tags;

    // Dates count from a fixed day and not from today, so the plan does not depend on when it is
    // made.
    const QDate firstAdded(2019, 3, 1);
    // Position of an album in plan.albums by id, which spares a search per track when the path is
    // built. Only albums drawn for a track are entered.
    QHash<QString, qsizetype> albumIndex;
    for (int i = 0; i < n; ++i) {
        DemoTrack t;
        t.index = i;
        t.id = dice.id();
        t.uuid = dice.uuid();
        // Every track first gets a full set of ordinary values. The switch below then overwrites
        // or clears what its role needs to be different.
        t.role = roleFor(i);
        const bool media = i < options.mediaLimit;

        const int g = dice.range(0, int(kGenres.size()) - 1);
        const qsizetype albumAt = dice.range(0, int(plan.albums.size()) - 1);
        const DemoAlbum &album = plan.albums[albumAt];
        albumIndex.insert(album.id, albumAt);
        t.albumID = album.id;
        // One track in five draws its artist from the whole list, so the artist can differ from
        // the album's.
        t.artistID = dice.chance(80) ? album.artistID : plan.artists[dice.range(0, int(plan.artists.size()) - 1)].id;
        t.genreID = plan.genres[g].id;
        t.labelID = dice.chance(70) ? dice.pick(plan.labels).id : QString();
        t.keyID = dice.chance(92) ? dice.pick(plan.keys).id : QString();
        t.remixerID = dice.chance(10) ? dice.pick(plan.artists).id : QString();
        t.title = str(dice.pick(kAdjectives)) + u' ' + str(dice.pick(kNouns)) + str(dice.pick(kMixes));
        const int bpm = dice.range(kGenres[size_t(g)].minBpm, kGenres[size_t(g)].maxBpm);
        // Hundredths of a BPM: 124 becomes 12400, and in a quarter of the tracks something like
        // 12437. The fraction can lift a tempo slightly above the genre's maximum, 126 to at most
        // 12699.
        t.bpmX100 = bpm * 100 + (dice.chance(25) ? dice.range(1, 99) : 0);
        // Short, so the audio that matches it stays quick to make.
        t.lengthSeconds = dice.range(60, 110);
        t.rating = dice.chance(35) ? 0 : dice.range(1, 5);
        t.colorID = dice.chance(55) ? 0 : dice.range(1, 8);
        if (dice.chance(85))
            t.year = dice.range(1994, 2025);
        t.dateAdded = dateText(firstAdded.addDays(dice.range(0, 2100)));
        t.playCount = dice.chance(30) ? 0 : dice.range(1, 60);
        t.trackNo = dice.range(1, 12);
        if (dice.chance(65))
            t.comment = str(dice.pick(kComments));
        // Two country letters, three random letters, two digits and a five-digit number padded
        // with zeros, such as GBKQT1900042.
        if (dice.chance(55))
            t.isrc = QStringLiteral("%1%2%3%4")
                         .arg(dice.chance(50) ? QStringLiteral("GB") : QStringLiteral("DE"))
                         .arg(QChar(u'A' + dice.range(0, 25)) + QString(QChar(u'A' + dice.range(0, 25)))
                              + QChar(u'A' + dice.range(0, 25)))
                         .arg(dice.range(10, 25))
                         .arg(dice.range(0, 99999), 5, 10, QChar(u'0'));
        const int f = dice.range(0, 99);
        t.format = f < 60   ? AudioFormat::mp3
                   : f < 75 ? AudioFormat::flac
                   : f < 90 ? AudioFormat::wav
                            : AudioFormat::aiff;
        t.firstBeatMs = dice.range(15, 400);
        t.artwork = album.artwork;
        t.hasAnalysis = true;

        switch (t.role) {
        case TrackRole::normal:
        case TrackRole::missingFile:
        case TrackRole::unanalysed:
            break;
        case TrackRole::duplicate:
            // prev refers into plan.tracks, so it may be used only until this track is appended.
            // The id, UUID, rating, dates and first beat stay the duplicate's own.
            if (!plan.tracks.isEmpty()) {
                // The same song again, bought twice: another file, another format.
                const DemoTrack &prev = plan.tracks.last();
                t.artistID = prev.artistID;
                t.albumID = prev.albumID;
                t.genreID = prev.genreID;
                t.title = prev.title;
                t.bpmX100 = prev.bpmX100;
                t.keyID = prev.keyID;
                t.lengthSeconds = prev.lengthSeconds + (dice.chance(50) ? 1 : 0);
                // Always a different format from the original: WAV, or MP3 when the original is
                // WAV already.
                t.format = prev.format == AudioFormat::wav ? AudioFormat::mp3 : AudioFormat::wav;
                t.artwork = prev.artwork;
            }
            break;
        case TrackRole::streaming:
            break;
        case TrackRole::artistInTitle: {
            // The title repeats the artist, spelt a little differently.
            const QString a = artistName(t.artistID);
            t.title = (dice.chance(50) ? plainUpper(a) : a) + QStringLiteral(" - ") + t.title;
            break;
        }
        case TrackRole::artistInTitleNoArtist:
            // The name in the title is drawn afresh, so it need not be the artist cleared on the
            // next line. The album stays, and the file still goes into that album's folder.
            t.title = dice.pick(plan.artists).name + QStringLiteral(" - ") + t.title;
            t.artistID.clear();
            break;
        case TrackRole::missingMetadata:
            t.artistID.clear();
            t.genreID.clear();
            // An empty album id also sends the file to the Unsorted folder below. Tempo and key
            // are kept, so the track can still get cues.
            t.albumID.clear();
            t.labelID.clear();
            t.remixerID.clear();
            t.comment.clear();
            t.year.reset();
            t.artwork = -1;
            t.title = QStringLiteral("Recording %1").arg(t.dateAdded);
            break;
        case TrackRole::sampler:
            // One sampler track comes per 20, so i / 20 steps through the names: track 13 is
            // "SIREN" and track 33 is "HORN".
            t.title = str(kSamples[size_t(i / 20) % kSamples.size()]);
            t.artistID.clear();
            t.genreID.clear();
            t.albumID.clear();
            t.labelID.clear();
            t.keyID.clear();
            t.remixerID.clear();
            t.comment.clear();
            t.isrc.clear();
            t.year.reset();
            t.bpmX100 = 0;
            t.lengthSeconds = dice.range(2, 7);
            t.rating = 0;
            t.colorID = 0;
            t.playCount = 0;
            t.format = AudioFormat::wav;
            t.artwork = -1;
            t.dateAdded = dateText(firstAdded);
            break;
        }
        // Cleared before the cues are made: with hasAnalysis false, addCues is not called and
        // writeAnalysis stays false.
        if (t.role == TrackRole::unanalysed) {
            t.bpmX100 = 0;
            t.keyID.clear();
            t.hasAnalysis = false;
        }

        // Indexed by AudioFormat, so the order must match the enum: mp3, flac, wav, aiff.
        static constexpr std::array kFileTypes = {1, 5, 11, 12};
        t.fileType = kFileTypes[size_t(t.format)];
        const QString ext = extension(t.format);
        // The location comes after the role switch because it is built from the final title, album
        // and format.
        if (t.role == TrackRole::streaming) {
            // The two services take turns: track 7 is a Tidal track, track 27 a SoundCloud one.
            const bool tidal = (i / 20) % 2 == 0;
            t.fileType = tidal ? 20 : 19;
            t.location = (tidal ? QStringLiteral("tidal:tracks:") : QStringLiteral("soundcloud:tracks:"))
                         + QString::number(dice.range(10000000, 99999999));
        } else if (t.role == TrackRole::sampler) {
            t.location = plan.musicRoot + QStringLiteral("/rekordbox/Sampler/OSC_SAMPLER/PRESET ONESHOT/") + t.title
                         + QStringLiteral(".wav");
        } else if (t.albumID.isEmpty()) {
            t.location = plan.musicRoot + QStringLiteral("/Demo Library/Unsorted/") + t.title + u'.' + ext;
        } else {
            // The id is always in albumIndex: it was entered on this track's own turn, or for a
            // duplicate on the turn of the track before. The folder is named after the album's
            // artist, not the track's.
            const DemoAlbum *a = &plan.albums[albumIndex.value(t.albumID)];
            const QString folder = t.role == TrackRole::duplicate
                                       ? QStringLiteral("/Demo Library/Downloads/")
                                       : QStringLiteral("/Demo Library/%1/%2/").arg(artistName(a->artistID), a->name);
            // The track number is padded to two digits, as in "07 Velvet Drive.mp3". Title and
            // extension go in through one arg call, so a percent sign in the title could not be
            // taken for a placeholder.
            t.location = plan.musicRoot + folder
                         + QStringLiteral("%1 %2.%3").arg(t.trackNo, 2, 10, QChar(u'0')).arg(t.title, ext);
        }
        // Audio, analysis files and artwork only for the first tracks: large
        // libraries are for measuring the database, not the disk.
        t.writeAudio = options.audio && media && t.role != TrackRole::missingFile && t.role != TrackRole::streaming;
        // Missing files and streaming tracks get analysis files too, although no audio is written
        // for them.
        t.writeAnalysis = t.hasAnalysis && media;
        if (t.role != TrackRole::sampler && t.hasAnalysis)
            addCues(t, dice);
        if (t.role != TrackRole::sampler && t.role != TrackRole::missingMetadata && !dice.chance(30)) {
            const int count = dice.range(1, 3);
            for (int k = 0; k < count && !allTags.isEmpty(); ++k) {
                const QString tag = dice.pick(allTags).id;
                // The same tag can be drawn twice and is kept once, so a track may end up with
                // fewer tags than count.
                if (!t.tagIDs.contains(tag))
                    t.tagIDs.append(tag);
            }
        }
        plan.tracks.append(t);
    }

    // Playlists: a tree of folders, plain playlists and smart playlists.
    auto listOf = [&](auto accept, int limit) {
        QStringList ids;
        for (const DemoTrack &t : std::as_const(plan.tracks))
            if (ids.size() < limit && accept(t))
                ids.append(t.id);
        return ids;
    };
    auto isMusic = [](const DemoTrack &t) { return t.role != TrackRole::sampler; };
    // Folder ids are drawn before the playlists because children name them as parent. Each folder
    // is also appended before its children, and the seq numbers start again at 1 under each
    // parent.
    const QString sets = dice.id();
    const QString archive = dice.id();
    const QString peakTag = plan.categories[2].tags[1].id;
    const QString favourites = dice.id();
    plan.playlists.append({favourites,
                           QStringLiteral("Favourites"),
                           QStringLiteral("root"),
                           0,
                           1,
                           {},
                           listOf([&](const DemoTrack &t) { return isMusic(t) && t.rating >= 4; }, 40)});
    plan.playlists.append({sets, QStringLiteral("Sets"), QStringLiteral("root"), 1, 2, {}, {}});
    // Drawn ahead because the id appears twice, as the playlist's own id and inside its
    // conditions. The track list stays empty, since the conditions decide the contents.
    const QString smart = dice.id();
    plan.playlists.append(
        {smart,
         QStringLiteral("Peak Time Tagged"),
         QStringLiteral("root"),
         4,
         3,
         QStringLiteral(
             "<NODE Id=\"%1\" LogicalOperator=\"1\" AutomaticUpdate=\"1\">"
             "<CONDITION PropertyName=\"myTag\" Operator=\"1\" ValueUnit=\"\" ValueLeft=\"%2\" ValueRight=\"\"/>"
             "<CONDITION PropertyName=\"rating\" Operator=\"3\" ValueUnit=\"\" ValueLeft=\"2\" ValueRight=\"\"/>"
             "</NODE>")
             .arg(smart, peakTag),
         {}});
    // With the default 60 tracks this holds 24, eight special roles for every 20 tracks.
    plan.playlists.append({dice.id(),
                           QStringLiteral("Everything Odd"),
                           QStringLiteral("root"),
                           0,
                           4,
                           {},
                           listOf([](const DemoTrack &t) { return t.role != TrackRole::normal; }, 40)});
    // A tempo of 0 means unknown, so it is ruled out explicitly. Tracks from 122.00 to 123.99 BPM
    // fall between this list and the next and are in neither.
    plan.playlists.append(
        {dice.id(),
         QStringLiteral("Warm-up"),
         sets,
         0,
         1,
         {},
         listOf([&](const DemoTrack &t) { return isMusic(t) && t.bpmX100 > 0 && t.bpmX100 < 12200; }, 12)});
    plan.playlists.append({dice.id(),
                           QStringLiteral("Peak Time"),
                           sets,
                           0,
                           2,
                           {},
                           listOf([&](const DemoTrack &t) { return isMusic(t) && t.bpmX100 >= 12400; }, 15)});
    plan.playlists.append({archive, QStringLiteral("Archive"), sets, 1, 3, {}, {}});
    const QString fresh = dice.id();
    plan.playlists.append(
        {fresh,
         QStringLiteral("Fresh House"),
         sets,
         4,
         4,
         QStringLiteral(
             "<NODE Id=\"%1\" LogicalOperator=\"2\" AutomaticUpdate=\"1\">"
             "<CONDITION PropertyName=\"genre\" Operator=\"8\" ValueUnit=\"\" ValueLeft=\"House\" ValueRight=\"\"/>"
             "<CONDITION PropertyName=\"dateCreated\" Operator=\"6\" ValueUnit=\"month\" ValueLeft=\"3\" "
             "ValueRight=\"\"/>"
             "</NODE>")
             .arg(fresh),
         {}});
    // Takes every third track and passes over samplers: 1, 4, 7 and 10, then 16, because 13 is a
    // sampler.
    plan.playlists.append({dice.id(),
                           QStringLiteral("Summer 2023"),
                           archive,
                           0,
                           1,
                           {},
                           listOf([&](const DemoTrack &t) { return isMusic(t) && t.index % 3 == 1; }, 10)});
    // Left empty on purpose of the tree's shape: a plain playlist with no tracks, two folders
    // deep.
    plan.playlists.append({dice.id(), QStringLiteral("To Sort"), archive, 0, 2, {}, {}});
    return plan;
}

} // namespace demo
