/*
 * Checks how LibraryHealth folds text for comparison, groups duplicate tracks and genre spellings,
 * and orders its results. Duplicates are tested through two entrances: duplicateTrackIDs takes a
 * whole track list and returns a set of ids, while addDuplicateCandidate files tracks one at a
 * time into a table that duplicateGroups then turns into ordered groups. The sorting slots build
 * items whose ids are single letters, sort them in place and compare the resulting id sequence.
 * The slots share no state, so they can run alone or in another order.
 */
#include "LibraryHealth.h"

#include <QTest>

using Groups = QList<QList<QString>>;
using Lengths = QList<std::optional<qint64>>;
// Needed so that a list of optional lengths can be a test table column.
Q_DECLARE_METATYPE(Lengths)

namespace {

// A missing artist and a missing length stay nullopt, which the tests keep distinct from an empty
// artist or a length of 0. The location is left at its default; the sample test sets it
// afterwards.
Track track(const QString &id, const std::optional<QString> &artist, const QString &title,
            std::optional<int> length = std::nullopt)
{
    Track t;
    t.id = id;
    t.artist = artist;
    t.title = title;
    t.lengthSeconds = length;
    return t;
}

// The category id is also used as the tag name, so the sorted result can be read back from the
// metric. Counts, severity and action are equal throughout, which leaves pillar, points and that
// id as the possible causes of an order.
HealthFinding finding(const QString &categoryID, HealthPillar pillar, double maxPoints, double lostPoints)
{
    return {HealthMetric::missingTag(categoryID, categoryID),
            pillar,
            1,
            1,
            {},
            HealthSeverity::low,
            HealthAction::openTagManager(),
            maxPoints,
            lostPoints};
}

// Works for findings whose metric is a missing tag, as the helper above builds them; the cast
// result is used without a check.
QStringList ids(const QList<HealthFinding> &findings)
{
    QStringList list;
    for (const HealthFinding &f : findings)
        list.append(f.metric.as<HealthMetric::MissingTag>()->categoryID);
    return list;
}

} // namespace

class TestHealthGrouping : public QObject
{
    Q_OBJECT

private slots:
    void comparisonForm_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("form");
        // Case, accent, space, hyphen and exclamation mark all vanish, which lets differently
        // typed titles meet.
        QTest::newRow("case and punctuation") << "Café Del-Mar!"
                                              << "cafedelmar";
        // Here the accent is a separate U+0301 after the e. It must give the same form as a
        // precomposed é.
        QTest::newRow("decomposed accent") << QString::fromUtf8("Cafe\u0301") << "cafe";
        // Needs full case folding, where one letter becomes two; plain lowercasing would keep the
        // ß.
        QTest::newRow("sharp s") << QString::fromUtf8("Straße") << "strasse";
        // Number characters beyond 0 to 9 survive: ½ stays as it is and Ⅳ becomes its small form
        // ⅳ, neither being spelled out as 1/2 or iv.
        QTest::newRow("digits and numerals") << QString::fromUtf8("Vol. 2 ½ Ⅳ") << QString::fromUtf8("vol2½ⅳ");
        QTest::newRow("greek") << QString::fromUtf8("ΆΣΜΑ") << QString::fromUtf8("ασμα");
        QTest::newRow("cjk") << QString::fromUtf8("東京 Night") << QString::fromUtf8("東京night");
        // 𝐀 takes two UTF-16 units, so the text has to be read by code point. Testing single units
        // would see two surrogates and no letter.
        QTest::newRow("outside the BMP") << QString::fromUtf8("𝐀 b") << QString::fromUtf8("𝐀b").toCaseFolded();
        QTest::newRow("symbols only") << QString::fromUtf8("— ★ ... ♪") << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void comparisonForm()
    {
        QFETCH(QString, text);
        QFETCH(QString, form);
        QCOMPARE(LibraryHealth::comparisonForm(text), form);
    }

    // Texts of the Latin-1 range take a faster path that must agree with the general one.
    void comparisonFormFastPathAgrees()
    {
        // The loop goes past Latin-1 up to the last character before the combining marks, so both
        // sides of the switch between the paths are covered. For É, both texts must come out as
        // aeb.
        for (char16_t c = 0; c < 0x300; ++c) {
            const QString text = QStringLiteral("a") + QChar(c) + QStringLiteral("b");
            // The mark sits on the final b and is dropped by folding, so it changes the path taken
            // but not the expected form.
            const QString withMark = text + QChar(0x0301); // forces the general path
            QCOMPARE(LibraryHealth::comparisonForm(text), LibraryHealth::comparisonForm(withMark));
        }
    }

