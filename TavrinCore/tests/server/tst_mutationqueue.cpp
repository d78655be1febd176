// The client outbox on a fake clock: backoff delays, the retry window,
// replacement, resets and late results, and the acknowledgement rule.
#include "MutationQueue.h"

#include <QTest>

using namespace std::chrono_literals;
using Queue = MutationQueue<QString>;
using D = Queue::Disposition;

namespace {

// Captures sleeps and pending answers; time moves only when a sleep is run.
struct Rig {
    // The hooks installed below capture this Rig's address, so a Rig has to stay where it was
    // built: a copy would go on using the clock and lists of the first one.
    Queue q;
    Queue::Instant clock{std::chrono::hours(1)};
    struct Sleep {
        Queue::Duration delay;
        std::function<void()> work;
    };
    QList<Sleep> sleeps;
    // Holds the mutation text with the callback that settles the attempt; an entry stays here for
    // as long as the attempt is unanswered.
    QList<std::pair<QString, std::function<void(D)>>> sent;
    QList<Queue::Duration> delays; // every non-zero delay slept, in order

    Rig()
    {
        q.now = [this] { return clock; };
        // Recording the work instead of running it means nothing the queue schedules happens until
        // runSleep is called, zero delays included.
        q.sleep = [this](Queue::Duration d, std::function<void()> w) { sleeps.append({d, std::move(w)}); };
        q.perform = [this](const Queue::Item &item, std::function<void(D)> answer) {
            sent.append({item.mutation, std::move(answer)});
        };
    }
    // Runs the next captured sleep, advancing the clock by its delay.
    bool runSleep()
    {
        // An empty list gives false, so QVERIFY(r.runSleep()) also checks that the queue did
        // schedule something.
        if (sleeps.isEmpty())
            return false;
        // The entry is taken out before its work runs because the work may append further sleeps,
        // and the clock moves first so that the queue reads the time after the delay.
        Sleep s = sleeps.takeFirst();
        clock += s.delay;
        // Turns without a delay are left out, so a drain's first turn does not shift the recorded
        // backoff steps.
        if (s.delay.count())
            delays.append(s.delay);
        s.work();
        return true;
    }
    void answer(D d)
    {
        // There must be an unanswered attempt, since takeFirst needs a non-empty list. It is
        // removed before the callback runs, which may lead to new entries.
        auto [m, a] = sent.takeFirst();
        a(d);
    }
    Queue::Item item(const QString &m) { return Queue::Item(QUuid::createUuid(), m); }
};

} // namespace

class TestMutationQueue : public QObject
{
    Q_OBJECT

private slots:
    // QTest runs the test once per row added here. The disposition travels as an int and is cast
    // back in the test, and the column names and types must match its QFETCH lines.
    void backoffSequences_data()
    {
        QTest::addColumn<int>("disposition");
        QTest::addColumn<QList<int>>("ms");
        // The fifth answer shows that the last step repeats once the list is used up: 4000 again
        // here, 5000 in the row below.
        QTest::newRow("retry") << int(D::retry) << QList<int>{500, 1000, 2000, 4000, 4000};
        QTest::newRow("wait") << int(D::wait) << QList<int>{1000, 2000, 3000, 5000, 5000};
    }
    void backoffSequences()
    {
        QFETCH(int, disposition);
        QFETCH(QList<int>, ms);
        Rig r;
        r.q.enqueue(r.item("a"));
        QVERIFY(r.runSleep()); // the drain starts on a later turn
        for (int i = 0; i < ms.size(); ++i) {
            QCOMPARE(r.sent.size(), 1);
            r.answer(D(disposition));
            QVERIFY(r.runSleep());
        }
        QCOMPARE(r.delays.size(), ms.size());
        for (int i = 0; i < ms.size(); ++i)
            QCOMPARE(int(r.delays[i].count()), ms[i]);
        // Five answers leave six attempts, because the sixth has been sent by the last runSleep
        // and still waits for its answer.
        QCOMPARE(r.q.items().first().attempts(), ms.size() + 1);
        // A retry answer leaves it open whether the mutation took effect, while a wait answer does
        // not set the flag.
        QCOMPARE(r.q.items().first().outcomeUnknown(), D(disposition) == D::retry);
    }

    void countersAdvanceOnlyOnTheirOwnAnswers()
    {
        Rig r;
        r.q.enqueue(r.item("a"));
        r.runSleep();
        // Retry and wait each keep their own position: 500 and 1000 are the two first steps, 1000
        // and 2000 the two second ones. One shared counter would give 2000 for the second answer
        // already.
        for (D d : {D::retry, D::wait, D::retry, D::wait}) {
            r.answer(d);
            r.runSleep();
        }
        QCOMPARE(r.delays, (QList<Queue::Duration>{500ms, 1000ms, 1000ms, 2000ms}));
    }

    void expiryAtExactlyTheBound_data()
    {
        QTest::addColumn<int>("bound");
        QTest::addColumn<bool>("expired");
        // The two delays add up to 500 + 1000 = 1500 ms, so a bound of 1500 is reached and counts
        // as expired, while 1501 leaves one more attempt.
        QTest::newRow("window reached") << 1500 << true;
        QTest::newRow("window not reached") << 1501 << false;
    }
    void expiryAtExactlyTheBound()
    {
        QFETCH(int, bound);
        QFETCH(bool, expired);
        Rig r;
        r.q.retryBound = Queue::Duration(bound);
        QList<Queue::Item> gone;
        r.q.expire = [&gone](QList<Queue::Item> items) { gone = items; };
        r.q.enqueue(r.item("a"));
        // This item is never sent, yet it expires together with the first one, hence the 2 in
        // gone.
        r.q.enqueue(r.item("b"));
        r.runSleep();
        r.answer(D::retry); // 0.5 s
        r.runSleep();
        r.answer(D::retry); // 1 s: the next check is 1.5 s after the first attempt
        r.runSleep();
        QCOMPARE(gone.size(), expired ? 2 : 0);
        QCOMPARE(r.q.isEmpty(), expired);
        QCOMPARE(r.sent.size(), expired ? 0 : 1);
    }

