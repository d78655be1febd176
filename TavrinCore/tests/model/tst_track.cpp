/*
 * Checks how a single Track is decoded, what it derives from its fields, and how it is encoded and
 * compared. Decoding tests go through decodeTrack, which returns a track only if both decoders
 * accept the text and agree. Tests of derived answers skip JSON and set just the fields concerned
 * on a default Track, so the other fields keep their defaults. Most are table driven, with a _data
 * method filling the rows for the test of the same name.
 */
#include "model/Snapshot.h"
#include "model/TextFolding.h"
#include "model/Track.h"

#include <QJsonDocument>
#include <QTest>

namespace {

// JSON written with single quotes for readability.
QByteArray J(const char *text)
{
    // A quote after a backslash is replaced as well, so \' in a text becomes \", an escaped quote
    // inside a JSON string.
    return QByteArray(text).replace('\'', '"');
}

// Decodes one track object through both decoders and checks they agree.
std::optional<Track> decodeTrack(const QByteArray &trackJson)
{
    // Snapshot::decode takes a whole working copy, so the track is put into the smallest frame
    // that has the required keys. Track::fromJson gets the bare object.
    const QByteArray copy = J("{'schemaVersion':5,'generatedAt':'g','dbPath':'p','localUsn':1,"
                              "'categories':[],'colors':[],'playlists':[],'tracks':[")
                            + trackJson + "]}";
    const auto fast = Snapshot::decode(copy);
    const auto viaQt = Track::fromJson(QJsonDocument::fromJson(trackJson).object());
    if (!fast || !viaQt) {
        // Logs both errors, with an empty text for a decoder that succeeded, so the output shows
        // which one refused the track.
        qWarning() << "decode failed" << (fast ? QString() : fast.error().text())
                   << (viaQt ? QString() : viaQt.error().text());
        return std::nullopt;
    }
    // value(0) gives a default Track if the list came back empty, so that case ends as a
    // disagreement instead of an access out of range.
    if (!(fast->tracks.value(0) == *viaQt)) {
        qWarning() << "decoders disagree";
        return std::nullopt;
    }
    return *viaQt;
}

// The change runs last, so it can also replace the id and location set here.
Track trackWith(std::function<void(Track &)> change)
{
    Track track;
    track.id = QStringLiteral("1");
    track.location = QStringLiteral("/Music/a.mp3");
    change(track);
    return track;
}

} // namespace

class TestTrack : public QObject
{
    Q_OBJECT

private slots:
    void onlyIdGivesDefaults()
    {
        const auto track = decodeTrack(J("{'id':'42'}"));
        QVERIFY(track);
        Track expected;
        expected.id = QStringLiteral("42");
        // Comparing whole tracks also covers the fields that the checks below do not name.
        QCOMPARE(*track, expected);
        QVERIFY(track->title.isEmpty() && track->location.isEmpty());
        QCOMPARE(track->bpm, 0.0);
        QVERIFY(!track->cues && !track->artist && !track->hasLocalFile && !track->year);
        QVERIFY(track->tagIDs.isEmpty());
    }

    void nullsGiveDefaults()
    {
        // Null must act like a missing key, also for title, bpm, rating and tagIDs, which are
        // plain values and fall back to their defaults.
        const auto track = decodeTrack(
            J("{'id':'1','title':null,'bpm':null,'rating':null,'cues':null,'artist':null,'tagIDs':null,'year':null}"));
        QVERIFY(track);
        Track expected;
        expected.id = QStringLiteral("1");
        QCOMPARE(*track, expected);
    }

    void textsKeptAsGiven()
    {
        // The empty artist must stay a present but empty text, and the spaces around the genre
        // must not be trimmed. In the title, J turns the inner \' into \", so the decoded text
        // contains double quotes.
        const auto track = decodeTrack(J("{'id':'1','artist':'','genre':'  House ','title':'Caf\\u00e9 \\'x\\''}"));
        QVERIFY(track);
        QCOMPARE(track->artist, std::optional<QString>(QString()));
        QCOMPARE(track->genre, std::optional<QString>(QStringLiteral("  House ")));
        QCOMPARE(track->title, QStringLiteral("Café \"x\""));
    }

