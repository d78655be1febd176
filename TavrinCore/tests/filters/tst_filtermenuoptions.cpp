/*
 * Checks how filter menu choices are drawn from a list of tracks, which fixed entries the menu
 * offers, and how moments in time become day texts. The builder ranks genres by count, sorts keys
 * by number and then by the remaining text, and reads energies out of comments. The day tests set
 * the process time zone before they call, because the result depends on the local day; cleanup
 * clears it after each run.
 */
#include "FilterMenuItems.h"
#include "FilterMenuOptions.h"

#include <QTest>
#include <ctime>

// The filter menu's data: the options builder, the fixed tables and the day
// texts under real time zones (the clock is fixed).
class TestFilterMenuOptions : public QObject
{
    Q_OBJECT

    static Track track(std::optional<QString> genre, std::optional<QString> key, std::optional<QString> comment = {})
    {
        Track t;
        // All tracks share one id, so the counts below come out right only if the builder goes by
        // track and not by id.
        t.id = QStringLiteral("T");
        t.genre = std::move(genre);
        t.key = std::move(key);
        t.comment = std::move(comment);
        return t;
    }

    static void setZone(const char *zone)
    {
        // The C library reads TZ when tzset is called, so the two calls belong together; a changed
        // variable alone may not take effect.
        qputenv("TZ", zone);
        tzset();
    }

private slots:
    // Qt Test calls this after each test and each table row, so a zone set by one test cannot
    // shift the days of the next.
    void cleanup()
    {
        qunsetenv("TZ");
        tzset();
    }

    void builder_data()
    {
        QTest::addColumn<QList<Track>>("tracks");
        QTest::addColumn<QStringList>("genres");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QList<int>>("energies");

        QTest::newRow("no tracks") << QList<Track>{} << QStringList{} << QStringList{} << QList<int>{};
        // Techno occurs three times, House twice and house once. Case counts as a difference here.
        QTest::newRow("most frequent genre first, empty and absent skipped")
            << QList<Track>{track(QStringLiteral("House"), {}),
                            track(QStringLiteral("Techno"), {}),
                            track(QStringLiteral("Techno"), {}),
                            track(QString(), {}),
                            track({}, {}),
                            track(QStringLiteral("Techno"), {}),
                            track(QStringLiteral("House"), {}),
                            track(QStringLiteral("house"), {})}
            << QStringList{"Techno", "House", "house"} << QStringList{} << QList<int>{};
        // One é is a single character, the other an e with a combining accent. They count as the
        // same text, and the menu shows the spelling met first.
        QTest::newRow("canonically equal genres are one, first form kept")
            << QList<Track>{track(QStringLiteral("Caf\u00E9"), {}), track(QStringLiteral("Cafe\u0301"), {})}
            << QStringList{QStringLiteral("Caf\u00E9")} << QStringList{} << QList<int>{};
        // Sorted as plain text, 10A would come before 2A. Am has no number and counts as 99, which
        // puts it behind 12B.
        QTest::newRow("key order") << QList<Track>{track({}, QStringLiteral("10A")), track({}, QStringLiteral("2A")),
                                                   track({}, QStringLiteral("1B")),  track({}, QStringLiteral("1A")),
                                                   track({}, QStringLiteral("Am")),  track({}, QStringLiteral("12B")),
                                                   track({}, QStringLiteral("1A")),  track({}, QString())}
                                   << QStringList{} << QStringList{"1A", "1B", "2A", "10A", "12B", "Am"}
                                   << QList<int>{};
        // The pairs are (99, A), (99, Am), (99, X) and (100, A): a key without a usable number
        // ties with a real 99, and the rest decides.
        QTest::newRow("99 and beyond") << QList<Track>{track({}, QStringLiteral("100A")),
                                                       track({}, QStringLiteral("99X")),
                                                       track({}, QStringLiteral("Am")),
                                                       track({}, QStringLiteral("\u0668A"))}
                                       << QStringList{} << QStringList{QStringLiteral("\u0668A"), "Am", "99X", "100A"}
                                       << QList<int>{};
        // The number after the dash is the energy, with or without a space; the two 3s become one.
        QTest::newRow("energies distinct ascending")
            << QList<Track>{track({}, {}, QStringLiteral("- 7")), track({}, {}, QStringLiteral("x - 3")),
                            track({}, {}, QStringLiteral("-10")), track({}, {}, QStringLiteral("-3")),
                            track({}, {}, QStringLiteral("no energy"))}
            << QStringList{} << QStringList{} << QList<int>{3, 7, 10};
    }

    void builder()
    {
        QFETCH(QList<Track>, tracks);
        QFETCH(QStringList, genres);
        QFETCH(QStringList, keys);
        QFETCH(QList<int>, energies);
        TagCategory mood;
        mood.id = QStringLiteral("1");
        mood.name = QStringLiteral("Mood");
        const FilterMenuOptions options = FilterMenuOptions::make(tracks, {mood});
        QCOMPARE(options.genres, genres);
        QCOMPARE(options.keys, keys);
        QCOMPARE(options.energies, energies);
        QCOMPARE(options.categories, QList<TagCategory>{mood});
    }

