// The library's watch over a real folder tree: a folder on the way to the
// library going and coming back is told of, up to the home folder or, outside
// it, the mount point, and once back the library is watched where its path
// leads now.
#include "LibraryFileWatcher.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

bool writeFile(const QString &path, const QByteArray &bytes = {})
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Append) && file.write(bytes) == bytes.size();
}

} // namespace

class TestLibraryFileWatcher : public QObject
{
    Q_OBJECT

    QByteArray m_home = qgetenv("HOME");

private slots:
    void cleanup() { qputenv("HOME", m_home); }

    void followsTheWayToTheLibrary_data()
    {
        QTest::addColumn<bool>("inHome");
        // The folder that goes, from the top of the tree.
        QTest::addColumn<QString>("away");
        // Removed and made anew rather than renamed away and back.
        QTest::addColumn<bool>("removed");
        QTest::newRow("two levels up") << true << QStringLiteral("Library/Pioneer") << false;
        QTest::newRow("three levels up") << true << QStringLiteral("Library") << false;
        QTest::newRow("three levels up, outside home") << false << QStringLiteral("Library") << false;
        QTest::newRow("three levels up, removed") << true << QStringLiteral("Library") << true;
    }

    void followsTheWayToTheLibrary()
    {
        QFETCH(bool, inHome);
        QFETCH(QString, away);
        QFETCH(bool, removed);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString home = dir.filePath(QStringLiteral("home"));
        QVERIFY(QDir().mkpath(home));
        qputenv("HOME", QFile::encodeName(home));
        const QString top = inHome ? home : dir.filePath(QStringLiteral("volume"));
        const QString db = top + QStringLiteral("/Library/Pioneer/rekordbox/master.db");
        QVERIFY(writeFile(db));
        LibraryFileWatcher watcher;
        watcher.setBatchDelay(std::chrono::milliseconds(10));
        QSignalSpy changed(&watcher, &LibraryFileWatcher::changed);
        watcher.setDatabasePath(db);

        const QString folder = top + u'/' + away;
        if (removed)
            QVERIFY(QDir(folder).removeRecursively());
        else
            QVERIFY(QFile::rename(folder, folder + QStringLiteral(".away")));
        QVERIFY(changed.wait());

        if (removed)
            QVERIFY(writeFile(db));
        else
            QVERIFY(QFile::rename(folder + QStringLiteral(".away"), folder));
        QVERIFY(changed.wait());

        // Watched where it is now: a -wal made beside it, and a write to it.
        QVERIFY(writeFile(db + QStringLiteral("-wal")));
        QVERIFY(changed.wait());
        QVERIFY(writeFile(db, "page"));
        QVERIFY(changed.wait());
    }
};

QTEST_GUILESS_MAIN(TestLibraryFileWatcher)
#include "tst_libraryfilewatcher.moc"
