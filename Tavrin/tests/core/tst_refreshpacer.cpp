// The pacing of reads of a library another program writes, on a clock of
// the test's own: a writer at its rate, loads that take their time, and what
// the window shows and when.
#include "ManualClock.h"
#include "RefreshPacer.h"

#include <QTest>

using namespace std::chrono_literals;
using ms = std::chrono::milliseconds;

namespace {

struct Event {
    enum Kind { write, loadStart } kind;
    ms at;
};

// Starts with a load, as the window does; then after `quietBefore` a writer
// commits every `every` for `writingFor` (once when `every` is zero). Every
// `due` starts a load that takes `cost`.
QList<Event> simulate(ms every, ms writingFor, ms cost, ms quietBefore = 30s)
{
    auto clock = std::make_shared<ManualClock>();
    RefreshPacer pacer(clock);
    const BootClock::time_point start = clock->now();
    const auto since = [&] { return std::chrono::duration_cast<ms>(clock->now() - start); };
    QList<Event> events;
    std::unique_ptr<RelayClock::Timer> loadEnd;
    const auto load = [&] {
        events << Event{Event::loadStart, since()};
        pacer.loadStarted();
        loadEnd = clock->wakeAt(clock->now() + cost, [&] { pacer.loadFinished(cost); });
    };
    QObject::connect(&pacer, &RefreshPacer::due, &pacer, load);
    load();
    std::vector<std::unique_ptr<RelayClock::Timer>> writes;
    for (ms at = quietBefore; at <= quietBefore + writingFor; at += every) {
        writes.push_back(clock->wakeAt(start + at, [&, at] {
            events << Event{Event::write, at};
            pacer.noteChange();
        }));
        if (every == 0ms)
            break;
    }
    clock->runFor(quietBefore + writingFor + 120s);
    return events;
}

QList<ms> loadStarts(const QList<Event> &events)
{
    QList<ms> starts;
    for (const Event &event : events) {
        if (event.kind == Event::loadStart)
            starts << event.at;
    }
    return starts;
}

// For each write, how long until a load begun after it has ended: until the
// window shows it.
QList<ms> lags(const QList<Event> &events, ms cost)
{
    QList<ms> lags;
    for (qsizetype i = 0; i < events.size(); ++i) {
        if (events[i].kind != Event::write)
            continue;
        const auto next = std::find_if(events.begin() + i, events.end(),
                                       [](const Event &event) { return event.kind == Event::loadStart; });
        lags << (next == events.end() ? ms::max() : next->at + cost - events[i].at);
    }
    return lags;
}

} // namespace

class TestRefreshPacer : public QObject
{
    Q_OBJECT

private slots:
    void followsAWriter_data()
    {
        QTest::addColumn<ms>("every");
        QTest::addColumn<ms>("writingFor");
        QTest::addColumn<ms>("cost");
        // The longest wait until a write is shown, for the last one and for any.
        QTest::addColumn<ms>("lastShownWithin");
        QTest::addColumn<ms>("shownWithin");
        QTest::newRow("a lone change") << 0ms << 0ms << ms(1s) << ms(5s) << ms(5s);
        QTest::newRow("a burst") << 100ms << ms(2s) << ms(1s) << ms(10s) << ms(10s);
        QTest::newRow("a commit every 0.5 s") << 500ms << ms(60s) << ms(1s) << ms(10s) << ms(15s);
        QTest::newRow("a commit every 1 s") << ms(1s) << ms(60s) << ms(1s) << ms(10s) << ms(15s);
        QTest::newRow("a commit every 1.5 s") << 1500ms << ms(60s) << ms(1s) << ms(10s) << ms(15s);
        QTest::newRow("a commit every 4 s") << ms(4s) << ms(60s) << ms(1s) << ms(10s) << ms(15s);
    }