    void defaultWindowIs120Seconds()
    {
        Rig r;
        QCOMPARE(r.q.retryBound, Queue::Duration(120000));
        // A single step repeats for each retry, so two answers bring the clock to exactly 120 s
        // after the first attempt.
        r.q.backoff = {Queue::Duration(60000)};
        bool expired = false;
        r.q.expire = [&expired](QList<Queue::Item>) { expired = true; };
        r.q.enqueue(r.item("a"));
        r.runSleep();
        r.answer(D::retry);
        r.runSleep(); // 60 s
        QVERIFY(!expired);
        r.answer(D::retry);
        r.runSleep(); // 120 s
        QVERIFY(expired);
    }

    void replacementTakesThePlaceOfThePendingOne()
    {
        Rig r;
        r.q.replacesPending = [](const QString &m) { return m.startsWith("filter"); };
        // No sleep is run before the queue is resumed, so filter1 is still unattempted when
        // filter2 arrives, which is what lets it be replaced.
        r.q.setPaused(true);
        const auto first = r.item("filter1");
        r.q.enqueue(first);
        r.q.enqueue(r.item("edit"));
        r.q.enqueue(r.item("filter2"));
        QCOMPARE(r.q.count(), 2);
        QCOMPARE(r.q.items().first().mutation, QStringLiteral("filter2"));
        // The new mutation keeps the old id and position, so an id handed out earlier still finds
        // the entry.
        QCOMPARE(r.q.items().first().id(), first.id());
        // Once attempted, a replacing item is appended instead.
        r.q.setPaused(false);
        r.runSleep();
        r.q.enqueue(r.item("filter3"));
        QCOMPARE(r.q.count(), 3);
        // The entry under this id is now in flight, and remove refuses it by returning false.
        QVERIFY(!r.q.remove(first.id()));
    }

    void lateResultAfterResetIsDropped()
    {
        Rig r;
        const auto a = r.item("a");
        r.q.enqueue(a);
        r.runSleep();
        QVERIFY(r.q.isInFlight(a.id()));
        const QList<Queue::Item> back = r.q.reset();
        QCOMPARE(back.size(), 1);
        QVERIFY(back.first().outcomeUnknown());
        QCOMPARE(back.first().attempts(), 1);
        // With b queued before the late answer, a result applied to whatever is at the front would
        // wrongly remove b.
        r.q.enqueue(r.item("b"));
        r.answer(D::done); // a's late answer
        QCOMPARE(r.q.count(), 1);
        QCOMPARE(r.q.items().first().mutation, QStringLiteral("b"));
        // A settled in-flight item comes back without the flag.
        r.runSleep();
        // By now b is in flight; naming its id in the call marks it as settled, so its outcome
        // counts as known.
        const auto settled = r.q.reset(r.q.inFlightID());
        QVERIFY(!settled.first().outcomeUnknown());
    }

    void emptyBackoffMeansNoDelay()
    {
        Rig r;
        r.q.backoff = {};
        r.q.enqueue(r.item("a"));
        r.runSleep();
        r.answer(D::retry);
        // The retry still goes through the sleep hook, with a delay of zero, and is not sent from
        // inside the answer callback.
        QCOMPARE(r.sleeps.size(), 1);
        QCOMPARE(r.sleeps.first().delay.count(), 0);
    }

    void ackRule_data()
    {
        QTest::addColumn<QList<int>>("accepted"); // entry positions the predicate accepts
        QTest::addColumn<int>("count");           // -1: none
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("count 2") << QList<int>{0, 2} << 2 << QList<int>{0};
        QTest::newRow("count 0") << QList<int>{0, 1, 2} << 0 << QList<int>{};
        // Without a count the sequence 10 decides: 5 is covered, 12 lies beyond it, and the entry
        // without a number is not acknowledged although the predicate accepts it.
        QTest::newRow("by sequence") << QList<int>{0, 1, 2} << -1 << QList<int>{0};
    }
    void ackRule()
    {
        QFETCH(QList<int>, accepted);
        QFETCH(int, count);
        QFETCH(QList<int>, expected);
        const QList<int> entries{0, 1, 2};
        const QList<std::optional<qint64>> seq{5, std::nullopt, 12};
        const auto got = MutationAckRules::acknowledgedIndices<int>(
            entries, count < 0 ? std::nullopt : std::optional<qsizetype>(count), 10,
            [&](const int &e) { return accepted.contains(e); }, [&](const int &e) { return seq[e]; });
        QCOMPARE(QList<int>(got.cbegin(), got.cend()), expected);
        // A count larger than the list, here 3 against no entries, must give an empty result and
        // not reach past the end.
        QVERIFY(MutationAckRules::acknowledgedIndices<int>(
                    {}, 3, 10, [](const int &) { return true; }, [](const int &) { return std::optional<qint64>(); })
                    .isEmpty());
    }
};

// This main creates a QCoreApplication without any GUI. The moc include after it is needed because
// the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestMutationQueue)
#include "tst_mutationqueue.moc"
