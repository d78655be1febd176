/*
 * Checks, with Qt Test, how tag suggestions are built for music tracks, from text folding up to
 * ranked results. The small builders at the top make tracks, categories, playlists and hand-set
 * models, and the data-driven slots feed rows to the text, artist, feature and reason functions.
 * Later slots train on generated tracks to pin down which features and tags survive the limits,
 * then check the logistic fit and the prediction rules on their own. One fixture runs the whole
 * path: train on tracks, categories and playlists, then ask for suggestions and compare order and
 * reasons. Each slot builds its own data, so none depends on another having run.
 */
#include "mytag/GenreKey.h"
#include "mytag/TagSuggester.h"
#include "mytag/TextKey.h"

#include <QTest>

#include <cmath>

namespace {

// The fixed title has no brackets, so it adds no mix or remixer feature. Tests that count features
// rely on this: a track made here yields none until a field is set or a playlist is given.
Track track(const QString &id, const QList<QString> &tagIDs = {})
{
    Track t;
    t.id = id;
    t.title = QStringLiteral("Song");
    t.tagIDs = tagIDs;
    return t;
}

// The id is also used as the number in the third field, so it should be numeric; toInt() gives 0
// for other text. Tags are numbered from 1 in list order.
TagCategory category(const QString &id, const QStringList &tagIDs)
{
    TagCategory c{id, QStringLiteral("Category ") + id, id.toInt(), {}};
    for (qsizetype i = 0; i < tagIDs.size(); ++i)
        c.tags.append(TagDef{tagIDs.at(i), QStringLiteral("Tag ") + tagIDs.at(i), int(i) + 1});
    return c;
}

RBPlaylist playlist(const QString &id, const QString &name, const QList<QString> &trackIDs,
                    RBPlaylist::Kind kind = RBPlaylist::Kind::playlist)
{
    RBPlaylist p;
    p.id = id;
    p.name = name;
    p.parentID = QStringLiteral("root");
    p.kind = kind;
    p.trackIDs = trackIDs;
    return p;
}

// A suggester over a fixed vocabulary, with models set by hand.
TagSuggester handMade(const QStringList &featureNames)
{
    TagSuggester s;
    s.featureNames = featureNames;
    // A feature's index is its position in the list, and the vocabulary is the inverse of
    // featureNames. The integer keys passed to model() refer to these positions, so reordering the
    // names silently changes what each weight belongs to.
    for (qsizetype i = 0; i < featureNames.size(); ++i) {
        s.vocabulary.insert(featureNames.at(i), int(i));
        if (TagSuggester::isIdentityFeature(featureNames.at(i)))
            s.identityFeatures.insert(int(i));
    }
    return s;
}

// The weights are sparse, keyed by feature index. A feature of the track that has no entry adds
// nothing to the score, so a model may name just the indices it cares about.
TagSuggester::TagModel model(const QString &tagID, const QString &categoryID, double bias,
                             const QHash<int, double> &weights)
{
    return {tagID, categoryID, bias, weights};
}

// Puts order, tags and reasons into one string, so a single comparison covers all three. A
// suggestion without a reason shows as a dash, for example "31/Genre House 30/-".
QString describe(const QList<TagSuggestion> &suggestions)
{
    QStringList parts;
    for (const TagSuggestion &s : suggestions)
        parts << s.tagID + u'/' + s.reason.value_or(QStringLiteral("-"));
    return parts.join(u' ');
}

} // namespace

// Registers the types as meta types so that test data columns can hold them and QFETCH can read
// them back. The macro has to stand at global scope.
Q_DECLARE_METATYPE(Track)
Q_DECLARE_METATYPE(std::optional<QString>)

