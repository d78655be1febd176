#include "model/FilterCriterion.h"

#include <QJsonDocument>
#include <QLocale>
#include <QSet>
#include <QTest>

// Needed so that test data columns can hold criteria; the two declarations further down do the
// same for a list of them and for the combinator.
Q_DECLARE_METATYPE(FilterCriterion)

// Readable failures: a criterion prints as its JSON.
char *toString(const FilterCriterion &criterion)
{
    // The caller, QTest, frees this with delete[], so the text is copied out of the temporary
    // array.
    return qstrdup(QJsonDocument(criterion.toJson()).toJson(QJsonDocument::Compact).constData());
}

using Criteria = QList<FilterCriterion>;
Q_DECLARE_METATYPE(Criteria)
Q_DECLARE_METATYPE(FilterCombinator)

namespace {

// The two playlists serve two tests. evaluate() goes by their ids, "playlist:A" and "playlist:B",
// while scopeLabel() goes by their names, one of which starts with the folder prefix.
const FilterCriterion kPlaylistA = FilterCriterion::playlist("A", "Warm-up");
const FilterCriterion kPlaylistB = FilterCriterion::playlist("B", "Folder: Techno");
const FilterCriterion kRating3 = FilterCriterion::rating(3);
const FilterCriterion kKey8A = FilterCriterion::key("8A");
// The id lower-cases the text, so the rows below refer to this criterion as "genre:x" and to the
// next one as "title:y".
const FilterCriterion kGenreX = FilterCriterion::genreContains("X");
const FilterCriterion kTitleY = FilterCriterion::titleContains("Y");

} // namespace

