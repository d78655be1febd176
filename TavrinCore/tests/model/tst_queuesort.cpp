/*
 * Checks the ordering of a queue of tracks by date, title or tempo, and the texts that stand for
 * each order in JSON and on screen. The order rows state the expected result as groups of equal
 * tracks. One test shuffles the input again and again, then compares both sortQueue, which sorts
 * in place, and queueOrder, which returns indexes, with that result. Title order depends on the
 * default locale, so it is fixed once before the tests run, and the one test that changes it puts
 * it back.
 */
#include "model/QueueSort.h"
#include "model/Track.h"

#include <QLocale>
#include <QTest>
#include <algorithm>
#include <limits>
#include <random>

using Tracks = QList<Track>;
using Groups = QList<QStringList>;
// QFETCH and addColumn pass values through the Qt meta-type system, which has to know these types.
// The macro must stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Tracks)
Q_DECLARE_METATYPE(Groups)
Q_DECLARE_METATYPE(QueueSort)

namespace {

// Takes an optional, so that a track without a date and a track with an empty date text can both
// be built.
Track dated(const QString &id, const std::optional<QString> &date)
{
    Track track;
    track.id = id;
    track.dateAdded = date;
    return track;
}

Track titled(const QString &id, const QString &title)
{
    Track track;
    track.id = id;
    track.title = title;
    return track;
}

Track tempo(const QString &id, double bpm)
{
    Track track;
    track.id = id;
    track.bpm = bpm;
    return track;
}

// Reduces tracks to their ids, which makes a failed comparison readable and gives the position of
// each id in the input.
QStringList ids(const Tracks &tracks)
{
    QStringList list;
    for (const Track &track : tracks)
        list.append(track.id);
    return list;
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

} // namespace

class TestQueueSort : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the other tests. Without a fixed locale the order of titles such as "Äpfel"
    // could depend on the settings of the machine.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void textsAndLabels_data()
    {
        QTest::addColumn<QueueSort>("sort");
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("shortLabel");

        QTest::newRow("dateAddedDesc") << QueueSort::dateAddedDesc << "dateAddedDesc"
                                       << "Recently Added First"
                                       << "Newest";
        QTest::newRow("dateAddedAsc") << QueueSort::dateAddedAsc << "dateAddedAsc"
                                      << "Oldest First"
                                      << "Oldest";
        QTest::newRow("titleAsc") << QueueSort::titleAsc << "titleAsc"
                                  << "Title A-Z"
                                  << "Title";
        QTest::newRow("bpmAsc") << QueueSort::bpmAsc << "bpmAsc"
                                << "BPM Ascending"
                                << "BPM";
    }
    void textsAndLabels()
    {
        QFETCH(QueueSort, sort);
        QFETCH(QString, raw);
        QFETCH(QString, label);
        QFETCH(QString, shortLabel);
        QCOMPARE(rawValue(sort), raw);
        // The leading :: is needed because QFETCH has just declared a local variable named label,
        // which hides the function. The same goes for shortLabel.
        QCOMPARE(::label(sort), label);
        QCOMPARE(::shortLabel(sort), shortLabel);
        QCOMPARE(queueSortFromRawValue(raw), std::optional<QueueSort>(sort));
        QCOMPARE(toJson(sort), QJsonValue(raw));
        const auto decoded = queueSortFromJson(QJsonValue(raw));
        QVERIFY(decoded.has_value());
        QCOMPARE(*decoded, sort);
        // The array has to list the orders in the sequence of the enum, so that the numeric value
        // of an order is also its index. Inserting or moving an enum value means changing the
        // array as well.
        QCOMPARE(allQueueSorts[static_cast<std::size_t>(sort)], sort);
    }

    // Texts must match exactly, capitals included. The number 2 is refused too, so an order cannot
    // be stored by its index. The error texts are compared in full, and the one for an empty text
    // therefore ends in a space.
    void rejectsOtherTexts_data()
    {
        QTest::addColumn<QJsonValue>("json");
        QTest::addColumn<QString>("error");

        QTest::newRow("capitals") << QJsonValue("TitleAsc")
                                  << "Cannot initialize QueueSort from invalid String value TitleAsc";
        QTest::newRow("empty") << QJsonValue("") << "Cannot initialize QueueSort from invalid String value ";
        QTest::newRow("number") << QJsonValue(2) << "Expected to decode String but found a number instead.";
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << "Expected to decode String but found null instead.";
    }
    void rejectsOtherTexts()
    {
        QFETCH(QJsonValue, json);
        QFETCH(QString, error);
        // Only the text rows can be tried on the raw-value function. The number and null rows test
        // the JSON decoding alone.
        if (json.isString())
            QVERIFY(!queueSortFromRawValue(json.toString()));
        const auto decoded = queueSortFromJson(json);
        QVERIFY(!decoded.has_value());
        QCOMPARE(decoded.error().text(), error);
    }

