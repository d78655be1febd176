/*
 * Checks the kinds of missing track data in two ways: the fixed texts that go with a kind, and the
 * rule that decides whether a given track lacks it. Tracks are written as JSON and go through
 * Track::fromJson, so the rules are tested on decoded tracks, with absent keys as well as blank or
 * zero values. Playlist membership isn't part of the track and is handed in separately, either as
 * a set of track ids or as a predicate, and both forms must give the same answer.
 */
#include "model/MissingField.h"
#include "model/Track.h"

#include <QJsonDocument>
#include <QtTest>

class TestMissingField : public QObject
{
    Q_OBJECT

private slots:
    // The wording of missingLabel doesn't follow one pattern, so it can't be built from the label:
    // rating gives "No Stars", playlist "Not in Any Playlist" and file "Missing File". Keywords
    // are compared as lists, which makes their order count too.
    void texts_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("missingLabel");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QStringList>("keywords");
        QTest::newRow("title") << "title"
                               << "Title"
                               << "No Title"
                               << "textformat" << QStringList{"titel", "title"};
        QTest::newRow("artist") << "artist"
                                << "Artist"
                                << "No Artist"
                                << "person.slash" << QStringList{"artist", "interpret"};
        QTest::newRow("bpm") << "bpm"
                             << "BPM"
                             << "No BPM"
                             << "metronome" << QStringList{"bpm", "tempo"};
        QTest::newRow("rating") << "rating"
                                << "Rating"
                                << "No Stars"
                                << "star.slash" << QStringList{"rating", "sterne"};
        QTest::newRow("artwork") << "artwork"
                                 << "Artwork"
                                 << "No Artwork"
                                 << "photo" << QStringList{"artwork", "cover"};
        QTest::newRow("label") << "label"
                               << "Label"
                               << "No Label"
                               << "building.2" << QStringList{"label"};
        QTest::newRow("color") << "color"
                               << "Color"
                               << "No Color"
                               << "paintpalette" << QStringList{"farbe", "color"};
        QTest::newRow("energy") << "energy"
                                << "Energy"
                                << "No Energy"
                                << "bolt.slash" << QStringList{"energy", "energie"};
        QTest::newRow("cues") << "cues"
                              << "Cues"
                              << "No Cues"
                              << "flag.slash" << QStringList{"cues", "cue"};
        QTest::newRow("playlist") << "playlist"
                                  << "Playlist"
                                  << "Not in Any Playlist"
                                  << "music.note.list" << QStringList{"playlist"};
        QTest::newRow("analysis") << "analysis"
                                  << "Analysis"
                                  << "Not Analyzed"
                                  << "waveform.slash" << QStringList{"analyse", "analysis"};
        QTest::newRow("file") << "file"
                              << "File"
                              << "Missing File"
                              << "exclamationmark.triangle" << QStringList{"datei", "file"};
    }

    void texts()
    {
        QFETCH(QString, raw);
        // The raw text converts to a JSON string, so each row also covers the JSON reader;
        // rawValue() then has to lead back to the same text.
        const auto field = missingFieldFromJson(raw);
        // Stops the test before the optional is dereferenced below.
        QVERIFY(field);
        QCOMPARE(rawValue(*field), raw);
        // QTEST compares with the named data column directly. Fetching the column into a local
        // variable called label would hide the function label() that is being called here.
        QTEST(label(*field), "label");
        QTEST(missingLabel(*field), "missingLabel");
        QTEST(symbolName(*field), "symbol");
        QTEST(searchKeywords(*field), "keywords");
    }

    // Fixes both the set of fields and their sequence, so adding, removing or moving one in
    // allMissingFields() needs a matching change here.
    void order()
    {
        QStringList raw;
        for (MissingField field : allMissingFields())
            raw << rawValue(field);
        QCOMPARE(raw, (QStringList{"title", "artist", "genre", "key", "bpm", "rating", "artwork", "album", "label",
                                   "year", "color", "energy", "cues", "playlist", "analysis", "file"}));
    }

    // Only the exact raw name is accepted. "Title" and "BPM" are labels, not raw names, and 4 is
    // refused although it would be the index of bpm in the list above.
    void rejects()
    {
        QCOMPARE(missingFieldFromRawValue("Title"), std::nullopt);
        QCOMPARE(missingFieldFromRawValue(""), std::nullopt);
        QVERIFY(!missingFieldFromJson(QJsonValue("BPM")));
        QVERIFY(!missingFieldFromJson(QJsonValue(4)));
    }

    void isMissing_data()
    {
        QTest::addColumn<QByteArray>("track"); // JSON of the track
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("missing");
        // Shortens the rows to a name, the track's JSON, the raw field name and the expected
        // answer.
        const auto row = [](const char *name, const char *json, const char *field, bool missing) {
            QTest::newRow(name) << QByteArray(json) << QString::fromLatin1(field) << missing;
        };
        row("title of spaces", R"({"id":"1","title":"   "})", "title", true);
        // The doubled backslashes leave the escapes for the JSON parser, which turns them into an
        // ideographic space, a no-break space and a tab. All three count as blank, so trimming
        // ASCII spaces alone would not be enough.
        row("title of ideographic and no-break spaces", "{\"id\":\"1\",\"title\":\"\\u3000\\u00a0\\t\"}", "title",
            true);
        // Only white space is ignored; a single dot is already a title.
        row("title with a dot", R"({"id":"1","title":" . "})", "title", false);
        row("artist absent", R"({"id":"1","title":"T"})", "artist", true);
        row("artist given", R"({"id":"1","artist":"A"})", "artist", false);
        row("bpm zero", R"({"id":"1","bpm":0})", "bpm", true);
        // Zero and negative tempos both mean "not set", while any positive value counts, even
        // 0.01.
        row("bpm negative", R"({"id":"1","bpm":-1})", "bpm", true);
        row("bpm small positive", R"({"id":"1","bpm":0.01})", "bpm", false);
        row("rating zero", R"({"id":"1","rating":0})", "rating", true);
        row("rating one", R"({"id":"1","rating":1})", "rating", false);
        row("year absent", R"({"id":"1"})", "year", true);
        // A year of 0 is treated like an absent one.
        row("year zero", R"({"id":"1","year":0})", "year", true);
        row("year given", R"({"id":"1","year":1998})", "year", false);
        // The energy is read from the comment and needs the separator: "Peak - 7" holds one, "Peak
        // 7" doesn't.
        row("energy in comment", R"({"id":"1","comment":"Peak - 7"})", "energy", false);
        row("no energy in comment", R"({"id":"1","comment":"Peak 7"})", "energy", true);
        row("cues absent", R"({"id":"1"})", "cues", true);
        row("cues empty", R"({"id":"1","cues":[]})", "cues", true);
        row("colour blank", R"({"id":"1","colorID":" "})", "color", true);
        row("analysis given", R"({"id":"1","anlzDat":"/a/ANLZ0000.DAT"})", "analysis", false);
        // The two playlist tracks differ only in their id; "in" is the one id that the test puts
        // into its playlist set.
        row("not in a playlist", R"({"id":"1"})", "playlist", true);
        row("in a playlist", R"({"id":"in"})", "playlist", false);
        // A file is reported missing only if hasLocalFile is explicitly false. When the key is
        // absent, as in the next row, the state is unknown and must not be reported as a loss.
        row("local file gone", R"({"id":"1","location":"/m/a.mp3","hasLocalFile":false})", "file", true);
        row("local file unknown", R"({"id":"1","location":"/m/a.mp3"})", "file", false);
        row("local file present", R"({"id":"1","location":"/m/a.mp3","hasLocalFile":true})", "file", false);
        // File types 19 and 20 mark streaming tracks, which have no local file to lose, so even an
        // absolute path with hasLocalFile false isn't reported.
        row("streaming 19", R"({"id":"1","location":"/m/a.mp3","hasLocalFile":false,"fileType":19})", "file", false);
        row("streaming 20", R"({"id":"1","location":"/m/a.mp3","hasLocalFile":false,"fileType":20})", "file", false);
        // "soundcloud:1" is not an absolute path, so there is no local file to miss, even without
        // a streaming file type.
        row("relative location", R"({"id":"1","location":"soundcloud:1","hasLocalFile":false})", "file", false);
    }

    void isMissing()
    {
        QFETCH(QByteArray, track);
        QFETCH(QString, field);
        QFETCH(bool, missing);
        const auto decoded = Track::fromJson(QJsonDocument::fromJson(track).object());
        // Reports a row whose JSON doesn't decode as a faulty track, with the decoder's own text,
        // before the value is used.
        QVERIFY2(decoded, decoded ? "" : qPrintable(decoded.error().text()));
        const auto which = missingFieldFromRawValue(field);
        QVERIFY(which);
        const QSet<QString> inPlaylists{QStringLiteral("in")};
        // The leading :: is needed because this slot has the same name and would otherwise hide
        // the free function.
        QCOMPARE(::isMissing(*which, *decoded, inPlaylists), missing);
        // The predicate form agrees, and is asked only about playlists.
        int asked = 0;
        const bool viaPredicate = ::isMissing(*which, *decoded, [&](const Track &t) {
            ++asked;
            return inPlaylists.contains(t.id);
        });
        QCOMPARE(viaPredicate, missing);
        // The count shows that the predicate runs exactly once for the playlist field and not at
        // all for the others, so a costly lookup isn't paid for when, say, the title is being
        // checked.
        QCOMPARE(asked, *which == MissingField::playlist ? 1 : 0);
    }
};

QTEST_GUILESS_MAIN(TestMissingField)
#include "tst_missingfield.moc"
