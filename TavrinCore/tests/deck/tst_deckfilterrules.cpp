/*
 * Checks the rules that edit a list of live filter criteria, and the decision that claims or locks
 * the deck. The functions under test are static and return a new value, so each case builds its
 * own input and compares the result whole, which makes the order of criteria part of what is
 * checked. The decision is table-driven: Qt Test runs presence once for each row that
 * presence_data adds.
 */
#include "LiveFilterRules.h"
#include "DeckControl.h"

#include <QTest>

using C = FilterCriterion;

class TestDeckFilterRules : public QObject
{
    Q_OBJECT

private slots:
    void adding()
    {
        const QList<C> base{C::genreContains("house")};
        // A result that tests false means the criterion is refused. A repeat is refused even with
        // the flag true, while the tag and untagged criteria are refused here with the flag false.
        QVERIFY(!LiveFilterRules::adding(base, C::genreContains("house"), true));
        QVERIFY(!LiveFilterRules::adding(base, C::myTag("1", "Warm"), false));
        QVERIFY(!LiveFilterRules::adding(base, C::untagged(), false));
        // The rating passes with the same false flag, so the flag bars certain kinds of criteria
        // and not additions in general. The accepted one goes to the end of the list.
        QCOMPARE(*LiveFilterRules::adding(base, C::rating(5), false),
                 (QList<C>{C::genreContains("house"), C::rating(5)}));
    }

    void scope()
    {
        // The playlist sits between two other criteria, so the comparisons show that a new scope
        // moves to the front and that the rest keep their relative order.
        const QList<C> base{C::rating(5), C::playlist("A", "A"), C::untagged()};
        QCOMPARE(LiveFilterRules::withPlaylistScope(base, C::playlist("B", "B")),
                 (QList<C>{C::playlist("B", "B"), C::rating(5), C::untagged()}));
        QCOMPARE(LiveFilterRules::withPlaylistScope(base, std::nullopt), (QList<C>{C::rating(5), C::untagged()}));
        QCOMPARE(LiveFilterRules::keepingScope(base), QList<C>{C::playlist("A", "A")});
        // The id is taken from a freshly built criterion, so equal criteria have to yield equal
        // ids for the removal to find its target.
        QCOMPARE(LiveFilterRules::removing(base, C::rating(5).id()), (QList<C>{C::playlist("A", "A"), C::untagged()}));
    }

    void remote()
    {
        // The rating appears twice: its first place is kept and the later one dropped. The tag
        // criterion survives only the call that passes true.
        const QList<C> list{C::rating(5), C::myTag("1", "W"), C::rating(5), C::key("1A")};
        QCOMPARE(LiveFilterRules::remote(list, true), (QList<C>{C::rating(5), C::myTag("1", "W"), C::key("1A")}));
        QCOMPARE(LiveFilterRules::remote(list, false), (QList<C>{C::rating(5), C::key("1A")}));
    }

    void candidate()
    {
        const QList<C> base{C::playlist("A", "A"), C::rating(5)};
        // A playlist candidate takes the place of the current scope, so the list stays at two. A
        // candidate already present changes nothing, and another kind is added, giving three.
        QCOMPARE(LiveFilterRules::withCandidate(base, C::playlist("B", "B")),
                 (QList<C>{C::playlist("B", "B"), C::rating(5)}));
        QCOMPARE(LiveFilterRules::withCandidate(base, C::rating(5)), base);
        QCOMPARE(LiveFilterRules::withCandidate(base, C::untagged()).size(), 3);
    }

    void presence_data()
    {
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<bool>("claimed");
        QTest::addColumn<double>("idle");
        QTest::addColumn<bool>("newClaimed");
        QTest::addColumn<bool>("newLocked");
        // The limits are exact: a claim still holds at 600 s and lapses at 601 s, and an
        // unclaimed, unlocked deck is claimed at 19.9 s but not at 20 s. A locked deck without a
        // claim stays locked even after 1 s. In the rows with an active device exactly one of the
        // two results is true; without a device both are false.
        QTest::newRow("no device") << false << true << true << 0.0 << false << false;
        QTest::newRow("locked, claim held at 600 s") << true << true << true << 600.0 << true << false;
        QTest::newRow("locked, claim lapsed at 601 s") << true << true << true << 601.0 << false << true;
        QTest::newRow("locked, recent use does not unlock") << true << true << false << 1.0 << false << true;
        QTest::newRow("free, claim held") << true << false << true << 599.0 << true << false;
        QTest::newRow("free, used 19.9 s ago") << true << false << false << 19.9 << true << false;
        QTest::newRow("free, used 20 s ago") << true << false << false << 20.0 << false << true;
        QTest::newRow("free, used 25 s ago") << true << false << false << 25.0 << false << true;
    }

    void presence()
    {
        QFETCH(bool, active);
        QFETCH(bool, locked);
        QFETCH(bool, claimed);
        QFETCH(double, idle);
        QFETCH(bool, newClaimed);
        QFETCH(bool, newLocked);
        QCOMPARE(DeckControl::decide(active, locked, claimed, idle), (DeckControl::Decision{newClaimed, newLocked}));
    }
};

// This main creates a QCoreApplication, so the test needs no display. The moc include that follows
// is required because the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(TestDeckFilterRules)
#include "tst_deckfilterrules.moc"
