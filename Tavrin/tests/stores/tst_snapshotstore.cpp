#include "Log.h"
#include "SnapshotStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

Track makeTrack(const QString &id, const QString &title)
{
    Track track;
    track.id = id;
    track.title = title;
    track.location = QStringLiteral("/music/") + id + QStringLiteral(".mp3");
    return track;
}

Snapshot makeSnapshot(const QList<Track> &tracks, const QString &generatedAt = QStringLiteral("2024-12-11T17:42:05Z"))
{
    Snapshot snapshot;
    snapshot.schemaVersion = Snapshot::currentSchemaVersion;
    snapshot.generatedAt = generatedAt;
    snapshot.dbPath = QStringLiteral("/db/master.db");
    snapshot.dbVersion = QStringLiteral("7");
    snapshot.tracks = tracks;
    return snapshot;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray json(const Snapshot &snapshot)
{
    return QJsonDocument(snapshot.toJson()).toJson(QJsonDocument::Compact);
}

// Runs load() and waits until the store has settled.
void loadAndWait(SnapshotStore &store)
{
    store.load();
    QTRY_VERIFY_WITH_TIMEOUT(!store.isLoading(), 10000);
}

QStringList logLines()
{
    QStringList lines;
    for (const auto &entry : Log::recentEntries())
        if (entry.category == QLatin1String("SnapshotStore"))
            lines.append(entry.message);
    return lines;
}

} // namespace

class TestSnapshotStore : public QObject
{
    Q_OBJECT

private slots:
    void init() { Log::clearRecent(); }