    // Loads keep up with the writer, never closer than the gap and never
    // held off by writes that do not pause.
    void followsAWriter()
    {
        QFETCH(ms, every);
        QFETCH(ms, writingFor);
        QFETCH(ms, cost);
        QFETCH(ms, lastShownWithin);
        QFETCH(ms, shownWithin);
        const QList<Event> events = simulate(every, writingFor, cost);
        const QList<ms> waits = lags(events, cost);
        QVERIFY(!waits.isEmpty());
        QVERIFY2(waits.last() <= lastShownWithin, qPrintable(QString::number(waits.last().count())));
        QVERIFY2(*std::max_element(waits.begin(), waits.end()) <= shownWithin,
                 qPrintable(QString::number(std::max_element(waits.begin(), waits.end())->count())));
        const QList<ms> starts = loadStarts(events);
        for (qsizetype i = 1; i < starts.size(); ++i)
            QVERIFY2(starts[i] - starts[i - 1] >= 6s, qPrintable(QString::number(starts[i].count())));
    }

    void quietAndLimit_data()
    {
        QTest::addColumn<ms>("every");
        QTest::addColumn<ms>("firstLoadAfter");
        // A lone change waits for a pause; a writer that never pauses for the limit.
        QTest::newRow("a lone change") << 0ms << 1000ms;
        QTest::newRow("a commit every 0.5 s") << 500ms << 3000ms;
        QTest::newRow("a commit every 0.9 s") << 900ms << 3000ms;
        QTest::newRow("a commit every 1.2 s, each pause long enough") << 1200ms << 1000ms;
    }

    void quietAndLimit()
    {
        QFETCH(ms, every);
        QFETCH(ms, firstLoadAfter);
        const QList<ms> starts = loadStarts(simulate(every, every == 0ms ? 0s : 20s, 1s, 30s));
        QVERIFY(starts.size() >= 2);
        QCOMPARE(starts[1], 30s + firstLoadAfter);
    }

    // A library that costs more to load is loaded less often: loads take at
    // most a sixth of the time while the writer goes on.
    void gapGrowsWithCost_data()
    {
        QTest::addColumn<ms>("cost");
        QTest::addColumn<ms>("gap");
        QTest::newRow("small library") << 500ms << 6000ms;
        QTest::newRow("3,000 tracks") << ms(1s) << ms(6s);
        QTest::newRow("dearer than the floor") << ms(2s) << ms(12s);
        QTest::newRow("100,000 tracks") << ms(4s) << ms(24s);
    }

    void gapGrowsWithCost()
    {
        QFETCH(ms, cost);
        QFETCH(ms, gap);
        const QList<ms> starts = loadStarts(simulate(500ms, 300s, cost));
        QVERIFY(starts.size() > 3);
        for (qsizetype i = 2; i < starts.size(); ++i)
            QCOMPARE(starts[i] - starts[i - 1], gap);
    }

    // A change while a load runs asks for no load right after it: it waits
    // for the gap like any other; and a look that loaded nothing waits for
    // the next change.
    void changeDuringALoadIsPaced()
    {
        auto clock = std::make_shared<ManualClock>();
        RefreshPacer pacer(clock);
        int dues = 0;
        connect(&pacer, &RefreshPacer::due, this, [&dues] { ++dues; });
        const BootClock::time_point start = clock->now();
        pacer.loadStarted();
        clock->runFor(500ms);
        pacer.noteChange();
        QCOMPARE(pacer.dueAt(), std::nullopt);
        clock->runFor(500ms);
        pacer.loadFinished(1s);
        QCOMPARE(pacer.dueAt(), std::optional(start + 6s));
        clock->runFor(4900ms);
        QCOMPARE(dues, 0);
        clock->runFor(100ms);
        QCOMPARE(dues, 1);
        clock->runFor(60s);
        QCOMPARE(dues, 1);
        QCOMPARE(clock->pendingTimers(), size_t(0));
    }
};

QTEST_GUILESS_MAIN(TestRefreshPacer)
#include "tst_refreshpacer.moc"
