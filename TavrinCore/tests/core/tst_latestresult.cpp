/*
 * Checks that LatestResult hands over the answer of the newest job or followed future, on the
 * thread that asked, and drops answers that were superseded, cancelled or left without a holder.
 * Gate keeps a job blocked on the worker pool, so a test can change the holder's state while the
 * job runs. To prove that nothing arrives, a test opens the gate, calls settle() and then looks at
 * its captured variables.
 */
#include "LatestResult.h"
#include "ThreadPools.h"

#include <QCoreApplication>
#include <QFile>
#include <QPromise>
#include <QSemaphore>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <memory>

namespace {

// Lets every job that ended hand its answer over (or not).
void settle()
{
    // Jobs must end before the events are sent: an answer posted by a worker after that point
    // would be missed, and a wrong delivery would go unseen.
    ThreadPools::shared(ThreadPools::Kind::work).waitForDone();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// Holds jobs on the worker until the test lets them go, or ends.
struct Gate {
    // Shared with the waiting jobs, so a job that outlives the Gate still has a semaphore to wait
    // on.
    std::shared_ptr<QSemaphore> open = std::make_shared<QSemaphore>();
    // Frees up to 16 waiting jobs, so a check that fails early does not leave a worker blocked.
    ~Gate() { open->release(16); }
    [[nodiscard]] auto waiter() const
    {
        return [open = open] { open->acquire(); };
    }
};

QByteArray currentThreadName()
{
    // Linux keeps the calling thread's name here, with a line break that trimmed() takes off.
    QFile comm(QStringLiteral("/proc/thread-self/comm"));
    return comm.open(QIODevice::ReadOnly) ? comm.readAll().trimmed() : QByteArray();
}

} // namespace

class TestLatestResult : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A held job and the one that supersedes it run side by side, even on one core.
        QThreadPool &pool = ThreadPools::shared(ThreadPools::Kind::work);
        pool.setMaxThreadCount(std::max(2, pool.maxThreadCount()));
    }

    void latestWinsAndSupersededIsDropped()
    {
        LatestResult<int> latest;
        Gate gate;
        QList<int> answers;
        // The first job is still working when the second supersedes it.
        latest.run(
            [wait = gate.waiter()] {
                wait();
                return 1;
            },
            [&answers](int value) { answers << value; });
        latest.run([] { return 2; }, [&answers](int value) { answers << value; });
        QTRY_COMPARE(answers, QList<int>{2});
        QVERIFY(!latest.isRunning());
        // The first job ends only now; its 1 must not join the 2 already there.
        gate.open->release();
        settle();
        QCOMPARE(answers, QList<int>{2});
    }

    void cancelDropsTheAnswer()
    {
        LatestResult<int> latest;
        Gate gate;
        bool answered = false;
        latest.run(
            [wait = gate.waiter()] {
                wait();
                return 1;
            },
            [&answered](int) { answered = true; });
        QVERIFY(latest.isRunning());
        latest.cancel();
        // Not running from the holder's view, though the job still waits at the gate.
        QVERIFY(!latest.isRunning());
        gate.open->release();
        settle();
        QVERIFY(!answered);
    }

    void holderGoneMidRunGetsNothing()
    {
        auto latest = std::make_unique<LatestResult<QString>>();
        auto started = std::make_shared<QSemaphore>();
        Gate gate;
        bool answered = false;
        latest->run(
            [started, wait = gate.waiter()] {
                started->release();
                wait();
                return QStringLiteral("late");
            },
            [&answered](const QString &) { answered = true; });
        // Waits until the job is truly on the worker; otherwise the reset could come before it
        // began.
        started->acquire();
        latest.reset();
        gate.open->release();
        settle();
        QVERIFY(!answered);
    }

    void answerComesOnTheCallingThread()
    {
        LatestResult<QByteArray> latest;
        QThread *answeredOn = nullptr;
        QByteArray workedOn;
        latest.run([] { return currentThreadName(); },
                   [&](const QByteArray &name) {
                       answeredOn = QThread::currentThread();
                       workedOn = name;
                   });
        QTRY_VERIFY(answeredOn);
        QCOMPARE(answeredOn, QCoreApplication::instance()->thread());
        // The work ran on the named worker pool, not on the main thread.
        QCOMPARE(workedOn, QByteArray("tv-work"));
    }

    void answerMayStartTheNextJob()
    {
        LatestResult<int> latest;
        QList<int> answers;
        // Named, so that the lambda can pass itself on: 1 starts a job giving 2, that one gives 3,
        // and 3 starts none.
        std::function<void(int)> done = [&](int value) {
            answers << value;
            if (value < 3)
                latest.run([value] { return value + 1; }, done);
        };
        latest.run([] { return 1; }, done);
        QTRY_COMPARE(answers, (QList<int>{1, 2, 3}));
    }

    void followedFutureThatEndedAnswersAtOnce()
    {
        LatestResult<int> latest;
        int answer = 0;
        latest.follow(QtFuture::makeReadyFuture(7), [&answer](int value) { answer = value; });
        // No event loop has run since follow(), so the answer came within that call.
        QCOMPARE(answer, 7);
        QVERIFY(!latest.isRunning());
    }

    void followedFutureCancelledAnswersNothing()
    {
        LatestResult<int> latest;
        bool answered = false;
        QFuture<int> future;
        {
            QPromise<int> promise;
            future = promise.future();
            promise.start();
            latest.follow(future, [&answered](int) { answered = true; });
        } // a promise dropped unfulfilled ends cancelled
        QTRY_VERIFY(future.isCanceled());
        settle();
        QVERIFY(!answered);
        QVERIFY(!latest.isRunning());
    }
};

QTEST_GUILESS_MAIN(TestLatestResult)
#include "tst_latestresult.moc"
