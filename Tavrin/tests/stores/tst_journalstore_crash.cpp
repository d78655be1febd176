// A child process (this binary, started again with TAVRIN_JOURNAL_APPENDER
// set) appends, rewrites, freezes and commits in a loop and is killed with
// SIGKILL at random moments. After each kill a fresh load must hold every
// entry whose append had returned, exactly once, and no torn line.

#include "JournalStore.h"
#include "tst_journalstore_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

using namespace journaltest;

namespace {

constexpr int ackFd = 3;

void report(const QByteArray &message)
{
    const QByteArray line = message + '\n';
    ssize_t n;
    do
        n = ::write(ackFd, line.constData(), size_t(line.size()));
    while (n < 0 && errno == EINTR);
}

// The child: works on the folder until it is killed. Messages on the pipe:
// "S" loaded, "A <n>" entry n acknowledged, "R" a rewrite starts, "F" a
// freeze starts, "C" a commit or merge-back starts.
int runAppender(const QString &folder, int first, quint32 seed)
{
    QRandomGenerator random(seed);
    JournalStore store(folder);
    store.load();
    report("S");
    int next = first;
    auto acknowledge = [](int n) { report("A " + QByteArray::number(n)); };
    for (;;) {
        const int pick = random.bounded(20);
        if (pick < 13 || store.entries().isEmpty()) {
            if (store.append(entry(next)))
                acknowledge(next);
            ++next;
        } else if (pick < 17) {
            JournalEntry changed = store.entries().at(random.bounded(int(store.entries().size())));
            if (store.frozenEntryIDs().contains(changed.id))
                continue;
            changed.value = QStringLiteral("changed %1").arg(next);
            TagJournalMutation mutation;
            mutation.rewrites = {changed};
            mutation.batch = {entry(next)};
            report("R");
            if (store.apply(mutation))
                acknowledge(next);
            ++next;
        } else {
            report("F");
            const auto frozen = store.freeze();
            if (!frozen)
                continue;
            if (store.append(entry(next)))
                acknowledge(next);
            ++next;
            report("C");
            if (random.bounded(2) == 0)
                store.commit(*frozen);
            else
                store.recoverAfterFailedApply(*frozen);
        }
    }
}

struct Child {
    pid_t pid = -1;
    int pipe = -1;
    QByteArray buffer;
    QList<int> acknowledged;
    QByteArray markers;
    bool closed = false;

    // Reads what arrived within `timeoutMs`; true when something came.
    bool pump(int timeoutMs)
    {
        pollfd p{pipe, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0)
            return false;
        char chunk[4096];
        const ssize_t n = ::read(pipe, chunk, sizeof chunk);
        if (n <= 0) {
            closed = true;
            return false;
        }
        buffer.append(chunk, n);
        qsizetype end;
        while ((end = buffer.indexOf('\n')) >= 0) {
            const QByteArray message = buffer.left(end);
            buffer.remove(0, end + 1);
            if (message.startsWith("A "))
                acknowledged.append(message.mid(2).toInt());
            else
                markers.append(message);
        }
        return true;
    }

    // Waits until the marker arrives; false after the deadline.
    bool waitFor(char marker, int timeoutMs)
    {
        QElapsedTimer timer;
        timer.start();
        while (!markers.contains(marker)) {
            const int left = timeoutMs - int(timer.elapsed());
            if (left <= 0 || closed)
                return false;
            pump(left);
        }
        return true;
    }

    // Keeps reading the pipe for `ms` milliseconds.
    void listen(int ms)
    {
        QElapsedTimer timer;
        timer.start();
        while (!closed && timer.elapsed() < ms)
            pump(int(ms - timer.elapsed()));
    }

    void killAndDrain()
    {
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        while (!closed)
            pump(1000);
        ::close(pipe);
    }
};

Child spawn(const QString &folder, int first, quint32 seed)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], ackFd);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);

    QList<QByteArray> env;
    for (char **e = environ; *e; ++e)
        env.append(*e);
    env.append("TAVRIN_JOURNAL_APPENDER=" + QFile::encodeName(folder));
    env.append("TAVRIN_JOURNAL_FIRST=" + QByteArray::number(first));
    env.append("TAVRIN_JOURNAL_SEED=" + QByteArray::number(seed));
    QList<char *> envp;
    for (QByteArray &e : env)
        envp.append(e.data());
    envp.append(nullptr);
    QByteArray program = QFile::encodeName(QCoreApplication::applicationFilePath());
    char *argv[] = {program.data(), nullptr};

    Child child;
    const int spawned = ::posix_spawn(&child.pid, program.constData(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (spawned != 0) {
        ::close(fds[0]);
        child.pid = -1;
        return child;
    }
    child.pipe = fds[0];
    return child;
}

} // namespace