    void dataFolderIsPrivateAndRecreated()
    {
        const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        const QString folder = SnapshotStore::appSupportDirectory();
        QCOMPARE(folder, QDir(base).filePath("Tavrin"));
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(folder).constData(), &info), 0);
        QCOMPARE(info.st_mode & 0777, 0700u);
        QVERIFY(QDir(folder).removeRecursively());
        QCOMPARE(SnapshotStore::appSupportDirectory(), folder); // worked out anew
        QVERIFY(QFileInfo(folder).isDir());
    }

    void plainFileInPlaceOfTheFolder()
    {
        QTemporaryDir dir;
        qputenv("XDG_DATA_HOME", dir.path().toUtf8());
        writeFile(dir.filePath("Tavrin"), "not a folder");
        QCOMPARE(SnapshotStore::appSupportDirectory(), dir.filePath("Tavrin"));
        QVERIFY(QFileInfo(dir.filePath("Tavrin")).isFile());
        SnapshotStore store;
        QVERIFY(!SnapshotStore::snapshotFileExists());
        loadAndWait(store);
        QCOMPARE(store.loadState(), SnapshotStore::LoadState::notLoadedYet());
        qunsetenv("XDG_DATA_HOME");
    }

    void firstLaunchWithoutFile()
    {
        QTemporaryDir dir;
        SnapshotStore store(dir.filePath("snapshot.json"));
        QCOMPARE(store.loadState(), SnapshotStore::LoadState::idle());
        QSignalSpy finished(&store, &SnapshotStore::loadFinished);
        store.load();
        QCOMPARE(finished.size(), 1);
        QCOMPARE(store.loadState(), SnapshotStore::LoadState::notLoadedYet());
        QVERIFY(!store.isLoading());
        QVERIFY(!store.snapshot());
        QVERIFY(logLines().isEmpty());
    }

    void loadsAndIndexesTracks()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("snapshot.json");
        writeFile(path, json(makeSnapshot({makeTrack("1", "a"), makeTrack("2", "b"), makeTrack("1", "later")})));
        SnapshotStore store(path);
        QSignalSpy snapshotSpy(&store, &SnapshotStore::snapshotChanged);
        QSignalSpy stateSpy(&store, &SnapshotStore::loadStateChanged);
        loadAndWait(store);
        QCOMPARE(store.loadState(), SnapshotStore::LoadState::loaded());
        QCOMPARE(store.snapshot()->tracks.size(), 3);
        QCOMPARE(store.tracksByID().size(), 2);
        QCOMPARE(store.track("1")->title, QStringLiteral("later"));
        QCOMPARE(snapshotSpy.size(), 1);
        QCOMPARE(stateSpy.size(), 1);
        QCOMPARE(logLines(), QStringList{"Snapshot loaded: 3 tracks (generatedAt 2024-12-11T17:42:05Z)"});

        // An equal reload notifies nobody.
        loadAndWait(store);
        QCOMPARE(snapshotSpy.size(), 1);
        QCOMPARE(stateSpy.size(), 1);

        // The file goes away: the copy in memory stays loaded.
        QVERIFY(QFile::remove(path));
        loadAndWait(store);
        QCOMPARE(store.loadState(), SnapshotStore::LoadState::loaded());
        QCOMPARE(store.tracksByID().size(), 2);
    }

    void failures_data()
    {
        QTest::addColumn<bool>("directory");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("logPrefix");
        QTest::addColumn<QString>("names");
        QTest::newRow("not JSON") << false << QByteArray("{\"schemaVersion\": ")
                                  << int(SnapshotStore::Failure::Kind::damaged) << "Snapshot decode failed: "
                                  << "";
        QTest::newRow("missing key") << false << QByteArray("{}") << int(SnapshotStore::Failure::Kind::damaged)
                                     << "Snapshot decode failed: "
                                     << "schemaVersion";
        QTest::newRow("unreadable") << true << QByteArray() << int(SnapshotStore::Failure::Kind::unreadable)
                                    << "Snapshot load failed: "
                                    << "";
    }

    void failures()
    {
        QFETCH(bool, directory);
        QFETCH(QByteArray, content);
        QFETCH(int, kind);
        QFETCH(QString, logPrefix);
        QFETCH(QString, names);
        QTemporaryDir dir;
        const QString path = dir.filePath("snapshot.json");
        writeFile(path, json(makeSnapshot({makeTrack("7", "kept")})));
        SnapshotStore store(path);
        loadAndWait(store);
        QVERIFY(QFile::remove(path));
        if (directory)
            QVERIFY(QDir(dir.path()).mkdir("snapshot.json")); // exists, cannot be read as a file
        else
            writeFile(path, content);
        QSignalSpy snapshotSpy(&store, &SnapshotStore::snapshotChanged);
        loadAndWait(store);
        QCOMPARE(store.loadState().kind, SnapshotStore::LoadStateKind::failed);
        QCOMPARE(int(store.loadState().failure->kind), kind);
        QVERIFY(!store.failureText().isEmpty());
        QVERIFY(store.failureText().contains(names));
        QCOMPARE(store.track("7")->title, QStringLiteral("kept"));
        QCOMPARE(snapshotSpy.size(), 0);
        const QStringList lines = logLines();
        QVERIFY(lines.last().startsWith(logPrefix));
        QCOMPARE(lines.last(), logPrefix + store.failureText());
    }

    void damagedTextIsCut()
    {
        const QString description(5000, u'x');
        QCOMPARE(SnapshotStore::damagedText(description).size(), 1500);
        QCOMPARE(SnapshotStore::damagedText("short"), QStringLiteral("short"));
    }

    void loadDuringLoadRunsOnceMore()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("snapshot.json");
        writeFile(path, json(makeSnapshot({makeTrack("1", "old")})));
        SnapshotStore store(path);
        QSignalSpy finished(&store, &SnapshotStore::loadFinished);
        QSignalSpy loading(&store, &SnapshotStore::isLoadingChanged);
        store.load();
        QVERIFY(store.isLoading());
        // The bridge refreshes the copy while the first load runs.
        writeFile(path, json(makeSnapshot({makeTrack("1", "new")}, "2024-12-12T00:00:00Z")));
        store.load();
        store.load();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, 10000);
        QVERIFY(!store.isLoading());
        QCOMPARE(loading.size(), 2); // true once, false once
        QCOMPARE(store.track("1")->title, QStringLiteral("new"));
        QTest::qWait(0);
        QCOMPARE(finished.size(), 2);
    }

    void settledLoadIsThereAtOnceAndDeliveredOnce()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("snapshot.json");
        writeFile(path, json(makeSnapshot({makeTrack("1", "old")})));
        SnapshotStore store(path);
        QSignalSpy finished(&store, &SnapshotStore::loadFinished);
        QSignalSpy swapped(&store, &SnapshotStore::snapshotChanged);
        store.load();
        store.settleLoad();
        QVERIFY(!store.isLoading());
        QCOMPARE(store.track("1")->title, QStringLiteral("old"));
        QCOMPARE(finished.size(), 1);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCOMPARE(finished.size(), 1);
        QCOMPARE(swapped.size(), 1);

        // Later loads run as before.
        writeFile(path, json(makeSnapshot({makeTrack("1", "new")}, "2024-12-12T00:00:00Z")));
        loadAndWait(store);
        QCOMPARE(store.track("1")->title, QStringLiteral("new"));
        QCOMPARE(finished.size(), 2);
        store.settleLoad(); // nothing running: nothing happens
        QCOMPARE(finished.size(), 2);
    }

    void snapshotFileExistsIgnoresOverride()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath("snapshot.json"), "{}");
        SnapshotStore store(dir.filePath("snapshot.json"));
        QCOMPARE(store.fileURL(), dir.filePath("snapshot.json"));
        QVERIFY(!SnapshotStore::snapshotFileExists());
        writeFile(QDir(SnapshotStore::appSupportDirectory()).filePath("snapshot.json"), "{}");
        QVERIFY(SnapshotStore::snapshotFileExists());
        QCOMPARE(SnapshotStore().fileURL(), QDir(SnapshotStore::appSupportDirectory()).filePath("snapshot.json"));
    }
};

QTEST_GUILESS_MAIN(TestSnapshotStore)
#include "tst_snapshotstore.moc"