    void genresStopAt24()
    {
        QList<Track> tracks;
        // Genre Gg gets g + 1 tracks, so no two counts are equal. Of G29 down to G0 the first 24
        // end at G6.
        for (int g = 0; g < 30; ++g) {
            for (int n = 0; n <= g; ++n)
                tracks.append(track(QStringLiteral("G%1").arg(g), {}));
        }
        const QStringList genres = FilterMenuOptions::make(tracks, {}).genres;
        QCOMPARE(genres.size(), 24);
        QCOMPARE(genres.first(), QStringLiteral("G29"));
        QCOMPARE(genres.last(), QStringLiteral("G6"));
    }

    void keySortComponents_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<qint64>("number");
        QTest::addColumn<QString>("rest");
        QTest::newRow("8A") << "8A" << qint64(8) << "A";
        QTest::newRow("12B") << "12B" << qint64(12) << "B";
        QTest::newRow("Am") << "Am" << qint64(99) << "Am";
        QTest::newRow("F#m") << "F#m" << qint64(99) << "F#m";
        // This digit is not an ASCII one: it gives no number, yet it is cut from the rest.
        QTest::newRow("other numerals") << "\u0668A" << qint64(99) << "A";
        // The digits overflow qint64, so the number becomes 99 and they are dropped from the rest.
        QTest::newRow("beyond 64 bits") << "99999999999999999999A" << qint64(99) << "A";
    }

    void keySortComponents()
    {
        QFETCH(QString, key);
        QFETCH(qint64, number);
        QFETCH(QString, rest);
        const auto parts = FilterMenuOptions::keySortComponents(key);
        QCOMPARE(parts.first, number);
        QCOMPARE(parts.second, rest);
    }

    void tables()
    {
        QCOMPARE(FilterMenuItems::colorIDs(), (QStringList{"1", "2", "3", "4", "5", "6", "7", "8"}));
        QStringList labels;
        for (const MissingField f : FilterMenuItems::missingFields())
            labels.append(missingLabel(f));
        QCOMPARE(labels, (QStringList{"No Artist", "No Title", "No Genre", "No Album", "No Label", "No Year",
                                      "No Artwork", "No Key", "No BPM", "Not Analyzed", "No Cues", "No Energy",
                                      "No Stars", "No Color", "Not in Any Playlist"}));
        // A missing rating or colour is a value of its own filter, 0 or none, while artwork takes
        // the general missing form.
        QCOMPARE(FilterMenuItems::criterion(MissingField::rating), FilterCriterion::rating(0));
        QCOMPARE(FilterMenuItems::criterion(MissingField::color), FilterCriterion::color(std::nullopt));
        QCOMPARE(FilterMenuItems::criterion(MissingField::artwork), FilterCriterion::missing(MissingField::artwork));
        QCOMPARE(FilterMenuItems::bpmRanges.back(), (std::pair{128, 134}));
    }

    void cutoffCountsCalendarDaysAcrossDST_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("cutoff");
        // 00:30 CEST on 15 April is 22:30 UTC the day before; 720 hours back
        // would land on 15 March 23:30 CET, a day too early.
        QTest::newRow("after spring forward") << QDateTime::fromSecsSinceEpoch(1776205800, Qt::UTC) << "2026-03-16";
        // 23:30 CET on 15 November; 720 hours back is 17 October 00:30 CEST.
        QTest::newRow("after fall back") << QDateTime::fromSecsSinceEpoch(1794781800, Qt::UTC) << "2026-10-16";
        // 30 days back from the 31st is the 1st of the same month, not the end of February.
        QTest::newRow("31 March") << QDateTime::fromSecsSinceEpoch(1774951200, Qt::UTC) << "2026-03-01";
        QTest::newRow("15 January") << QDateTime::fromSecsSinceEpoch(1768471200, Qt::UTC) << "2025-12-16";
    }

    void cutoffCountsCalendarDaysAcrossDST()
    {
        QFETCH(QDateTime, now);
        QFETCH(QString, cutoff);
        // The zone must be set before the call, as the same moment can fall on two dates: the
        // first row is 14 April in UTC and 15 April in Berlin.
        setZone("Europe/Berlin");
        QCOMPARE(FilterMenuItems::addedLast30DaysCutoff(now), cutoff);
    }

    void dayStringIsTheLocalDay()
    {
        setZone("America/Los_Angeles");
        // 23:30 PST on 10 January 2024 is already 11 January in UTC.
        const QDateTime late = QDateTime::fromSecsSinceEpoch(1704958200, Qt::UTC);
        // This checks the premise: the moment must lie on another day in UTC, or the next
        // comparison would prove nothing.
        QCOMPARE(late.toUTC().date(), QDate(2024, 1, 11));
        QCOMPARE(FilterMenuItems::dayString(late), QStringLiteral("2024-01-10"));
        QCOMPARE(FilterMenuItems::dayString(QDateTime(QDate(2024, 3, 5), QTime(8, 0))), QStringLiteral("2024-03-05"));
    }
};

QTEST_GUILESS_MAIN(TestFilterMenuOptions)
#include "tst_filtermenuoptions.moc"