class TestFilterEvaluation : public QObject
{
    Q_OBJECT

private slots:
    // `matches` lists the ids the predicate says yes to; `asked` the ids it must
    // be asked about, in order.
    void evaluate_data()
    {
        // The criteria fall into two groups. Playlists form the scope, where one match is enough
        // whatever the combinator says; the others are joined by the combinator. Both groups must
        // hold, and a group without members holds. The list is walked once in order, and a
        // criterion is skipped when its own group is already decided.
        QTest::addColumn<Criteria>("criteria");
        QTest::addColumn<FilterCombinator>("combinator");
        QTest::addColumn<QStringList>("matches");
        QTest::addColumn<bool>("expected");
        QTest::addColumn<QStringList>("asked");

        const auto AND = FilterCombinator::and_;
        const auto OR = FilterCombinator::or_;

        // Neither group has members, so everything passes and the predicate is not called.
        QTest::newRow("empty list") << Criteria{} << AND << QStringList{} << true << QStringList{};
        // The combinator is "and", yet B alone is enough: it does not apply between playlists. A
        // is asked first and says no, which leaves the scope open, so B is asked too.
        QTest::newRow("scope only, any playlist suffices")
            << Criteria{kPlaylistA, kPlaylistB} << AND << QStringList{"playlist:B"} << true
            << QStringList{"playlist:A", "playlist:B"};
        // There are no other criteria to fail, so the false comes from the scope alone.
        QTest::newRow("scope only, none matches") << Criteria{kPlaylistA, kPlaylistB} << OR << QStringList{} << false
                                                  << QStringList{"playlist:A", "playlist:B"};
        // A matches and settles the scope, so B is skipped. The rating fails and settles the other
        // group, so the key is not asked, although it would have matched.
        QTest::newRow("and stops at the first failure in each group")
            << Criteria{kPlaylistA, kPlaylistB, kRating3, kKey8A} << AND << QStringList{"playlist:A", "key:8A"} << false
            << QStringList{"playlist:A", "rating:3"};
        QTest::newRow("and, everything holds")
            << Criteria{kPlaylistA, kRating3, kKey8A} << AND << QStringList{"playlist:A", "rating:3", "key:8A"} << true
            << QStringList{"playlist:A", "rating:3", "key:8A"};
        // One match settles "or", so the title is not asked.
        QTest::newRow("or stops at the first success")
            << Criteria{kGenreX, kTitleY} << OR << QStringList{"genre:x"} << true << QStringList{"genre:x"};
        QTest::newRow("or, nothing holds")
            << Criteria{kGenreX, kTitleY} << OR << QStringList{} << false << QStringList{"genre:x", "title:y"};
        // The rating holds, but no playlist matched, and a scope without a match fails the whole
        // list.
        QTest::newRow("failed scope beats holding criteria")
            << Criteria{kPlaylistA, kRating3} << AND << QStringList{"rating:3"} << false
            << QStringList{"playlist:A", "rating:3"};
        // A settles the scope and B is skipped, but the rating belongs to the other group and
        // still has to be asked.
        QTest::newRow("criteria after a decided scope are still asked")
            << Criteria{kPlaylistA, kPlaylistB, kRating3} << AND << QStringList{"playlist:A", "rating:3"} << true
            << QStringList{"playlist:A", "rating:3"};
        // After the rating fails, the overall result can no longer be true. A is asked all the
        // same, because a group looks only at its own state; the key is skipped because its group
        // is settled.
        QTest::newRow("scope asked after the other group is decided")
            << Criteria{kRating3, kPlaylistA, kKey8A} << AND << QStringList{"playlist:A", "key:8A"} << false
            << QStringList{"rating:3", "playlist:A"};
        // "Or" does not reach across the groups: the genre match settles its own group and spares
        // the title, but cannot make up for the playlist that failed.
        QTest::newRow("or with a failing scope")
            << Criteria{kPlaylistA, kGenreX, kTitleY} << OR << QStringList{"genre:x"} << false
            << QStringList{"playlist:A", "genre:x"};
        // The genre would match, but it comes after the failed rating and is not even asked.
        QTest::newRow("and, later yes does not undo an earlier no")
            << Criteria{kRating3, kKey8A, kGenreX} << AND << QStringList{"genre:x"} << false << QStringList{"rating:3"};
    }
    void evaluate()
    {
        QFETCH(Criteria, criteria);
        QFETCH(FilterCombinator, combinator);
        QFETCH(QStringList, matches);
        QFETCH(bool, expected);
        QFETCH(QStringList, asked);

        QStringList calls;
        // Records the id before answering, so calls holds both the number and the order of the
        // questions. Comparing just the result would not notice a criterion asked needlessly.
        const bool result = FilterCriterion::evaluate(criteria, combinator, [&](const FilterCriterion &c) {
            calls.append(c.id());
            return matches.contains(c.id());
        });
        QCOMPARE(result, expected);
        QCOMPARE(calls, asked);
    }