class TestJournalCrash : public QObject
{
    Q_OBJECT

private slots:
    void killedAppenderLosesNothing()
    {
        constexpr int kills = 200;
        // A guard against a hang, under the run's own limit; about 15 s on an
        // idle machine, several times that beside other work.
        constexpr qint64 budgetMs = 240000;
        const quint32 seed = QRandomGenerator::global()->generate();
        qInfo("seed %u", seed);
        QRandomGenerator random(seed);
        QElapsedTimer timer;
        timer.start();

        std::unique_ptr<QTemporaryDir> temp;
        QList<int> acknowledged; // of the current folder
        int first = 0;
        int total = 0;
        int byMode[4] = {};
        int fragments = 0;
        for (int round = 0; round < kills; ++round) {
            QVERIFY2(timer.elapsed() < budgetMs, qPrintable(QStringLiteral("only %1 kills in time").arg(round)));
            if (round % 25 == 0) {
                temp = std::make_unique<QTemporaryDir>();
                acknowledged.clear();
            }
            first += 100000;
            Child child = spawn(temp->path(), first, random.generate());
            QVERIFY(child.pid > 0);
            QVERIFY(child.waitFor('S', 30000));

            // Kill at a random moment, or right around a rewrite, a freeze
            // or a commit.
            const int mode = random.bounded(10) < 4 ? 0 : 1 + random.bounded(3);
            if (mode == 0) {
                child.listen(random.bounded(20));
            } else {
                const char marker = "RFC"[mode - 1];
                child.markers.clear();
                QVERIFY(child.waitFor(marker, 30000));
                child.listen(random.bounded(7)); // a step takes a few flushes: before, inside or after it
            }
            ++byMode[mode];
            child.killAndDrain();
            acknowledged.append(child.acknowledged);
            total += int(child.acknowledged.size());

            // A kill can cut an append that never returned (the kernel copies
            // page by page and stops at a fatal signal). Its fragment stays as
            // an unreadable line of its own, never merged with an entry; any
            // other unreadable line is damage.
            const QList<QUuid> found = allIDs(temp->path());
            JournalStore fresh(temp->path());
            fresh.load();
            for (const JournalStore::Line &line : fresh.lines()) {
                if (line.entry)
                    continue;
                QVERIFY2(line.raw.startsWith(QLatin1Char('{')) && !line.raw.endsWith(QLatin1Char('}')),
                         qPrintable(QStringLiteral("damaged line in round %1: %2").arg(round).arg(line.raw)));
                ++fragments;
            }
            QVERIFY2(fragments <= round % 25 + 1, "more fragments than kills");
            fragments = 0;
            QHash<QUuid, int> seen;
            for (const QUuid &id : found)
                QVERIFY2(++seen[id] == 1, qPrintable(QStringLiteral("an entry twice in round %1").arg(round)));
            for (int n : std::as_const(acknowledged)) {
                QVERIFY2(seen.contains(uuid(n)),
                         qPrintable(QStringLiteral("entry %1 lost in round %2").arg(n).arg(round)));
            }
        }
        qInfo("%d kills (random %d, rewrite %d, freeze %d, commit %d), %d acknowledged entries, %lld ms", kills,
              byMode[0], byMode[1], byMode[2], byMode[3], total, timer.elapsed());
        QVERIFY(total > kills);
    }
};

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet("TAVRIN_JOURNAL_APPENDER")) {
        return runAppender(qEnvironmentVariable("TAVRIN_JOURNAL_APPENDER"),
                           qEnvironmentVariableIntValue("TAVRIN_JOURNAL_FIRST"),
                           quint32(qEnvironmentVariable("TAVRIN_JOURNAL_SEED").toUInt()));
    }
    QCoreApplication app(argc, argv);
    TestJournalCrash test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_journalstore_crash.moc"