    // None of these tracks has a length, so the artist and title alone decide whether a pair is
    // grouped.
    void duplicateKeys_data()
    {
        QTest::addColumn<Track>("a");
        QTest::addColumn<Track>("b");
        QTest::addColumn<bool>("sameGroup");
        // Both tracks fold to annakovac and sunriseextended.
        QTest::newRow("case, accents, spaces, punctuation")
            << track("1", "Ánna Kovač", "Sun-Rise (Extended)") << track("2", "anna kovac", "sunrise extended") << true;
        QTest::newRow("other artist") << track("1", "Anna", "Sunrise") << track("2", "Anne", "Sunrise") << false;
        // Additions to the title are kept, since sunrisefeatbo may well be another recording than
        // sunrise.
        QTest::newRow("featured artist stays")
            << track("1", "Anna", "Sunrise") << track("2", "Anna", "Sunrise feat. Bo") << false;
        QTest::newRow("mix name stays") << track("1", "Anna", "Sunrise") << track("2", "Anna", "Sunrise (Extended Mix)")
                                        << false;
        // Without an artist, a bare title is too weak to match on. A missing artist and an empty
        // one are both treated as none.
        QTest::newRow("no artist, no dash")
            << track("1", std::nullopt, "Sunrise") << track("2", "", "Sunrise") << false;
        // A dash in the title suggests that the artist is written there, so the title may stand
        // alone. An artist of blanks counts as missing.
        QTest::newRow("no artist, dash") << track("1", std::nullopt, "Anna - Sunrise")
                                         << track("2", "  ", "Anna - Sunrise") << true;
        // The title folds to nothing, so there is no key and even identical tracks stay ungrouped.
        QTest::newRow("title without letters") << track("1", "Anna", "—") << track("2", "Anna", "—") << false;
    }
    void duplicateKeys()
    {
        QFETCH(Track, a);
        QFETCH(Track, b);
        QFETCH(bool, sameGroup);
        const QSet<QString> found = LibraryHealth::duplicateTrackIDs({a, b});
        // A pair is either reported with both ids or not at all; a group never consists of one
        // track.
        QCOMPARE(found.size(), sameGroup ? 2 : 0);
    }

    // Lengths filed under one key, in filing order; groups by their positions.
    void toleranceChain_data()
    {
        QTest::addColumn<qint64>("tolerance");
        QTest::addColumn<Lengths>("lengths");
        QTest::addColumn<Groups>("groups");
        using L = Lengths;
        // The limit is inclusive: a gap of exactly 2 still matches, a gap of 3 doesn't.
        QTest::newRow("within 2") << qint64(2) << L{200, 202} << Groups{{"0", "1"}};
        QTest::newRow("3 apart") << qint64(2) << L{200, 203} << Groups{};
        // Sorted by length this is 200, 202, 204, 207 with gaps of 2, 2 and 3. Each track is
        // compared with its neighbour, so 200 and 204 share a group although they are 4 apart,
        // while 207 is left alone and dropped.
        QTest::newRow("chain then gap") << qint64(2) << L{207, 204, 200, 202} << Groups{{"2", "3", "1"}};
        // One key can yield several groups: 300 with 301 and 310 with 311. The 320 has no partner
        // and doesn't appear.
        QTest::newRow("two chains") << qint64(2) << L{300, 310, 301, 311, 320} << Groups{{"0", "2"}, {"1", "3"}};
        // The two tracks of length 5 must come out as 0 then 2, so the sort by length may not swap
        // equal entries.
        QTest::newRow("equal lengths keep filing order") << qint64(0) << L{5, 4, 5} << Groups{{"0", "2"}};
        QTest::newRow("tolerance 0") << qint64(0) << L{200, 201} << Groups{};
        // A gap of 0 is already more than -1, so even equal lengths stay apart. Tracks without a
        // length don't use the tolerance and still pair up.
        QTest::newRow("negative tolerance")
            << qint64(-1) << L{200, 200, std::nullopt, std::nullopt} << Groups{{"2", "3"}};
        QTest::newRow("untimed pair") << qint64(2) << L{std::nullopt, std::nullopt} << Groups{{"0", "1"}};
        // An unknown length isn't a wildcard: a track without one never joins a timed track here.
        QTest::newRow("untimed and timed") << qint64(2) << L{std::nullopt, 200} << Groups{};
    }
    void toleranceChain()
    {
        QFETCH(qint64, tolerance);
        QFETCH(Lengths, lengths);
        QFETCH(Groups, groups);
        LibraryHealth::DuplicateCandidates candidates;
        for (qsizetype i = 0; i < lengths.size(); ++i) {
            // Artist and title are the same throughout, so the tracks land under one key and their
            // lengths alone decide. The id is the position in the row, which is what the expected
            // groups list.
            Track t = track(QString::number(i), "Anna", "Sunrise");
            if (lengths[i])
                t.lengthSeconds = int(*lengths[i]);
            LibraryHealth::addDuplicateCandidate(t, candidates);
        }
        QCOMPARE(LibraryHealth::duplicateGroups(tolerance, candidates), groups);
    }