    void identityLabelSymbol_data()
    {
        QTest::addColumn<FilterCriterion>("criterion");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("symbol");

        using FC = FilterCriterion;
        // The id is built from the playlist's id and not its name, so renaming a playlist keeps
        // the identity. The label shows the name in full, prefix included; scopeLabel() is what
        // shortens it.
        QTest::newRow("playlist") << FC::playlist("17", "Folder: Techno") << "playlist:17"
                                  << "Folder: Techno"
                                  << "music.note.list";
        // The prefixes in ids are their own set of words and need not match the JSON member: myTag
        // becomes "tag:", missingTagIn becomes "missingTag:".
        QTest::newRow("myTag") << FC::myTag("5", "Peak Time") << "tag:5"
                               << "#Peak Time"
                               << "tag";
        QTest::newRow("missingTagIn") << FC::missingTagIn("c1", "Mood") << "missingTag:c1"
                                      << "No Mood Tag"
                                      << "tag.slash";
        // Free text is lower-cased for the id, so two spellings of the same search share an
        // identity, while the label keeps what was typed.
        QTest::newRow("genre lower-cased") << FC::genreContains("Deep HOUSE") << "genre:deep house"
                                           << "Genre: Deep HOUSE"
                                           << "guitars";
        // Lower-casing covers letters outside ASCII as well: Ä becomes ä and Ω becomes ω.
        QTest::newRow("genre non-ASCII") << FC::genreContains("ÄRGER Ω") << "genre:ärger ω"
                                         << "Genre: ÄRGER Ω"
                                         << "guitars";
        QTest::newRow("bpmRange") << FC::bpmRange(120, 128) << "bpm:120-128"
                                  << "120 to 128 BPM"
                                  << "metronome";
        QTest::newRow("bpmExact") << FC::bpmExact(124) << "bpmExact:124"
                                  << "124 BPM"
                                  << "metronome";
        // The key is not treated as free text, so its capitals stay in the id.
        QTest::newRow("key keeps capitals") << FC::key("8A") << "key:8A"
                                            << "Key 8A"
                                            << "key";
        QTest::newRow("energy") << FC::energy(7) << "energy:7"
                                << "E7"
                                << "bolt";
        QTest::newRow("searchText") << FC::searchText("Daft PUNK") << "search:daft punk"
                                    << "Search: Daft PUNK"
                                    << "magnifyingglass";
        QTest::newRow("artistContains") << FC::artistContains("Röyksopp") << "artist:röyksopp"
                                        << "Artist: Röyksopp"
                                        << "person";
        QTest::newRow("titleContains") << FC::titleContains("Mix") << "title:mix"
                                       << "Title: Mix"
                                       << "textformat";
        // Zero is a rating in its own right and reads "No Stars"; from the next row on the
        // pattern, a 4 reads as a star and the number.
        QTest::newRow("rating 0") << FC::rating(0) << "rating:0"
                                  << "No Stars"
                                  << "star";
        QTest::newRow("rating 4") << FC::rating(4) << "rating:4" << QString::fromUtf8("\u2605 4") << "star";
        QTest::newRow("color none") << FC::color(std::nullopt) << "color:none"
                                    << "No Color"
                                    << "paintpalette";
        QTest::newRow("color 6") << FC::color(QStringLiteral("6")) << "color:6"
                                 << "Aqua"
                                 << "paintpalette";
        // No name is known for 9, so the label falls back to the word "Color" and the id. In the
        // row above, 6 is found by name.
        QTest::newRow("color 9") << FC::color(QStringLiteral("9")) << "color:9"
                                 << "Color 9"
                                 << "paintpalette";
        QTest::newRow("addedBefore") << FC::addedBefore("2024-03-07") << "addedBefore:2024-03-07"
                                     << "Before Mar 7, 2024"
                                     << "calendar";
        // Slashes are not the expected date form, so the label shows the text as given instead of
        // failing. The id uses the raw text in both cases.
        QTest::newRow("addedAfter odd date") << FC::addedAfter("2024/01/05") << "addedAfter:2024/01/05"
                                             << "After 2024/01/05"
                                             << "calendar";
        QTest::newRow("missing artwork") << FC::missing(MissingField::artwork) << "missing:artwork"
                                         << "No Artwork"
                                         << "photo";
        // The wording depends on the field: most rows here read "No" and a name, but a lacking
        // file reads "Missing File" and has its own symbol.
        QTest::newRow("missing file") << FC::missing(MissingField::file) << "missing:file"
                                      << "Missing File"
                                      << "exclamationmark.triangle";
        // Shares its label with rating(0), but the id and the symbol keep the two apart.
        QTest::newRow("missing rating") << FC::missing(MissingField::rating) << "missing:rating"
                                        << "No Stars"
                                        << "star.slash";
        QTest::newRow("duplicates") << FC::duplicates() << "duplicates"
                                    << "Possible Duplicates"
                                    << "square.on.square";
        QTest::newRow("artistInTitle") << FC::artistInTitle() << "artistInTitle"
                                       << "Artist in Title"
                                       << "textformat.abc.dottedunderline";
        QTest::newRow("untagged") << FC::untagged() << "untagged"
                                  << "No My Tags"
                                  << "tag.slash";
    }
    void identityLabelSymbol()
    {
        QFETCH(FilterCriterion, criterion);
        QFETCH(QString, id);
        QFETCH(QString, label);
        QFETCH(QString, symbol);
        QCOMPARE(criterion.id(), id);
        QCOMPARE(criterion.label(), label);
        QCOMPARE(criterion.symbolName(), symbol);
    }

