#include "DoneStore.h"
#include "Log.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// A timer on a clock the test moves by hand.
class FakeTimer final : public DoneStore::Timer
{
public:
    struct Clock {
        qint64 now = 0;
        qint64 deadline = -1;
        std::function<void()> action;
        int started = 0;

        void advance(qint64 ms)
        {
            now += ms;
            if (deadline >= 0 && now >= deadline) {
                deadline = -1;
                std::exchange(action, {})();
            }
        }
    };

    explicit FakeTimer(Clock &clock) : m_clock(clock) {}

    void start(std::chrono::milliseconds delay, std::function<void()> action) override
    {
        m_clock.deadline = m_clock.now + delay.count();
        m_clock.action = std::move(action);
        ++m_clock.started;
    }
    void cancel() override
    {
        m_clock.deadline = -1;
        m_clock.action = {};
    }
    bool isActive() const override { return m_clock.deadline >= 0; }

private:
    Clock &m_clock;
};

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QStringList doneLog()
{
    QStringList lines;
    for (const auto &entry : Log::recentEntries())
        if (entry.category == QLatin1String("done"))
            lines.append(entry.message);
    return lines;
}

QSet<QString> finishedOnDisk(const QString &path)
{
    const auto state = DoneState::fromJsonText(readAll(path));
    if (!state)
        return {};
    const auto keys = state->done.keys();
    return {keys.begin(), keys.end()};
}

} // namespace

class TestDoneStore : public QObject
{
    Q_OBJECT

private slots:
    void init() { Log::clearRecent(); }

    void firstLaunchWritesEmptyRecord()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath("nested/data");
        FakeTimer::Clock clock;
        DoneStore store(folder, std::make_unique<FakeTimer>(clock));
        store.save();
        store.scheduleSave();
        QVERIFY(!QFile::exists(store.filePath())); // nothing before load
        QCOMPARE(clock.started, 0);
        store.load();
        const QJsonObject written = QJsonDocument::fromJson(readAll(store.filePath())).object();
        QCOMPARE(written.value("version").toInt(), 1);
        QVERIFY(written.value("done").toObject().isEmpty());
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(store.filePath()).constData(), &info), 0);
        QCOMPARE(info.st_mode & 0777, 0600u);
        QVERIFY(store.filePath().startsWith(folder));
    }

    void debouncesRapidChanges()
    {
        QTemporaryDir dir;
        FakeTimer::Clock clock;
        DoneStore store(dir.path(), std::make_unique<FakeTimer>(clock));
        store.load();
        const QString path = store.filePath();
        QSet<QString> finished;
        for (int i = 1; i <= 5; ++i) {
            finished.insert(QString::number(i));
            store.state().setFinished(finished, "swiped");
            store.scheduleSave();
            clock.advance(100);
            QVERIFY(finishedOnDisk(path).isEmpty());
        }
        clock.advance(499); // 599 ms after the fifth call
        QVERIFY(finishedOnDisk(path).isEmpty());
        clock.advance(1);
        QCOMPARE(finishedOnDisk(path), finished);
        QVERIFY(!store.hasPendingSave());
    }

    void saveCancelsPendingSave()
    {
        QTemporaryDir dir;
        FakeTimer::Clock clock;
        DoneStore store(dir.path(), std::make_unique<FakeTimer>(clock));
        store.load();
        store.state().setFinished({"9"}, "x");
        store.scheduleSave();
        store.save();
        QCOMPARE(finishedOnDisk(store.filePath()), QSet<QString>{"9"});
        QVERIFY(!store.hasPendingSave());
        QVERIFY(QFile::remove(store.filePath()));
        clock.advance(1000); // the cancelled task writes nothing
        QVERIFY(!QFile::exists(store.filePath()));
    }

    void restoresAndKeepsValues()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath("done.json"), R"({"version":1,"done":{"a":"x","c":"y"},"other":true})");
        DoneStore store(dir.path());
        store.load();
        store.state().setFinished({"a", "b"}, "z");
        store.save();
        const auto reread = DoneState::fromJsonText(readAll(store.filePath()));
        QVERIFY(reread);
        QCOMPARE(reread->done, (QHash<QString, QString>{{"a", "x"}, {"b", "z"}}));
    }

    void damagedFileStartsEmpty()
    {
        QTemporaryDir dir;
        const QByteArray damaged = "[1, 2";
        writeFile(dir.filePath("done.json"), damaged);
        FakeTimer::Clock clock;
        DoneStore store(dir.path(), std::make_unique<FakeTimer>(clock));
        store.load();
        QVERIFY(store.state().done.isEmpty());
        QCOMPARE(readAll(store.filePath()), damaged);
        QCOMPARE(doneLog().size(), 1);
        QVERIFY(doneLog().first().startsWith("DONE_LOAD damaged, starting empty: "));
        store.state().setFinished({"1"}, "x");
        store.scheduleSave();
        clock.advance(600);
        QCOMPARE(finishedOnDisk(store.filePath()), QSet<QString>{"1"});
    }

    void unreadableFileIsNeverReplaced()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("done.json")); // exists, cannot be read
        FakeTimer::Clock clock;
        DoneStore store(dir.path(), std::make_unique<FakeTimer>(clock));
        store.load();
        QVERIFY(store.state().done.isEmpty());
        store.state().setFinished({"1"}, "x");
        store.scheduleSave();
        clock.advance(600);
        store.save();
        QVERIFY(QFileInfo(store.filePath()).isDir());
        QCOMPARE(doneLog().size(), 1);
        QVERIFY(doneLog().first().startsWith("DONE_LOAD unreadable"));
        QCOMPARE(store.state().done.size(), 1); // kept in memory
    }

    void failedSaveKeepsFormerFile()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath("blocker"), "a file where the folder should be");
        DoneStore store(dir.filePath("blocker/sub"));
        store.load();
        QVERIFY(doneLog().last().startsWith("DONE_SAVE failed: "));
        QCOMPARE(readAll(dir.filePath("blocker")), QByteArray("a file where the folder should be"));
    }

    void storeGoneBeforeTheDelay()
    {
        QTemporaryDir dir;
        FakeTimer::Clock clock;
        auto store = std::make_unique<DoneStore>(dir.path(), std::make_unique<FakeTimer>(clock));
        store->load();
        store->state().setFinished({"1"}, "x");
        store->scheduleSave();
        const QString path = store->filePath();
        store.reset();
        clock.advance(600);
        QVERIFY(finishedOnDisk(path).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestDoneStore)
#include "tst_donestore.moc"