    void candidateTableKeepsFilingOrder()
    {
        LibraryHealth::DuplicateCandidates candidates;
        // The titles repeat after 500, so 1000 tracks give 500 keys with two entries each. Song 7
        // is filed by tracks 7 and 507, with lengths equal to their numbers.
        for (int i = 0; i < 1000; ++i)
            LibraryHealth::addDuplicateCandidate(
                track(QString::number(i), "Anna", QStringLiteral("Song %1").arg(i % 500), i), candidates);
        QCOMPARE(candidates.keyCount(), 500);
        // The key is the folded artist, U+001F and the folded title. Without the separator, "ab"
        // with "c" and "a" with "bc" would share a key.
        const QString key = QStringLiteral("anna") + QChar(0x1F) + QStringLiteral("song7");
        QCOMPARE(LibraryHealth::duplicateKey(track("x", "Anna", "Song 7")), key);
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(candidates.candidates(key), (QList<LibraryHealth::DuplicateCandidate>{{"7", 7}, {"507", 507}}));
        // Looking up an unknown key gives an empty list rather than an error.
        QVERIFY(candidates.candidates(QStringLiteral("nobody")).isEmpty());
        QCOMPARE(candidates.key(0).toString(), QStringLiteral("anna") + QChar(0x1F) + QStringLiteral("song0"));
    }

    void groupsOrderedByFirstIdAsText()
    {
        // The group starting with 9 is filed first, but as text "10" sorts before "9", so the
        // expected order is the reverse of the filing order.
        const QList<Track> tracks{track("9", "A", "One", 100), track("90", "A", "One", 100),
                                  track("10", "B", "Two", 100), track("11", "B", "Two", 100)};
        LibraryHealth::DuplicateCandidates candidates;
        for (const Track &t : tracks)
            LibraryHealth::addDuplicateCandidate(t, candidates);
        QCOMPARE(LibraryHealth::duplicateGroups(2, candidates), (Groups{{"10", "11"}, {"9", "90"}}));
    }

    void deckDuplicatesSkipSamplesAndExcluded()
    {
        Track sample = track("3", "Anna", "Sunrise", 200);
        // The path into the Sampler folder is what marks this track as a sample; artist, title and
        // length would otherwise make it a duplicate.
        sample.location = "/Users/dj/Music/rekordbox/Sampler/OSC_SAMPLER/sunrise.wav";
        const QList<Track> tracks{track("1", "Anna", "Sunrise", 200), track("2", "Anna", "Sunrise", 201), sample};

        QCOMPARE(LibraryHealth::duplicateTrackIDs(tracks), (QSet<QString>{"1", "2"}));
        LibraryHealth::Options options;
        options.excludeSamples = false;
        QCOMPARE(LibraryHealth::duplicateTrackIDs(tracks, options), (QSet<QString>{"1", "2", "3"}));
        // Exclusion removes the track, not its group: 2 and 3 remain with lengths 201 and 200 and
        // still match.
        options.excludedTrackIDs = {"1"};
        QCOMPARE(LibraryHealth::duplicateTrackIDs(tracks, options), (QSet<QString>{"2", "3"}));
        // Just track 3 is left, and one track can't be a duplicate.
        options.excludedTrackIDs = {"1", "2"};
        QVERIFY(LibraryHealth::duplicateTrackIDs(tracks, options).isEmpty());
    }

    void genreVariants()
    {
        // Maps each spelling to its track ids. Ambient has a single spelling, and the last three
        // entries contain no letters, so neither may produce a group even though those three fold
        // alike.
        const LibraryHealth::GenreTable table{
            {"Deep House", {"1", "2", "3", "4", "5"}},
            {"deep-house", {"6", "7", "8"}},
            {"Techno", {"9", "10", "11", "12"}},
            {"techno", {"13", "14", "15", "16"}},
            {"TECHNO", {"17"}},
            {"Ambient", {"18"}},
            {"--", {"19"}},
            {"  ", {"20"}},
            {"- -", {"21"}},
        };
        const LibraryHealth::GenreVariants result = LibraryHealth::genreVariantGroups(table);
        using S = GenreVariantGroup::Spelling;
        // Groups go by their track total: Techno has 4 + 4 + 1 = 9 and comes before Deep House
        // with 5 + 3 = 8. Within a group the most used spelling leads, and the tie at 4 goes to
        // the capital.
        const QList<GenreVariantGroup> expected{
            {{S{"Techno", 4}, S{"techno", 4}, S{"TECHNO", 1}}},
            {{S{"Deep House", 5}, S{"deep-house", 3}}},
        };
        QCOMPARE(result.groups, expected);
        // Tracks with the leading spelling aren't affected, so 1 to 5 and 9 to 12 are absent. The
        // ids follow the order of groups and spellings, which puts 13 before 6.
        QCOMPARE(result.affectedTrackIDs, (QList<QString>{"13", "14", "15", "16", "17", "6", "7", "8"}));
    }