    // Identities must not follow the user's locale (Turkish dotted/dotless i).
    void identityIgnoresLocale()
    {
        // A default-constructed QLocale is a copy of the current default, kept here so that it can
        // be put back.
        const QLocale saved;
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        const QString id = FilterCriterion::titleContains("TITLE").id();
        // Restored before the comparison, because a failing QCOMPARE returns at once and would
        // leave the Turkish default in place for the tests that follow.
        QLocale::setDefault(saved);
        QCOMPARE(id, QStringLiteral("title:title"));
    }

    void equalityAndHash_data()
    {
        QTest::addColumn<FilterCriterion>("a");
        QTest::addColumn<FilterCriterion>("b");
        QTest::addColumn<bool>("equal");
        // Separate from equality, because the id covers less than the whole value: equal criteria
        // share an id, but a shared id does not make them equal.
        QTest::addColumn<bool>("sameId");

        using FC = FilterCriterion;
        QTest::newRow("same values") << FC::bpmRange(120, 128) << FC::bpmRange(120, 128) << true << true;
        // The name takes part in equality but not in the id, so a renamed playlist is a different
        // value with the same identity.
        QTest::newRow("names differ") << FC::playlist("1", "A") << FC::playlist("1", "B") << false << true;
        QTest::newRow("case differs") << FC::genreContains("House") << FC::genreContains("house") << false << true;
        QTest::newRow("range differs") << FC::bpmRange(120, 128) << FC::bpmRange(120, 127) << false << false;
        // Having no colour id is not the same as having an empty one, neither in equality nor in
        // the id.
        QTest::newRow("no colour vs empty id") << FC::color(std::nullopt) << FC::color(QString("")) << false << false;
        // The same date under two kinds: the kind itself must count in the comparison, in the hash
        // and in the id.
        QTest::newRow("same payload, other kind")
            << FC::addedBefore("2024-01-01") << FC::addedAfter("2024-01-01") << false << false;
        QTest::newRow("kinds without payload") << FC::duplicates() << FC::untagged() << false << false;
        QTest::newRow("missing fields") << FC::missing(MissingField::key) << FC::missing(MissingField::key) << true
                                        << true;
    }
    void equalityAndHash()
    {
        QFETCH(FilterCriterion, a);
        QFETCH(FilterCriterion, b);
        QFETCH(bool, equal);
        QFETCH(bool, sameId);
        QCOMPARE(a == b, equal);
        QCOMPARE(a.id() == b.id(), sameId);
        if (equal) {
            // The same seed is passed on both sides, since a hash may be compared only with one
            // made from an equal seed. Equal values must give equal hashes, or a QSet could hold
            // the same criterion twice.
            QCOMPARE(qHash(a, 7), qHash(b, 7));
        } else {
            // Not required in general, but these must not collide by construction.
            QVERIFY(qHash(a, 7) != qHash(b, 7));
            // The set keeps both, which checks hash and equality working together as a container
            // uses them.
            QCOMPARE(QSet<FilterCriterion>({a, b}).size(), 2);
        }
    }