class TestTagSuggester : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds this by its _data suffix and runs textKey() once for each row. The two keys
    // differ on purpose: the text key keeps punctuation and single blanks, the genre key drops
    // both.
    void textKey_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("textKey");
        QTest::addColumn<QString>("genreKey");
        QTest::newRow("blanks collapse") << "  Deep \t  House\n"
                                         << "deep house"
                                         << "deephouse";
        QTest::newRow("accents fold") << QString::fromUtf16(u"\u00C9lectro House") << "electro house"
                                      << "electrohouse";
        // A plain E followed by a combining acute accent must give the same key as the single
        // precomposed letter, since both spellings look alike to a user.
        QTest::newRow("decomposed accents") << QString::fromUtf16(u"E\u0301LECTRO") << "electro"
                                            << "electro";
        QTest::newRow("punctuation stays in the text key") << "Drum & Bass"
                                                           << "drum & bass"
                                                           << "drumbass";
        QTest::newRow("hyphen") << "Hip-Hop"
                                << "hip-hop"
                                << "hiphop";
        QTest::newRow("only blanks") << "   "
                                     << ""
                                     << "";
        QTest::newRow("sharp s folds") << QString::fromUtf16(u"Stra\u00DFe") << "strasse"
                                       << "strasse";
        // Hangul syllables break up under canonical decomposition just as accented letters do, but
        // their parts are not accents to strip. The text key must therefore put them together
        // again.
        QTest::newRow("other scripts stay composed")
            << QString::fromUtf16(u"\uD55C\uAD6D") << QString::fromUtf16(u"\uD55C\uAD6D")
            << QString::fromUtf16(u"\uD55C\uAD6D");
    }

    void textKey()
    {
        QFETCH(QString, text);
        QFETCH(QString, textKey);
        QFETCH(QString, genreKey);
        QCOMPARE(TextKey::normalize(text), textKey);
        // The genre key is left in decomposed form, so the expected value is decomposed before
        // comparing. The two Hangul syllables become six code units, while the Latin rows are
        // unaffected because their keys hold no accents.
        QCOMPARE(GenreKey::normalize(text), genreKey.normalized(QString::NormalizationForm_D));
    }

    void splitArtists_data()
    {
        QTest::addColumn<std::optional<QString>>("artist");
        QTest::addColumn<QStringList>("names");
        // An absent artist and one made of blanks both give an empty list, not a list with one
        // empty name, which would otherwise turn into an artist feature shared by unrelated
        // tracks.
        QTest::newRow("absent") << std::optional<QString>() << QStringList{};
        QTest::newRow("blank") << std::optional<QString>("  ") << QStringList{};
        // Every letter is a separate artist here, so a joiner that was not recognised would leave
        // two letters in one piece.
        QTest::newRow("every joiner") << std::optional<QString>("A & B, C vs. D x E and F")
                                      << QStringList{"a", "b", "c", "d", "e", "f"};
        QTest::newRow("featuring") << std::optional<QString>("Alpha Beat feat. Gamma Ray & Delta")
                                   << QStringList{"alpha beat", "gamma ray", "delta"};
        QTest::newRow("folded joiners") << std::optional<QString>("A FT B Featuring C VS D And E")
                                        << QStringList{"a", "b", "c", "d", "e"};
        // The joiner x counts just as a word of its own. Matching it anywhere would cut this name
        // to "ma".
        QTest::newRow("x inside a word") << std::optional<QString>("Max") << QStringList{"max"};
        // The comma is a plain separator even where it belongs to a band's name; the row fixes
        // that as accepted behaviour.
        QTest::newRow("comma splits a name")
            << std::optional<QString>("Omega, The Band") << QStringList{"omega", "the band"};
        QTest::newRow("empty pieces dropped") << std::optional<QString>(",& A ,,") << QStringList{"a"};
    }

    void splitArtists()
    {
        QFETCH(std::optional<QString>, artist);
        QFETCH(QStringList, names);
        QCOMPARE(TagSuggester::splitArtists(artist), names);
    }

    void features_data()
    {
        QTest::addColumn<Track>("input");
        QTest::addColumn<QStringList>("playlists");
        QTest::addColumn<QStringList>("features");
        QTest::newRow("nothing") << track("1") << QStringList{} << QStringList{};

        // Sets every kind of feature at once to pin down their order. The tempo falls in a
        // two-wide bucket, 127.9 to 126, and 89 seconds is length bucket 0. The comment gives the
        // energy 7. The first bracket is passed over and the second gives the mix kind plus one
        // remixer feature per word, without the word Remix.
        Track full = track("2");
        full.genre = "  Deep   House ";
        full.artist = "Kim & Lee";
        full.label = QString::fromUtf16(u"\u00C9t\u00E9 Records");
        full.bpm = 127.9;
        full.key = "8A";
        full.comment = "Great - 7";
        full.year = 2019;
        full.rating = 4;
        full.colorID = "3";
        full.title = "Song (feat. X) (Some One Remix)";
        full.lengthSeconds = 89;
        // Playlist features follow the given list as it stands, so the repeated p1 appears twice.
        // Text is folded for genre, artist and label, but the key keeps its capital letter.
        QTest::newRow("every kind in order") << full << QStringList{"p1", "p2", "p1"}
                                             << QStringList{"genre=deep house",
                                                            "artist=kim",
                                                            "artist=lee",
                                                            "label=ete records",
                                                            "bpm=126",
                                                            "key=8A",
                                                            "energy=7",
                                                            "year=2019",
                                                            "rating=4",
                                                            "color=3",
                                                            "mixkind=remix",
                                                            "remixer=some",
                                                            "remixer=one",
                                                            "len=0",
                                                            "pl=p1",
                                                            "pl=p2",
                                                            "pl=p1"};

        // Starts each row from a fresh track, so a row differs from the empty case just in the
        // fields it sets and nothing carries over from the row before.
        const auto with = [](auto change) {
            Track t = track("3");
            change(t);
            return t;
        };
        QTest::newRow("blank genre, empty key") << with([](Track &t) {
            t.genre = "   ";
            t.key = "";
        }) << QStringList{} << QStringList{};
        // Tempo buckets start at even numbers: halve, round down, double. Both 124.99 and 125 give
        // 62 and so 124; the next bucket starts at 126.
        QTest::newRow("bpm 124.99") << with([](Track &t) { t.bpm = 124.99; }) << QStringList{}
                                    << QStringList{"bpm=124"};
        QTest::newRow("bpm 125") << with([](Track &t) { t.bpm = 125.0; }) << QStringList{} << QStringList{"bpm=124"};
        // A small positive tempo still gives bucket 0, so a result of zero must not be taken for a
        // missing tempo.
        QTest::newRow("bpm 0.4") << with([](Track &t) { t.bpm = 0.4; }) << QStringList{} << QStringList{"bpm=0"};
        QTest::newRow("bpm not finite or too large")
            << with([](Track &t) { t.bpm = std::nan(""); }) << QStringList{} << QStringList{};
        QTest::newRow("bpm infinite") << with([](Track &t) { t.bpm = INFINITY; }) << QStringList{} << QStringList{};
        // 1e19 is finite but above the largest signed 64-bit integer, about 9.22e18. Converting
        // such a double to that type is undefined in C++, so the value has to be rejected before
        // any conversion.
        QTest::newRow("bpm 1e19") << with([](Track &t) { t.bpm = 1e19; }) << QStringList{} << QStringList{};
        QTest::newRow("bpm negative") << with([](Track &t) { t.bpm = -120; }) << QStringList{} << QStringList{};
        // 90 seconds is the first value of bucket 1, as 89 still gave 0. From 600 seconds on, the
        // rows stay in bucket 6, even at two hours.
        QTest::newRow("length 90") << with([](Track &t) { t.lengthSeconds = 90; }) << QStringList{}
                                   << QStringList{"len=1"};
        QTest::newRow("length 600") << with([](Track &t) { t.lengthSeconds = 600; }) << QStringList{}
                                    << QStringList{"len=6"};
        QTest::newRow("length 7200") << with([](Track &t) { t.lengthSeconds = 7200; }) << QStringList{}
                                     << QStringList{"len=6"};
        // Zero means no length here and gives no feature, unlike a short track, which gets bucket
        // 0.
        QTest::newRow("length 0") << with([](Track &t) { t.lengthSeconds = 0; }) << QStringList{} << QStringList{};
        QTest::newRow("extended mix") << with([](Track &t) { t.title = "Song (Extended Mix)"; }) << QStringList{}
                                      << QStringList{"mixkind=original"};
        QTest::newRow("dub is original") << with([](Track &t) { t.title = "Song (Dub)"; }) << QStringList{}
                                         << QStringList{"mixkind=original"};
        // The bracket marks a remix, but both words are on the list of words that name no person,
        // so no remixer feature results. The next row does the same with a bracket made up wholly
        // of such words.
        QTest::newRow("radio edit has no remixer")
            << with([](Track &t) { t.title = "Song (Radio Edit)"; }) << QStringList{} << QStringList{"mixkind=remix"};
        QTest::newRow("only stop words") << with([](Track &t) { t.title = "Song (The Remix Club Mix)"; })
                                         << QStringList{} << QStringList{"mixkind=remix"};
        QTest::newRow("square brackets") << with([](Track &t) { t.title = "Song [Someone Remix]"; }) << QStringList{}
                                         << QStringList{};
        // The mix word is found inside "Reworked", which sets the kind, yet words are dropped from
        // the remixers only on a full match, so "reworked" stays. Remixers are lowercased but keep
        // their accents, unlike labels.
        QTest::newRow("word inside a longer word")
            << with([](Track &t) { t.title = QString::fromUtf16(u"Song (J\u00D6RG Reworked)"); }) << QStringList{}
            << QStringList{"mixkind=remix", QString::fromUtf16(u"remixer=j\u00F6rg"), "remixer=reworked"};
        // The row leaves the rating at its default, which adds no feature; an empty colour id adds
        // none either.
        QTest::newRow("rating 0, colour empty")
            << with([](Track &t) { t.colorID = ""; }) << QStringList{} << QStringList{};
        // The key is composed but otherwise kept as text, so two spellings of the same character
        // share one feature.
        QTest::newRow("decomposed key composed") << with([](Track &t) { t.key = QString::fromUtf16(u"e\u0301"); })
                                                 << QStringList{} << QStringList{QString::fromUtf16(u"key=\u00E9")};
    }

    void features()
    {
        QFETCH(Track, input);
        QFETCH(QStringList, playlists);
        QFETCH(QStringList, features);
        QCOMPARE(TagSuggester::features(input, playlists), features);
    }

    void reasonText_data()
    {
        QTest::addColumn<QString>("feature");
        QTest::addColumn<QString>("reason");
        // The feature stores just the start of the bucket; the upper end is that number plus 2.
        QTest::newRow("bpm") << "bpm=124"
                             << "124 to 126 BPM";
        // Text that is not a number counts as 0 for the upper end, giving 2, while the lower end
        // is printed as it stands.
        QTest::newRow("bpm not a number") << "bpm=x"
                                          << "x to 2 BPM";
        QTest::newRow("1 star") << "rating=1"
                                << "1 star";
        QTest::newRow("4 stars") << "rating=4"
                                 << "4 stars";
        QTest::newRow("color") << "color=3"
                               << "Color";
        QTest::newRow("original") << "mixkind=original"
                                  << "Original Mix";
        QTest::newRow("remix") << "mixkind=remix"
                               << "Remix";
        QTest::newRow("remixer") << "remixer=john"
                                 << "Remix by John";
        QTest::newRow("genre") << "genre=deep house"
                               << "Genre Deep House";
        // Each word gets a capital first letter and the rest is lowercased, so capitals inside a
        // word are lost.
        QTest::newRow("artist") << "artist=dj kOOl"
                                << "Artist Dj Kool";
        QTest::newRow("label") << "label=ete records"
                               << "Label Ete Records";
        QTest::newRow("key unchanged") << "key=8a"
                                       << "Key 8a";
        QTest::newRow("energy") << "energy=7"
                                << "Energy 7";
        QTest::newRow("year") << "year=2019"
                              << "Year 2019";
        QTest::newRow("length") << "len=3"
                                << "Track length";
        QTest::newRow("playlist") << "pl=5"
                                  << "Playlist Warm-up Set";
        // Ids without a stored name leave the name empty, and the blank after the word remains.
        QTest::newRow("unknown playlist") << "pl=6"
                                          << "Playlist ";
        // Input that cannot be read as a known prefix, an equals sign and a value comes back
        // unchanged.
        QTest::newRow("no equals sign") << "genre"
                                        << "genre";
        QTest::newRow("unknown prefix") << "mood=dark"
                                        << "mood=dark";
        // Only the first equals sign separates prefix and value. The b stays small because a
        // capital is set at the start of a word, and "a=b" is one word.
        QTest::newRow("cut at the first equals sign") << "genre=a=b"
                                                      << "Genre A=b";
    }

    void reasonText()
    {
        QFETCH(QString, feature);
        QFETCH(QString, reason);
        TagSuggester s;
        s.playlistNames.insert("5", "Warm-up Set");
        QCOMPARE(s.reasonText(feature), reason);
    }

    void vocabularyBounds()
    {
        // Ten training tracks: a feature on 10 is dropped (bound 9), on 9 or 2 kept, on 1 dropped.
        QList<Track> tracks;
        QList<QString> all, nine, two, one;
        for (int i = 0; i < 10; ++i) {
            Track t = track(QString::number(i), {"10"});
            tracks.append(t);
            all << t.id;
            if (i < 9)
                nine << t.id;
            if (i < 2)
                two << t.id;
            if (i < 1)
                one << t.id;
        }
        // Artist and tempo sit on tracks 0 and 1, the genre on tracks 2 and 3, so each is carried
        // by exactly two tracks, the lowest count that is kept.
        tracks[0].artist = "A";
        tracks[1].artist = "A";
        tracks[0].bpm = tracks[1].bpm = 120;
        tracks[2].genre = tracks[3].genre = "House";
        const QList<RBPlaylist> playlists{playlist("p10", "", all), playlist("p9", "", nine), playlist("p2", "", two),
                                          playlist("p1", "", one)};
        const TagSuggester s = TagSuggester::train(tracks, {category("1", {"10"})}, playlists);
        // Names are sorted as text, which makes the indices independent of track and playlist
        // order; the genre therefore lands at index 2. The extra parentheses keep the commas
        // inside the braces from splitting the macro's arguments.
        QCOMPARE(s.featureNames, (QList<QString>{"artist=a", "bpm=120", "genre=house", "pl=p2", "pl=p9"}));
        QCOMPARE(s.vocabulary.value("genre=house"), 2);
        // The tempo at index 1 is the one feature left out; artist, genre and playlists count as
        // identity features.
        QCOMPARE(s.identityFeatures, (QSet<int>{0, 2, 3, 4}));

        // With two training tracks the bound is the minimum count: shared features stay.
        const TagSuggester pair = TagSuggester::train(tracks.mid(0, 2), {category("1", {"10"})}, playlists);
        // Counts cover the training tracks alone: p10 lists ten ids, but two of them are trained
        // on here, so it now stays. The genre is gone because its tracks are not in this subset,
        // and p1 still has a single track.
        QCOMPARE(pair.featureNames, (QList<QString>{"artist=a", "bpm=120", "pl=p10", "pl=p2", "pl=p9"}));
    }

    void trainingThresholds()
    {
        // Alternates two genres so that the tracks do not all look alike. The prefix keeps ids
        // distinct when several lists are joined.
        const auto tagged = [](int count, const QString &tag, const QString &prefix) {
            QList<Track> list;
            for (int i = 0; i < count; ++i) {
                Track t = track(prefix + QString::number(i), {tag});
                t.genre = i % 2 ? "House" : "Techno";
                list.append(t);
            }
            return list;
        };
        // Nothing tagged: no models.
        QVERIFY(!TagSuggester::train(tagged(30, "999", "u"), {category("1", {"10", "11"})}, {}).isTrained());

        // 19 tagged tracks are too few; 20 are enough.
        QList<Track> tracks = tagged(16, "10", "a") + tagged(3, "11", "b");
        TagSuggester s = TagSuggester::train(tracks, {category("1", {"10", "11"})}, {});
        QVERIFY(!s.isTrained() && s.trainedExamples.isEmpty() && s.exclusiveCategoryIDs.isEmpty());
        tracks += tagged(1, "10", "c");
        s = TagSuggester::train(tracks, {category("1", {"10", "11"})}, {});
        QCOMPARE(s.trainedExamples, (QHash<QString, int>{{"1", 20}}));
        QCOMPARE(s.models.size(), 2);

        // 2 of 30 positives give no model; neither do 30 of 30.
        tracks = tagged(28, "10", "a") + tagged(2, "11", "b");
        s = TagSuggester::train(tracks, {category("1", {"10", "11"})}, {});
        QCOMPARE(s.models.size(), 1);
        QCOMPARE(s.models.first().tagID, QString("10"));
        s = TagSuggester::train(tagged(30, "10", "a"), {category("1", {"10", "11"})}, {});
        QVERIFY(!s.isTrained());

        // Exclusive from 27 of 30 tracks with a single tag of the category; 26 of 30 is not.
        for (const int single : {27, 26}) {
            tracks = tagged(single, "10", "a");
            // The remaining 3 or 4 tracks carry both tags of the category. 27 of 30 is a share of
            // 0.9 and passes; 26 of 30 is about 0.867 and does not.
            for (Track &t : tagged(30 - single, "10", "b")) {
                t.tagIDs.append("11");
                tracks.append(t);
            }
            s = TagSuggester::train(tracks, {category("1", {"10", "11"}), category("2", {"20"})}, {});
            QCOMPARE(s.exclusiveCategoryIDs.contains("1"), single == 27);
            QVERIFY(!s.trainedExamples.contains("2"));
        }
        // Tag 20 is listed although no track carries it: the map comes from the categories, not
        // from what was trained.
        QCOMPARE(s.categoryOfTag, (QHash<QString, QString>{{"10", "1"}, {"11", "1"}, {"20", "2"}}));
    }

    void thinning()
    {
        // Five examples thinned to four keep positions 0, 1, 2 and 3 (1.25 k truncated):
        // tag 11 then has two positives, one too few for a model.
        TagSuggester::Options options;
        // Lowers the minimum so that four or five examples can train at all; otherwise the missing
        // model would prove nothing about thinning.
        options.minCategoryExamples = 1;
        options.maxExamples = 4;
        QList<Track> tracks;
        const QStringList tags{"10", "11", "10", "11", "11"};
        for (int i = 0; i < tags.size(); ++i) {
            Track t = track(QString::number(i), {tags.at(i)});
            t.genre = "House";
            tracks.append(t);
        }
        TagSuggester s = TagSuggester::train(tracks, {category("1", {"10", "11"})}, {}, options);
        QCOMPARE(s.trainedExamples.value("1"), 4);
        QVERIFY(!s.isTrained());
        // With all five kept, the last track counts too and tag 11 reaches three positives. Tag 10
        // stays at two, hence one model.
        options.maxExamples = 5;
        s = TagSuggester::train(tracks, {category("1", {"10", "11"})}, {}, options);
        QCOMPARE(s.trainedExamples.value("1"), 5);
        QCOMPARE(s.models.size(), 1);
        options.maxExamples = 0;
        s = TagSuggester::train(tracks, {category("1", {"10", "11"})}, {}, options);
        QCOMPARE(s.trainedExamples.value("1"), 0);
    }

    void fitLogistic()
    {
        TagSuggester::Options options;
        // Feature 0 marks the positives, feature 1 is on every row, feature 2 on none.
        const std::vector<std::vector<int>> rows{{0, 1}, {0, 1}, {0, 1}, {1}, {1}, {1}, {1}, {1}};
        const std::vector<bool> labels{true, true, true, false, false, false, false, false};
        const TagSuggester::Fit fit = TagSuggester::fitLogistic(rows, labels, 3, options);
        QCOMPARE(fit.weights.size(), size_t(3));
        QVERIFY(fit.weights[0] > 0.5);
        QCOMPARE(fit.weights[2], 0.0);
        options.iterations = 0;
        const TagSuggester::Fit start = TagSuggester::fitLogistic(rows, labels, 3, options);
        // With no iterations the starting point shows. The bias is the log odds of 3 positives to
        // 5 negatives with a half added to each, about -0.452; the halves keep it finite when one
        // side is empty.
        QCOMPARE(start.bias, std::log(3.5 / 5.5));
        QCOMPARE(start.weights, std::vector<double>(3, 0.0));
        // Without rows the weights still have one zero per feature, so indexing them by feature
        // stays valid.
        QCOMPARE(TagSuggester::fitLogistic({}, {}, 2, options).weights, std::vector<double>(2, 0.0));
    }

    void predictionRules()
    {
        // Query track features: bpm=124, genre=house (identity).
        TagSuggester s = handMade({"bpm=124", "genre=house", "key=8A"});
        s.categoryOfTag = {{"9", "1"}, {"10", "1"}, {"30", "3"}, {"31", "3"}, {"40", "4"}, {"50", "5"}};
        // The query has features 0 and 1, so the scores are 0.85 for 40 and 50, 1.5 for 10 and 9,
        // 2.15 for 30 and 2.8 for 31. That is about 0.70, 0.82, 0.90 and 0.94, and the result is
        // in falling order. Listing 10 ahead of 9 shows that ties go by tag id, not by model
        // order.
        s.models = {
            model("40", "4", 1.2, {{1, -0.35}}),         // sigma(0.85) > 0.7, but the features pull down
            model("50", "5", 0.9, {{1, -0.05}}),         // the same z, suggested without a reason
            model("10", "1", 0.5, {{0, 0.5}, {1, 0.5}}), // equal weights: the first feature met
            model("9", "1", 0.5, {{0, 0.5}, {1, 0.5}}),  // equal probability: '9' before '10'
            model("30", "3", 2.0, {{1, 0.15}}),          // 0.15 is not above the reason weight
            model("31", "3", 2.0, {{0, 0.2}, {1, 0.6}}), // the stronger feature wins
        };
        Track query = track("q");
        query.genre = "House";
        query.bpm = 124.5;
        QCOMPARE(describe(s.suggestions(query)), QString("31/Genre House 30/- 9/124 to 126 BPM "
                                                         "10/124 to 126 BPM 50/-"));

        // Carried tags are not suggested; an exclusive category offers one tag, none once it has one.
        query.tagIDs = {"31"};
        s.exclusiveCategoryIDs = {"1"};
        QCOMPARE(describe(s.suggestions(query)), QString("30/- 9/124 to 126 BPM 50/-"));
        // Carrying 10 closes category 1 for tag 9 as well. The id that belongs to no category is
        // ignored, and 31 is offered again because it is no longer carried.
        query.tagIDs = {"10", "unknown"};
        QCOMPARE(describe(s.suggestions(query)), QString("31/Genre House 30/- 50/-"));

        // The threshold itself qualifies.
        s.models = {model("50", "5", 1.0, {{1, 0.0}})};
        // The score is 1, so the threshold equals the probability, about 0.731. The next larger
        // double must then shut the tag out, which shows that the comparison includes equality.
        s.options.threshold = 1.0 / (1.0 + std::exp(-1.0));
        QCOMPARE(describe(s.suggestions(query)), QString("50/-"));
        s.options.threshold = std::nextafter(s.options.threshold, 1.0);
        QVERIFY(s.suggestions(query).isEmpty());

        // Without an identity feature in the vocabulary nothing is suggested.
        s.options.threshold = 0.7;
        Track bare = track("b");
        bare.bpm = 124;
        bare.key = "8A";
        QVERIFY(s.suggestions(bare).isEmpty());
        QVERIFY(TagSuggester().suggestions(query).isEmpty());
    }

    void rankingOnAFixture()
    {
        // Genre (1): Deep 10 on deep house tracks, Peak 11 on techno; each track one of them.
        // Mood (2): Remix 20 on tracks remixed by John, Warm 21 on tracks in the warm-up playlist.
        QList<Track> tracks;
        QList<QString> warmUp;
        // The pattern repeats every four tracks: 0 is deep and warm-up, 1 techno, remixed and
        // warm-up, 2 deep and remixed, 3 techno alone. Each mood tag thus falls equally on both
        // genres, so genre cannot explain it. The artists, cycling by seven, are unrelated to the
        // tags.
        for (int i = 0; i < 40; ++i) {
            const bool deep = i % 2 == 0;
            Track t = track(QString::number(1000 + i), {deep ? "10" : "11"});
            t.genre = deep ? "Deep House" : "Techno";
            t.artist = QStringLiteral("Artist %1").arg(i % 7);
            t.bpm = deep ? 122 + i % 3 : 130 + i % 4;
            if (i % 4 == 1 || i % 4 == 2) {
                t.title = "Song (John Remix)";
                t.tagIDs.append("20");
            }
            if (i % 4 == 0)
                t.title = "Song (Radio Edit)"; // a remix, but not John's
            if (i % 4 == 0 || i % 4 == 1) {
                warmUp.append(t.id);
                t.tagIDs.append("21");
            }
            tracks.append(t);
        }
        const QList<TagCategory> categories{category("1", {"10", "11"}), category("2", {"20", "21"})};
        // The folder holds the same tracks as the playlist. It must give neither a feature nor a
        // name, or two features would share the same evidence.
        const QList<RBPlaylist> playlists{playlist("7", "Warm-up", warmUp),
                                          playlist("8", "Folder", warmUp, RBPlaylist::Kind::folder)};
        const TagSuggester s = TagSuggester::train(tracks, categories, playlists);
        QCOMPARE(s.exclusiveCategoryIDs, QSet<QString>{"1"});
        // One track in four has no mood tag, which leaves 30 of 40 examples. Ten of those carry
        // both mood tags, so 20 of 30 are single and the category is not exclusive.
        QCOMPARE(s.trainedExamples, (QHash<QString, int>{{"1", 40}, {"2", 30}}));
        QCOMPARE(s.models.size(), 4);
        QCOMPARE(s.playlistNames, (QHash<QString, QString>{{"7", "Warm-up"}}));
        QCOMPARE(TagSuggester::train(tracks, categories, playlists), s);

        // A further tag on tracks of the same examples adds a model and changes no other.
        QList<Track> more = tracks;
        // Touches tracks 2, 10, 18, 26 and 34, which already carry tag 20. The mood examples
        // therefore stay the same 30, which is why the other models must come out identical.
        for (int i = 2; i < 40; i += 8)
            more[i].tagIDs.append("22");
        const TagSuggester wider =
            TagSuggester::train(more, {categories.at(0), category("2", {"20", "21", "22"})}, playlists);
        QCOMPARE(wider.models.size(), 5);
        QCOMPARE(wider.models.mid(0, 4), s.models);

        // This id is in no playlist, so the warm-up tag has nothing to support it. The double
        // blank in the genre folds away, and the tempo falls in bucket 122.
        Track deep = track("2000");
        deep.genre = "deep  house";
        deep.bpm = 123;
        deep.title = "Other (John Remix)";
        const QList<TagSuggestion> forDeep = s.suggestions(deep);
        QCOMPARE(describe(forDeep), QString("10/Genre Deep House 20/Remix by John"));
        QVERIFY(forDeep.at(0).probability >= forDeep.at(1).probability);
        QVERIFY(forDeep.at(1).probability >= 0.7);

        // Already Peak: nothing more from the exclusive genre category.
        Track techno = track("1001", {"11"});
        techno.genre = "Techno";
        techno.bpm = 131;
        techno.title = "Tool (John Remix)";
        QCOMPARE(describe(s.suggestions(techno)), QString("20/Remix by John 21/Playlist Warm-up"));
    }

    void playlistSuggestions()
    {
        const QHash<QString, QString> genres{
            {"a", "Deep House"}, {"b", "deep-house"}, {"c", QString::fromUtf16(u"D\u00C9EP HOUSE ")},
            {"d", "Techno"},     {"e", "Deep House"}, {"f", "DEEP house"}};
        // Returns nothing for an unknown id, so tracks such as x and missing count as having no
        // genre rather than an empty one.
        const auto genreOf = [&](const QString &id) -> std::optional<QString> {
            const auto found = genres.constFind(id);
            return found == genres.cend() ? std::nullopt : std::optional<QString>(*found);
        };
        // All genres but Techno fold to the same key. "two" has 2 matching entries and is left
        // out, while "three" has 3 because the repeated track counts twice. The folder and the
        // smart playlist have 4 each and drop out by kind; "mine" would lead with 7 but is in the
        // excluded set.
        const QList<RBPlaylist> playlists{
            playlist("two", "Two", {"a", "b", "d", "x"}),
            playlist("fiveA", "Five A", {"a", "b", "c", "e", "f", "d"}),
            playlist("three", "Three", {"a", "a", "c", "missing"}),
            playlist("fiveB", "Five B", {"f", "e", "c", "b", "a"}),
            playlist("folder", "Folder", {"a", "b", "c", "e"}, RBPlaylist::Kind::folder),
            playlist("smart", "Smart", {"a", "b", "c", "e"}, RBPlaylist::Kind::smart),
            playlist("six", "Six", {"a", "b", "c", "e", "f", "a"}),
            playlist("mine", "Mine", {"a", "b", "c", "e", "f", "a", "b"}),
        };
        const auto result = TagSuggester::playlistSuggestions("Deep House", playlists, {"mine"}, genreOf);
        QStringList order;
        for (const auto &[p, count] : result)
            order << p.id + u':' + QString::number(count);
        // The highest count comes first. The two playlists with five matches stand in the order
        // they were given, although the first also holds a Techno track.
        QCOMPARE(order, (QStringList{"six:6", "fiveA:5", "fiveB:5", "three:3"}));
        QVERIFY(TagSuggester::playlistSuggestions("Drum and Bass", playlists, {}, genreOf).isEmpty());
        QVERIFY(TagSuggester::playlistSuggestions("House", {}, {}, genreOf).isEmpty());
    }
};

// Runs the tests with a core application, so no display is needed. The moc output is included
// below because the Q_OBJECT class is declared in a source file, not in a header.
QTEST_GUILESS_MAIN(TestTagSuggester)
#include "tst_tagsuggester.moc"