    void colorID_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<std::optional<QString>>("expected");
        // The text '0' stands for no colour, just like an empty text or null, and leaves the field
        // unset.
        QTest::newRow("zero") << QByteArray(J("'0'")) << std::optional<QString>();
        QTest::newRow("empty") << QByteArray(J("''")) << std::optional<QString>();
        QTest::newRow("null") << QByteArray("null") << std::optional<QString>();
        // The match with '0' is exact; a leading space makes it an ordinary value.
        QTest::newRow("spaced zero kept") << QByteArray(J("' 0'")) << std::optional<QString>(QStringLiteral(" 0"));
        QTest::newRow("three") << QByteArray(J("'3'")) << std::optional<QString>(QStringLiteral("3"));
    }
    void colorID()
    {
        QFETCH(QByteArray, value);
        QFETCH(std::optional<QString>, expected);
        const auto track = decodeTrack(J("{'id':'1','colorID':") + value + "}");
        QVERIFY(track);
        QCOMPARE(track->colorID, expected);
    }

    void year_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<std::optional<int>>("expected");
        QTest::newRow("zero") << QByteArray("0") << std::optional<int>();
        // Zero and negative years count as unknown, so 1 is the smallest year that is kept.
        QTest::newRow("negative") << QByteArray("-1") << std::optional<int>();
        QTest::newRow("one") << QByteArray("1") << std::optional<int>(1);
        QTest::newRow("usual") << QByteArray("1998") << std::optional<int>(1998);
    }
    void year()
    {
        QFETCH(QByteArray, value);
        QFETCH(std::optional<int>, expected);
        const auto track = decodeTrack(J("{'id':'1','year':") + value + "}");
        QVERIFY(track);
        QCOMPARE(track->year, expected);
    }

    // The energy is a number of one or two ASCII digits at the end of the comment, after a hyphen.
    // Whitespace may stand between hyphen and digits and after them: "x -  8 \t\n" gives 8.
    void energy_data()
    {
        QTest::addColumn<std::optional<QString>>("comment");
        QTest::addColumn<std::optional<int>>("expected");
        // The typed parameters turn nullopt, plain numbers and string literals into the exact
        // column types, which the test table insists on.
        const auto row = [](const char *name, std::optional<QString> comment, std::optional<int> expected) {
            QTest::newRow(name) << comment << expected;
        };
        row("no comment", std::nullopt, std::nullopt);
        row("hyphen space digit", QStringLiteral("Peak time - 7"), 7);
        row("hyphen two digits", QStringLiteral("warm up -10"), 10);
        row("trailing whitespace", QStringLiteral("x -  8 \t\n"), 8);
        // The digits are read as a number, so 07 gives 7, and the hyphen needs no space before it.
        row("leading zero", QStringLiteral("a-07"), 7);
        row("only hyphen and digit", QStringLiteral("-5"), 5);
        // Three digits give nothing, rather than the first or last two of them.
        row("three digits", QStringLiteral("mix -123"), std::nullopt);
        row("no hyphen", QStringLiteral("energy 7"), std::nullopt);
        row("only a number", QStringLiteral("7"), std::nullopt);
        row("digits at start", QStringLiteral("12 tracks"), std::nullopt);
        row("hyphen then letter", QStringLiteral("a -x"), std::nullopt);
        row("en dash", QStringLiteral("a \u2013 7"), std::nullopt);
        row("arabic-indic digit", QStringLiteral("a - \u0667"), std::nullopt);
        // The escape takes exactly four hex digits, so this is U+0667 followed by an ASCII 7. The
        // foreign digit between hyphen and 7 spoils the match.
        row("arabic-indic before ascii", QStringLiteral("a - \u06677"), std::nullopt);
        row("empty", QString(), std::nullopt);
    }
    void energy()
    {
        QFETCH(std::optional<QString>, comment);
        QFETCH(std::optional<int>, expected);
        Track track;
        track.comment = comment;
        QCOMPARE(track.energy(), expected);
    }

    // The part of the title before the first " - " is compared with the artist after folding, and
    // it is enough if either contains the other. With no artist to compare, the separator alone
    // decides.
    void hasArtistInTitle_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<std::optional<QString>>("artist");
        QTest::addColumn<bool>("expected");
        const auto row = [](const char *name, const QString &title, std::optional<QString> artist, bool expected) {
            QTest::newRow(name) << title << artist << expected;
        };
        row("no separator", QStringLiteral("Daft Punk Around"), QStringLiteral("Daft Punk"), false);
        row("hyphen without spaces", QStringLiteral("Daft Punk-Around"), QStringLiteral("Daft Punk"), false);
        row("no artist", QStringLiteral("A - B"), std::nullopt, true);
        // An artist of whitespace only is treated like a missing one, so the answer is true.
        row("blank artist", QStringLiteral("A - B"), QStringLiteral("  \t"), true);
        row("same", QStringLiteral("Daft Punk - Around"), QStringLiteral("Daft Punk"), true);
        row("case accents spaces", QStringLiteral("BEYONCE - Halo"), QStringLiteral("Beyoncé"), true);
        row("punctuation", QStringLiteral("AC/DC - Thunder"), QStringLiteral("AC DC"), true);
        row("artist contains prefix", QStringLiteral("Daft - Around"), QStringLiteral("Daft Punk"), true);
        row("prefix contains artist", QStringLiteral("Daft Punk feat. X - Y"), QStringLiteral("Daft Punk"), true);
        // With its punctuation ignored this prefix has nothing left. Since an empty text is
        // contained in every text, it has to be ruled out separately; the next row does the same
        // for the artist.
        row("punctuation-only prefix", QStringLiteral("!! - Song"), QStringLiteral("Someone"), false);
        row("punctuation-only artist", QStringLiteral("Abc - Song"), QStringLiteral("!!"), false);
        row("other artist", QStringLiteral("Moby - Porcelain"), QStringLiteral("Daft Punk"), false);
        // Only "X" is compared here; the artist's name after the first separator does not count.
        row("first separator counts", QStringLiteral("X - Daft Punk - Y"), QStringLiteral("Daft Punk"), false);
        // Case folding turns the sharp s into "ss", so both sides become "strasse".
        row("german sharp s folds", QStringLiteral("STRASSE - Lied"), QStringLiteral("Straße"), true);
    }
    void hasArtistInTitle()
    {
        QFETCH(QString, title);
        QFETCH(std::optional<QString>, artist);
        QFETCH(bool, expected);
        Track track;
        track.title = title;
        track.artist = artist;
        QCOMPARE(track.hasArtistInTitle(), expected);
    }

    void folding_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("folded");
        QTest::newRow("accents and case") << QStringLiteral("Ÿ Éé") << QStringLiteral("y ee");
        // An e with a combining accent must fold to the same text as the single character é in the
        // row above.
        QTest::newRow("precomposed and decomposed agree") << QStringLiteral("e\u0301") << QStringLiteral("e");
        QTest::newRow("turkish dotted I stays locale free") << QStringLiteral("I") << QStringLiteral("i");
    }
    void folding()
    {
        QFETCH(QString, text);
        QFETCH(QString, folded);
        QCOMPARE(foldForComparison(text), folded);
    }

    // In each row exactly one of the three answers is true. Streaming is decided first, by file
    // type or by a location that is not an absolute path, and hasLocalFile matters only for the
    // rest.
    void fileState_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<std::optional<int>>("fileType");
        QTest::addColumn<std::optional<bool>>("hasLocalFile");
        QTest::addColumn<bool>("streaming");
        QTest::addColumn<bool>("missing");
        QTest::addColumn<bool>("available");
        const auto row = [](const char *name, const char *location, std::optional<int> fileType,
                            std::optional<bool> hasFile, bool streaming, bool missing, bool available) {
            QTest::newRow(name) << QString::fromUtf8(location) << fileType << hasFile << streaming << missing
                                << available;
        };
        // The flag says there is no local file, yet a streaming track is not reported as missing.
        row("streaming type 19", "/Music/a.mp3", 19, false, true, false, false);
        row("streaming type 20", "/Music/a.mp3", 20, std::nullopt, true, false, false);
        // The location has no leading slash, which outweighs both the ordinary file type and the
        // flag.
        row("relative location", "soundcloud:123", 1, true, true, false, false);
        row("empty location", "", std::nullopt, std::nullopt, true, false, false);
        // An unknown flag counts as available; only an explicit false makes a file missing, as in
        // the last row.
        row("absolute unknown", "/Music/a.mp3", std::nullopt, std::nullopt, false, false, true);
        row("absolute present", "/Music/a.mp3", 1, true, false, false, true);
        row("absolute gone", "/Music/a.mp3", std::nullopt, false, false, true, false);
    }
    void fileState()
    {
        QFETCH(QString, location);
        QFETCH(std::optional<int>, fileType);
        QFETCH(std::optional<bool>, hasLocalFile);
        Track track;
        track.location = location;
        track.fileType = fileType;
        track.hasLocalFile = hasLocalFile;
        QTEST(track.isStreaming(), "streaming");
        QTEST(track.isFileMissing(), "missing");
        QTEST(track.isLocalFileAvailable(), "available");
    }

    // The extension is lower case, without its dot, and taken from the file name only, so the dot
    // in "/a.b/track" gives none. A track without an extension still counts as not WAV.
    void fileExtension_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<bool>("notWav");
        QTest::newRow("upper wav") << QStringLiteral("/a/B.WAV") << QStringLiteral("wav") << false;
        QTest::newRow("mp3") << QStringLiteral("/a/b.c/d.mp3") << QStringLiteral("mp3") << true;
        QTest::newRow("dot only in folder") << QStringLiteral("/a.b/track") << QString() << true;
        QTest::newRow("none") << QString() << QString() << true;
    }
    void fileExtension()
    {
        QFETCH(QString, location);
        Track track;
        track.location = location;
        QTEST(track.fileExtension(), "extension");
        QTEST(track.isNotWAVFile(), "notWav");
    }

    void samplerAndUrl()
    {
        Track track;
        track.location = QStringLiteral("/Users/dj/Music/rekordbox/Sampler/OSC_SAMPLER/a.wav");
        QVERIFY(track.isSampler());
        track.location = QStringLiteral("/Users/dj/Music/Rekordbox/sampler/a.wav");
        QVERIFY(!track.isSampler());
        // In a URL a bare # starts the fragment, so a URL parsed from the plain path would lose
        // "#1.mp3". Getting the same path back shows the character was kept as part of it.
        track.location = QStringLiteral("/Music/My Song #1.mp3");
        QVERIFY(track.fileURL().isLocalFile());
        QCOMPARE(track.fileURL().toLocalFile(), track.location);
    }

    // A field is lacking when it is unset or empty. Whitespace counts as present here, unlike in
    // hasArtistInTitle, where a blank artist is treated as none.
    void lacksBasicMetadata_data()
    {
        QTest::addColumn<std::optional<QString>>("artist");
        QTest::addColumn<std::optional<QString>>("genre");
        QTest::addColumn<std::optional<QString>>("album");
        QTest::addColumn<bool>("lacks");
        const std::optional<QString> text = QStringLiteral("x");
        const std::optional<QString> none;
        QTest::newRow("all present") << text << text << text << false;
        QTest::newRow("blank artist counts as present")
            << std::optional<QString>(QStringLiteral("  ")) << text << text << false;
        QTest::newRow("empty genre") << text << std::optional<QString>(QString()) << text << true;
        QTest::newRow("absent album") << text << text << none << true;
    }
    void lacksBasicMetadata()
    {
        // The title stays empty in every row, so the "all present" row also shows that it is not
        // looked at.
        Track track;
        QFETCH(std::optional<QString>, artist);
        QFETCH(std::optional<QString>, genre);
        QFETCH(std::optional<QString>, album);
        track.artist = artist;
        track.genre = genre;
        track.album = album;
        QTEST(track.lacksBasicMetadata(), "lacks");
        // Both names must give the same answer, so a change to one has to reach the other.
        QCOMPARE(track.isMissingBasicInfo(), track.lacksBasicMetadata());
    }

    void encodingRoundTrip()
    {
        const Track full = trackWith([](Track &t) {
            t.title = QStringLiteral("T");
            t.artist = QStringLiteral("A");
            t.bpm = 127.5;
            t.rating = 4;
            t.colorID = QStringLiteral("2");
            t.tagIDs = {QStringLiteral("9"), QStringLiteral("8")};
            // The cue's values are given by position, so this line depends on the order of the
            // members of RBCue.
            t.cues = QList<RBCue>{RBCue{1, 100, -1, 3, QStringLiteral("drop"), false}};
            // False is a known state and differs from unset, so it has to be written and read
            // back.
            t.hasLocalFile = false;
            t.year = 2001;
            t.isrc = QStringLiteral("GB123");
        });
        const auto back = Track::fromJson(full.toJson());
        QVERIFY(back);
        QCOMPARE(*back, full);
        QCOMPARE(qHash(*back), qHash(full));
    }

    void encodingLeavesOutAbsent()
    {
        Track track;
        track.id = QStringLiteral("7");
        const QJsonObject json = track.toJson();
        // Fields that are not optional are written even with default values, while unset ones get
        // no key, not a null. QJsonObject returns its keys sorted, hence the alphabetical list.
        QCOMPARE(json.keys(), QStringList({"bpm", "id", "location", "playCount", "rating", "tagIDs", "title"}));
        // An empty list is a value, so the key must now appear.
        track.cues = QList<RBCue>();
        QVERIFY(track.toJson().contains(QLatin1String("cues")));
    }

    void equality()
    {
        const Track base = trackWith([](Track &) {});
        QVERIFY(base == trackWith([](Track &) {}));
        // The base has no cues and no artist set. Unset must differ from an empty list here and
        // from an empty text in the next check.
        QVERIFY(!(base == trackWith([](Track &t) { t.cues = QList<RBCue>(); })));
        QVERIFY(!(base == trackWith([](Track &t) { t.artist = QString(); })));
        QVERIFY(!(base == trackWith([](Track &t) { t.bpm = 0.5; })));
        QVERIFY(!(base == trackWith([](Track &t) { t.isrc = QStringLiteral("x"); })));
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the moc include below has to stay after it, or
// its meta-object code would be missing.
QTEST_APPLESS_MAIN(TestTrack)
#include "tst_track.moc"