    void displayDate_data()
    {
        // A date is rewritten when it splits at hyphens into three non-empty pieces made of ASCII
        // digits and the month is 1 to 12. Otherwise the input is returned unchanged.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");

        QTest::newRow("full date") << "2024-03-07"
                                   << "Mar 7, 2024";
        // Month and day need no leading zero, and the output drops one where it exists: "07" in
        // the row above becomes 7.
        QTest::newRow("short pieces") << "2024-1-5"
                                      << "Jan 5, 2024";
        QTest::newRow("December") << "1999-12-31"
                                  << "Dec 31, 1999";
        // The month picks a name out of twelve, so 13, like 0 in the next row, has none and the
        // text stays as it is.
        QTest::newRow("month 13") << "2024-13-01"
                                  << "2024-13-01";
        QTest::newRow("month 0") << "2024-00-01"
                                 << "2024-00-01";
        QTest::newRow("slashes") << "2024/01/05"
                                 << "2024/01/05";
        // February has no 31st, but the day is just printed as a number and not checked against a
        // calendar.
        QTest::newRow("day not checked against month") << "2024-02-31"
                                                       << "Feb 31, 2024";
        // Splitting gives "2024", an empty piece, "01" and "05". Without the empty one three
        // remain, so this still counts as a date.
        QTest::newRow("empty piece dropped") << "2024--01-05"
                                             << "Jan 5, 2024";
        // The year is carried over as text; treating it as a number would lose the zeros and print
        // 24.
        QTest::newRow("year unchanged") << "0024-01-05"
                                        << "Jan 5, 0024";
        QTest::newRow("two pieces") << "2024-01"
                                    << "2024-01";
        QTest::newRow("four pieces") << "2024-01-05-1"
                                     << "2024-01-05-1";
        QTest::newRow("letters in day") << "2024-01-5a"
                                        << "2024-01-5a";
        // U+0665 is a digit in Unicode, so QChar::isDigit() would accept it. The row holds the
        // check to 0 to 9.
        QTest::newRow("non-ASCII digit") << QString::fromUtf8("2024-01-\u0665") << QString::fromUtf8("2024-01-\u0665");
        QTest::newRow("space in month") << "2024- 1-05"
                                        << "2024- 1-05";
        QTest::newRow("empty") << ""
                               << "";
    }
    void displayDate()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(FilterCriterion::displayDate(text), expected);
    }

    void scopeLabel_data()
    {
        QTest::addColumn<Criteria>("criteria");
        QTest::addColumn<QString>("expected");

        // Criteria other than playlists do not count towards the scope; without any playlist the
        // scope is everything.
        QTest::newRow("none") << Criteria{kRating3, kKey8A} << "All Tracks";
        QTest::newRow("one playlist") << Criteria{kRating3, kPlaylistA} << "Warm-up";
        // A single playlist gives its name, and a leading "Folder: " is cut off, so "Folder:
        // Techno" becomes "Techno".
        QTest::newRow("one folder") << Criteria{kPlaylistB} << "Techno";
        QTest::newRow("prefix only at the start")
            << Criteria{FilterCriterion::playlist("1", "My Folder: X")} << "My Folder: X";
        // From two on the label is a count instead of names. The key between the two playlists is
        // not counted.
        QTest::newRow("two") << Criteria{kPlaylistA, kKey8A, kPlaylistB} << "2 Playlists";
    }
    void scopeLabel()
    {
        QFETCH(Criteria, criteria);
        QFETCH(QString, expected);
        QCOMPARE(FilterCriterion::scopeLabel(criteria), expected);
    }

    void removingMyTagCriteria()
    {
        using FC = FilterCriterion;
        // Criteria to remove and criteria to keep alternate, so the expected list also proves that
        // the order of the rest is preserved.
        const Criteria all{kPlaylistA,
                           FC::myTag("5", "Peak"),
                           FC::missing(MissingField::key),
                           FC::untagged(),
                           kRating3,
                           FC::missingTagIn("c", "Mood"),
                           FC::duplicates()};
        // Three kinds go: myTag, missingTagIn and untagged. A missing track field such as the key
        // stays, since it has nothing to do with My Tags despite the similar name.
        QCOMPARE(FC::removingMyTagCriteria(all),
                 (Criteria{kPlaylistA, FC::missing(MissingField::key), kRating3, FC::duplicates()}));
        QCOMPARE(FC::removingMyTagCriteria({}), Criteria{});
    }

    void colorNames()
    {
        const auto &names = FilterCriterion::colorNames();
        // The map is looked up by the colour id as text. Eight entries and the two checked ends
        // explain why the id 9 further up has no name.
        QCOMPARE(names.size(), 8);
        QCOMPARE(names.value("1"), QStringLiteral("Pink"));
        QCOMPARE(names.value("8"), QStringLiteral("Purple"));
    }
};

// No application object is created; QLocale, used above, works without one.
QTEST_APPLESS_MAIN(TestFilterEvaluation)
#include "tst_filterevaluation.moc"