    void genreVariantTies()
    {
        // Equal sums order by the first spelling's text, capitals first.
        const LibraryHealth::GenreTable table{
            {"disco", {"1", "2"}}, {"Disco", {"3"}}, {"Acid", {"4", "5"}}, {"acid", {"6"}}};
        const auto result = LibraryHealth::genreVariantGroups(table);
        QCOMPARE(result.groups.size(), 2);
        // Both genres total 3 tracks. The leading spellings are Acid and disco, each used twice,
        // and the capital A sorts first; the id of a group is its leading spelling.
        QCOMPARE(result.groups[0].id(), QStringLiteral("Acid"));
        QCOMPARE(result.groups[1].id(), QStringLiteral("disco"));
        // One spelling is no variant, however many tracks use it.
        QVERIFY(LibraryHealth::genreVariantGroups({{"Techno", {"1", "2"}}}).groups.isEmpty());
        QVERIFY(LibraryHealth::genreVariantGroups({}).affectedTrackIDs.isEmpty());
    }

    // In each row the text in column a must sort before the one in b.
    void plainTextOrder_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::newRow("10 before 9") << "10"
                                     << "9";
        QTest::newRow("capitals first") << "Z"
                                        << "a";
        QTest::newRow("prefix first") << "ab"
                                      << "abc";
        // U+FF21 is one UTF-16 unit above the surrogates; the scalar order still puts it first.
        QTest::newRow("scalar order") << QString::fromUtf8("Ａ") << QString::fromUtf8("𝐀");
        // A decomposed "é" sorts as the composed U+00E9, after "f".
        QTest::newRow("composed form") << "f" << QString::fromUtf8("e\u0301");
    }
    void plainTextOrder()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        // Sorting needs a strict order: if a comes before b, then b may not come before a, and
        // nothing comes before itself.
        QVERIFY(LibraryHealth::plainTextLess(a, b));
        QVERIFY(!LibraryHealth::plainTextLess(b, a));
        QVERIFY(!LibraryHealth::plainTextLess(a, a));
    }

    void findingsOrder()
    {
        QList<HealthFinding> findings{
            finding("b", HealthPillar::polish, 0, 9), // not scored: last however much it lost
            finding("c", HealthPillar::foundation, 5, 1),
            finding("a", HealthPillar::foundation, 5, 1),
            finding("d", HealthPillar::organization, 5, 2),
            finding("e", HealthPillar::polish, 5, std::numeric_limits<double>::quiet_NaN()),
        };
        LibraryHealth::sortFindings(findings);
        // Most points lost comes first: d lost 2. Then a and c tie at 1 and are put in id order
        // although c was filed first, the NaN of e ranks below them, and unscored b closes the
        // list.
        QCOMPARE(ids(findings), (QStringList{"d", "a", "c", "e", "b"}));
    }

    void recommendationOrder()
    {
        QList<HealthFinding> findings{
            finding("p", HealthPillar::polish, 9, 8),
            finding("f", HealthPillar::foundation, 5, 0.5),
            finding("o", HealthPillar::organization, 5, 1),
            finding("s", HealthPillar::foundation, 5, 0.49),
        };
        LibraryHealth::sortRecommendations(findings);
        // Unlike the order above, points don't decide alone. o and f come first with 1 and 0.5
        // points, polish follows even with 8 lost, and s ends up last because 0.49 is below half a
        // point, although it belongs to the foundation.
        QCOMPARE(ids(findings), (QStringList{"o", "f", "p", "s"}));
    }

    void categoryOrder()
    {
        // The number in each entry is its position. The -1 sorts first like an ordinary number,
        // and a and c, both at 2, must come out with a before c.
        QList<TagCategory> categories{{"a", "A", 2, {}}, {"b", "B", 1, {}}, {"c", "C", 2, {}}, {"d", "D", -1, {}}};
        LibraryHealth::sortCategories(categories);
        QStringList order;
        for (const TagCategory &c : categories)
            order << c.id;
        QCOMPARE(order, (QStringList{"d", "b", "a", "c"}));
    }
};

// A QCoreApplication is enough here, since nothing draws. The moc include supplies the meta-object
// of the class declared above.
QTEST_GUILESS_MAIN(TestHealthGrouping)
#include "tst_healthgrouping.moc"
