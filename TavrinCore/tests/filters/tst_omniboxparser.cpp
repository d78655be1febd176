/*
 * Checks which filter suggestions a typed line leads to, and in which order. Text with a known key
 * before a colon, such as bpm: or fehlt:, goes to that filter alone; other text is tried as a
 * number or a key and then as free text against genres, tags and playlists. The rows run against
 * one small library that is built anew for each run, and compare title, hint and criterion id
 * together. Separate tests cover the folder label, a library without a playlist list, and the
 * number parser.
 */
#include "FilterMenuItems.h"
#include "OmniboxParser.h"

#include <QTest>
#include <limits>

// Typed omnibox text against a small library: titles, hints and criterion ids
// of the suggestions, in order.
class TestOmniboxParser : public QObject
{
    Q_OBJECT

    static RBPlaylist playlist(const QString &id, const QString &name, RBPlaylist::Kind kind)
    {
        RBPlaylist p;
        p.id = id;
        p.name = name;
        p.parentID = QStringLiteral("root");
        p.kind = kind;
        return p;
    }

    static TagCategory category(const QString &id, const QString &name, int seq, QList<TagDef> tags)
    {
        TagCategory c;
        c.id = id;
        c.name = name;
        c.seq = seq;
        c.tags = std::move(tags);
        return c;
    }

    // The names overlap, so that one word such as hous hits genres, a tag and playlists at once,
    // and the smart playlist shows that it is left out. Genres are suggested in the order given
    // here.
    static OmniboxInput library()
    {
        OmniboxInput in;
        in.topGenres = {QStringLiteral("House"), QStringLiteral("Tech House"), QStringLiteral("Techno"),
                        QStringLiteral("Deep House"), QStringLiteral("Disco")};
        in.keys = {QStringLiteral("1A"), QStringLiteral("8A"), QStringLiteral("8B"), QStringLiteral("10A"),
                   QStringLiteral("Am")};
        in.energies = {3, 5, 7};
        in.playlists = QList<RBPlaylist>{
            playlist(QStringLiteral("10"), QStringLiteral("Sets"), RBPlaylist::Kind::folder),
            playlist(QStringLiteral("11"), QStringLiteral("House Warmup"), RBPlaylist::Kind::playlist),
            playlist(QStringLiteral("12"), QStringLiteral("Smart House"), RBPlaylist::Kind::smart),
            playlist(QStringLiteral("13"), QStringLiteral("Peak"), RBPlaylist::Kind::playlist),
        };
        in.categories = {
            category(QStringLiteral("1"), QStringLiteral("Mood"), 2,
                     {{QStringLiteral("101"), QStringLiteral("Dark"), 2},
                      {QStringLiteral("102"), QStringLiteral("Housey"), 1}}),
            category(QStringLiteral("2"), QStringLiteral("Artist Mood"), 1, {}),
            category(QStringLiteral("3"), QStringLiteral("Artwork Style"), 3, {}),
        };
        return in;
    }

    // "title|hint|id" per suggestion.
    static QStringList rows(const QList<OmniboxSuggestion> &list)
    {
        QStringList out;
        for (const OmniboxSuggestion &s : list)
            out.append(s.title + u'|' + s.hint + u'|' + s.id());
        return out;
    }

private slots:
    void suggestions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("myTagsOn");
        QTest::addColumn<QStringList>("expected");