    // `groups` lists the ids in queue order; ids in one group compare equal and
    // must keep their input order whatever that order is.
    void order_data()
    {
        QTest::addColumn<QueueSort>("sort");
        QTest::addColumn<Tracks>("tracks");
        QTest::addColumn<Groups>("groups");

        // The two dated "a" tracks tie and so do the two undated ones. Undated tracks come last in
        // both directions, so the descending order is not simply the ascending one reversed.
        const Tracks dates{dated("a", "2024-01-02"), dated("none", std::nullopt), dated("b", "2023-12-31"),
                           dated("a2", "2024-01-02"), dated("none2", std::nullopt)};
        QTest::newRow("newest first, undated last")
            << QueueSort::dateAddedDesc << dates << Groups{{"a", "a2"}, {"b"}, {"none", "none2"}};
        QTest::newRow("oldest first, undated last")
            << QueueSort::dateAddedAsc << dates << Groups{{"b"}, {"a", "a2"}, {"none", "none2"}};
        // An empty text is a date that sorts before "2024-01-01", while the {} passed for "none"
        // makes an empty optional, which goes last.
        QTest::newRow("empty date text is a date")
            << QueueSort::dateAddedAsc << Tracks{dated("x", "2024-01-01"), dated("empty", ""), dated("none", {})}
            << Groups{{"empty"}, {"x"}, {"none"}};

        // Numbers inside a title compare by value, so "Track 2" comes before "Track 10". Case is
        // ignored, which makes "track 2" and "Track 2" a tie. "Äpfel" is distinct from "apfel" but
        // still comes before "Banane", and an empty title is first.
        QTest::newRow("titles") << QueueSort::titleAsc << Tracks{titled("t10", "Track 10"), titled("t2", "track 2"),
                                                                 titled("Äpfel", "Äpfel"),  titled("T2", "Track 2"),
                                                                 titled("apfel", "apfel"),  titled("banane", "Banane"),
                                                                 titled("blank", "")}
                                << Groups{{"blank"}, {"apfel"}, {"Äpfel"}, {"banane"}, {"t2", "T2"}, {"t10"}};

        // NaN of either sign ranks as 0, so it ties with "zero" and comes after -1. Compared
        // directly, NaN is neither less nor greater than any number and would break the consistent
        // ordering that a sort relies on.
        QTest::newRow("tempo, NaN as unknown")
            << QueueSort::bpmAsc
            << Tracks{tempo("128", 128),  tempo("nan", kNaN),     tempo("zero", 0),     tempo("120.5", 120.5),
                      tempo("inf", kInf), tempo("120.5b", 120.5), tempo("nan2", -kNaN), tempo("neg", -1)}
            << Groups{{"neg"}, {"nan", "zero", "nan2"}, {"120.5", "120.5b"}, {"128"}, {"inf"}};
    }
    void order()
    {
        QFETCH(QueueSort, sort);
        QFETCH(Tracks, tracks);
        QFETCH(Groups, groups);

        // The fixed seed repeats the same shuffles on every run with the same standard library, so
        // a failure can be reproduced.
        std::mt19937 random(20240307);
        for (int round = 0; round < 40; ++round) {
            Tracks input = tracks;
            // Round 0 uses the rows as written and the other 39 rounds shuffle them.
            if (round > 0)
                std::shuffle(input.begin(), input.end(), random);
            const QStringList inputIDs = ids(input);

            QStringList expected;
            // Each group is copied and put in the order its ids have in this input, which is what
            // a stable sort must give. If a shuffle puts a2 before a, the expected list starts
            // with a2, a for newest first. This relies on the ids in a row being unique, since
            // indexOf finds the first match.
            for (QStringList group : groups) {
                std::sort(group.begin(), group.end(), [&](const QString &a, const QString &b) {
                    return inputIDs.indexOf(a) < inputIDs.indexOf(b);
                });
                expected += group;
            }

            // The sort works on a copy, because queueOrder below needs the unsorted input.
            Tracks sorted = input;
            sortQueue(sorted, sort);
            QCOMPARE(ids(sorted), expected);

            // queueOrder returns positions in the input, listed in queue order, so following them
            // through the untouched input must give the same ids as sorting.
            QStringList viaOrder;
            for (const qsizetype index : queueOrder(input, sort))
                viaOrder.append(input[index].id);
            QCOMPARE(viaOrder, expected);
        }
    }

    // Without a language the title order still compares numbers by value.
    void titlesInCLocale()
    {
        // A default-constructed QLocale holds the current default, so this keeps the locale set in
        // initTestCase().
        const QLocale saved;
        QLocale::setDefault(QLocale::c());
        Tracks tracks{titled("10", "Mix 10"), titled("b", "b"), titled("2", "Mix 2"), titled("A", "A")};
        sortQueue(tracks, QueueSort::titleAsc);
        // Restored before the comparison, because a failing QCOMPARE returns from the function at
        // once and would leave the C locale in force for the tests that follow.
        QLocale::setDefault(saved);
        // "b" comes before "Mix 2" although a capital M has the lower character code, so case is
        // ignored here too. The 2 comes before the 10 because the numbers are compared by value.
        QCOMPARE(ids(tracks), (QStringList{"A", "b", "2", "10"}));
    }

    void emptyQueue()
    {
        Tracks none;
        sortQueue(none, QueueSort::titleAsc);
        QVERIFY(none.isEmpty());
        QVERIFY(queueOrder(none, QueueSort::bpmAsc).isEmpty());
    }
};

// No application object is created, so the code under test must work without a QCoreApplication.
QTEST_APPLESS_MAIN(TestQueueSort)
#include "tst_queuesort.moc"