        const QString search = QStringLiteral("Title \u00B7 Artist \u00B7 Album");
        QTest::newRow("empty") << "" << true << QStringList{};
        QTest::newRow("spaces") << "   \n" << true << QStringList{};
        // A bare number offers the exact tempo first, then a range of two either side (128 - 2 to
        // 128 + 2), and keeps the free-text rows, since it may also be part of a name.
        QTest::newRow("number is a bpm") << "128" << true
                                         << QStringList{"128 BPM|Exact BPM|bpmExact:128",
                                                        "126 to 130 BPM|BPM range|bpm:126-130",
                                                        "Search everywhere: 128|" + search + "|search:128",
                                                        "Artist contains 128|Artist|artist:128",
                                                        "Title contains 128|Title|title:128"};
        // The typed 8a is offered as key 8A, while the text rows keep the typed case.
        QTest::newRow("key text") << "8a" << true
                                  << QStringList{"Key 8A|Key|key:8A", "Search everywhere: 8a|" + search + "|search:8a",
                                                 "Artist contains 8a|Artist|artist:8a",
                                                 "Title contains 8a|Title|title:8a"};
        // 13 lies past the 12 numbers of this key notation, so just the free-text rows remain.
        QTest::newRow("13a is no key") << "13a" << true
                                       << QStringList{"Search everywhere: 13a|" + search + "|search:13a",
                                                      "Artist contains 13a|Artist|artist:13a",
                                                      "Title contains 13a|Title|title:13a"};
        QTest::newRow("08a is no key") << "08a" << true
                                       << QStringList{"Search everywhere: 08a|" + search + "|search:08a",
                                                      "Artist contains 08a|Artist|artist:08a",
                                                      "Title contains 08a|Title|title:08a"};
        // Matching is by part of the name, so Tech House counts and Techno does not. Genres come
        // first, then tags and playlists, and the artist and title rows close the list. Genre ids
        // are lower-cased while titles keep the library's spelling.
        QTest::newRow("free text pool: genres, tags, playlists")
            << "hous" << true
            << QStringList{"Search everywhere: hous|" + search + "|search:hous",
                           "Genre: House|Genre|genre:house",
                           "Genre: Tech House|Genre|genre:tech house",
                           "Genre: Deep House|Genre|genre:deep house",
                           "#Housey|My Tag \u00B7 Mood|tag:102",
                           "House Warmup|Playlist|playlist:11",
                           "Artist contains hous|Artist|artist:hous",
                           "Title contains hous|Title|title:hous"};
        QTest::newRow("my tags off leave tags out")
            << "housey" << false
            << QStringList{"Search everywhere: housey|" + search + "|search:housey",
                           "Artist contains housey|Artist|artist:housey", "Title contains housey|Title|title:housey"};
        QTest::newRow("bpm range") << "bpm: 120-130" << true << QStringList{"120 to 130 BPM|BPM range|bpm:120-130"};
        // The en dash counts as a hyphen, and the bounds are put in order.
        QTest::newRow("bpm en dash reversed")
            << "bpm:130 \u2013 120" << true << QStringList{"120 to 130 BPM|BPM range|bpm:120-130"};
        // Both ends lie below 40, so no range is offered.
        QTest::newRow("bpm range below 40") << "bpm: 20-30" << true << QStringList{};
        // The bounds are swapped to 100 and 300, then the upper one is cut to 220.
        QTest::newRow("bpm range clamped")
            << "bpm: 300-100" << true << QStringList{"100 to 220 BPM|BPM range|bpm:100-220"};
        QTest::newRow("bpm 35") << "bpm: 35" << true << QStringList{};
        // 40 itself is accepted, and the range built around it may reach below, to 38.
        QTest::newRow("bpm 40") << "bpm: 40" << true
                                << QStringList{"40 BPM|Exact BPM|bpmExact:40", "38 to 42 BPM|BPM range|bpm:38-42"};
        // With the bpm key the number brings no free-text rows, unlike a bare 128.
        QTest::newRow("key trimmed and lower-cased")
            << " BPM : 128  " << true
            << QStringList{"128 BPM|Exact BPM|bpmExact:128", "126 to 130 BPM|BPM range|bpm:126-130"};
        QTest::newRow("arabic digits are no number") << "bpm: \u0661\u0662\u0668" << true << QStringList{};
        QTest::newRow("overlong number") << "bpm: 99999999999999999999999" << true << QStringList{};
        QTest::newRow("energy 7") << "energy: 7" << true << QStringList{"E7|Energy|energy:7"};
        // 11 is not taken as an energy, so the list falls back to those present in the library.
        QTest::newRow("energy 11 lists the library")
            << "e: 11" << true << QStringList{"E3|Energy|energy:3", "E5|Energy|energy:5", "E7|Energy|energy:7"};
        // Zero is a real rating here, not a missing number.
        QTest::newRow("rating 0") << "rating: 0" << true << QStringList{"No Stars|Rating|rating:0"};
        QTest::newRow("sterne x lists all")
            << "sterne: x" << true
            << QStringList{"No Stars|Rating|rating:0", "\u2605 1|Rating|rating:1", "\u2605 2|Rating|rating:2",
                           "\u2605 3|Rating|rating:3", "\u2605 4|Rating|rating:4", "\u2605 5|Rating|rating:5"};
        QTest::newRow("key prefix") << "key: 8" << true << QStringList{"Key 8A|Key|key:8A", "Key 8B|Key|key:8B"};
        QTest::newRow("key prefix ignores case") << "key: am" << true << QStringList{"Key Am|Key|key:Am"};
        // The list stops at eight, though the menu table has more fields, and categories are not
        // offered until some text is typed.
        QTest::newRow("missing: first 8")
            << "missing:" << true << QStringList{"No Artist|Missing|missing:artist",   "No Title|Missing|missing:title",
                                                 "No Genre|Missing|missing:genre",     "No Album|Missing|missing:album",
                                                 "No Label|Missing|missing:label",     "No Year|Missing|missing:year",
                                                 "No Artwork|Missing|missing:artwork", "No Key|Missing|missing:key"};
        // Categories come ahead of the fixed fields, the later one of the library first: id 3,
        // then id 2. Mood has no art in it and drops out.
        QTest::newRow("missing: art with categories")
            << "missing: art" << true
            << QStringList{"No Artwork Style tag|Missing|missingTag:3", "No Artist Mood tag|Missing|missingTag:2",
                           "No Artist|Missing|missing:artist", "No Artwork|Missing|missing:artwork"};
        QTest::newRow("missing: art with my tags off")
            << "missing: art" << false
            << QStringList{"No Artist|Missing|missing:artist", "No Artwork|Missing|missing:artwork"};
        // The German words lead to the same filters. The hint says Missing, but the criterion is a
        // colour of none, just as no stars in the next row is rating 0.
        QTest::newRow("fehlt: farbe") << "fehlt: farbe" << true << QStringList{"No Color|Missing|color:none"};
        QTest::newRow("ohne: sterne") << "ohne: sterne" << true << QStringList{"No Stars|Missing|rating:0"};
        QTest::newRow("missing: tags") << "missing: tags" << true << QStringList{"No My Tags|Missing|untagged"};
        QTest::newRow("missing: tags off") << "missing: tags" << false << QStringList{};
        // The key is enough here; the text after the colon has no effect.
        QTest::newRow("duplicates") << "Dubletten: anything" << true
                                    << QStringList{"Possible Duplicates|Library Health|duplicates"};
        // There is no artist list to offer, so an empty value gives no rows, whereas genre: and
        // playlist: list the library's entries.
        QTest::newRow("artist: empty is no list") << "artist:" << true << QStringList{};
        // The whole line is searched, colon included, so no typed text is lost.
        QTest::newRow("unknown key is free text")
            << "foo: bar" << true
            << QStringList{"Search everywhere: foo: bar|" + search + "|search:foo: bar",
                           "Artist contains foo: bar|Artist|artist:foo: bar",
                           "Title contains foo: bar|Title|title:foo: bar"};
        QTest::newRow("playlist: lists folders and playlists, not smart ones")
            << "playlist:" << true
            << QStringList{"Sets|Folder|playlist:10", "House Warmup|Playlist|playlist:11", "Peak|Playlist|playlist:13"};
        QTest::newRow("playlist: house") << "playlist: house" << true
                                         << QStringList{"House Warmup|Playlist|playlist:11"};
        // The typed text comes first in its own spelling. The library's House has the same id,
        // genre:house, and so is not listed again.
        QTest::newRow("genre typed and library are one")
            << "genre: house" << true
            << QStringList{"Genre: house|Genre|genre:house", "Genre: Tech House|Genre|genre:tech house",
                           "Genre: Deep House|Genre|genre:deep house"};
        QTest::newRow("genre: lists top genres")
            << "genre:" << true
            << QStringList{"Genre: House|Genre|genre:house", "Genre: Tech House|Genre|genre:tech house",
                           "Genre: Techno|Genre|genre:techno", "Genre: Deep House|Genre|genre:deep house",
                           "Genre: Disco|Genre|genre:disco"};
    }

    void suggestions()
    {
        QFETCH(QString, text);
        QFETCH(bool, myTagsOn);
        QFETCH(QStringList, expected);
        // A fresh copy per row keeps the tag switch of one row from reaching the next.
        OmniboxInput in = library();
        in.myTagsOn = myTagsOn;
        QCOMPARE(rows(OmniboxParser::computeSuggestions(in, text)), expected);
    }

    void folderCriterionCarriesThePrefix()
    {
        const auto list = OmniboxParser::computeSuggestions(library(), QStringLiteral("playlist: sets"));
        QCOMPARE(list.size(), 1);
        // The title in the list is plain Sets, the stored label says Folder: Sets, and scopeLabel
        // takes the prefix off again.
        QCOMPARE(list[0].criterion, FilterCriterion::playlist(QStringLiteral("10"), QStringLiteral("Folder: Sets")));
        QCOMPARE(FilterCriterion::scopeLabel({list[0].criterion}), QStringLiteral("Sets"));
    }

    void withoutWorkingCopyNoPlaylists()
    {
        OmniboxInput in = library();
        // reset leaves no value at all, which differs from an empty list, so the parser has to
        // check for it before it reads the playlists.
        in.playlists.reset();
        QVERIFY(OmniboxParser::computeSuggestions(in, QStringLiteral("playlist:")).isEmpty());
    }

    void numbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("value");
        QTest::addColumn<bool>("ok");
        QTest::newRow("plain") << "128" << qint64(128) << true;
        QTest::newRow("plus") << "+7" << qint64(7) << true;
        QTest::newRow("minus") << "-3" << qint64(-3) << true;
        // This is the largest qint64, 2^63 - 1; one more, in the next row, must fail and not wrap
        // to a negative number.
        QTest::newRow("max") << "9223372036854775807" << std::numeric_limits<qint64>::max() << true;
        QTest::newRow("overflow") << "9223372036854775808" << qint64(0) << false;
        QTest::newRow("sign only") << "-" << qint64(0) << false;
        QTest::newRow("decimal point") << "12.5" << qint64(0) << false;
        QTest::newRow("space") << "1 2" << qint64(0) << false;
        // Unicode counts these as digits, but just the ASCII ones 0 to 9 are accepted.
        QTest::newRow("arabic-indic") << "\u0661\u0662" << qint64(0) << false;
        QTest::newRow("fullwidth") << "\uFF11" << qint64(0) << false;
    }

    void numbers()
    {
        QFETCH(QString, text);
        QFETCH(qint64, value);
        QFETCH(bool, ok);
        const std::optional<qint64> n = OmniboxParser::number(text);
        QCOMPARE(n.has_value(), ok);
        // Failing rows hold 0 as value, which is not compared: reading an empty optional is
        // undefined.
        if (ok)
            QCOMPARE(*n, value);
    }
};

QTEST_GUILESS_MAIN(TestOmniboxParser)
#include "tst_omniboxparser.moc"
