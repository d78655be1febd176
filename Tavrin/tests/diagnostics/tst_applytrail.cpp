/*
 * Checks the summary of past applies that ApplyTrail reads from disk: recent journals, the newest
 * one with its entry count, and the newest backup folder, plus the modification time of the
 * database. Each test builds real files in a temporary folder and sets their times explicitly,
 * because the results depend on modification times and names. A fixed "now" is passed to scan(),
 * so the 30-day window does not depend on the day the tests run.
 */
#include "ApplyTrail.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

const QDateTime now = QDateTime(QDate(2024, 5, 31), QTime(12, 0), Qt::UTC);

// A failed QVERIFY returns from this helper only; the test is marked as failed but its own body
// carries on.
void touch(const QString &path, const QDateTime &modified, const QByteArray &content = {})
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    QVERIFY(file.flush()); // a later flush would move the time again
    QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
}

// Sets the time of a folder by path, as QFile cannot open one. UTIME_OMIT leaves the access time
// alone, and the modification time has whole seconds. Call it after filling the folder, since
// adding an entry moves the time again.
void setFolderTime(const QString &path, const QDateTime &modified)
{
    const timespec times[2] = {{0, UTIME_OMIT}, {modified.toSecsSinceEpoch(), 0}};
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

} // namespace

class TestApplyTrail : public QObject
{
    Q_OBJECT

private slots:
    void newestBackupDate()
    {
        QTemporaryDir dir;
        QCOMPARE(ApplyTrail::newestBackupDate(dir.filePath(QStringLiteral("missing"))), std::nullopt);
        touch(dir.filePath(QStringLiteral("2030-01-01T00-00-00")), now); // a file, not a backup
        QCOMPARE(ApplyTrail::newestBackupDate(dir.path()), std::nullopt);

        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("2024-05-01T21-07-33")));
        // The folder's own time is 31 May, yet the expected date is 1 May 21:07:33: a name that is
        // a timestamp wins over the file time and is read in the local time zone.
        setFolderTime(dir.filePath(QStringLiteral("2024-05-01T21-07-33")), now);
        const QDateTime named(QDate(2024, 5, 1), QTime(21, 7, 33), QTimeZone::systemTimeZone());
        QCOMPARE(ApplyTrail::newestBackupDate(dir.path()), named);

        // This name is no timestamp, so the modification time counts. At three days after the
        // first backup it becomes the newest.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("old")));
        setFolderTime(dir.filePath(QStringLiteral("old")), named.addDays(3));
        QCOMPARE(ApplyTrail::newestBackupDate(dir.path()), named.addDays(3));
    }

    void entryCount_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("three with final newline") << QByteArray("a\nb\nc\n") << qint64(3);
        QTest::newRow("three without") << QByteArray("a\nb\nc") << qint64(3);
        QTest::newRow("empty") << QByteArray() << qint64(0);
        QTest::newRow("lone newline") << QByteArray("\n") << qint64(1);
        // The count is the number of newlines, plus one if text follows the last of them: 3 + 1 =
        // 4 here, and 1 for a lone newline.
        QTest::newRow("blank lines count") << QByteArray("a\n\n\nb") << qint64(4);
    }

    void entryCount()
    {
        QFETCH(QByteArray, content);
        QFETCH(qint64, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("applied-x.jsonl"));
        touch(path, now, content);
        QCOMPARE(ApplyTrail::entryCount(path), std::optional<qint64>(expected));
    }

    void scan()
    {
        QTemporaryDir dir;
        QCOMPARE(ApplyTrail::scan(dir.path(), dir.filePath(QStringLiteral("backups")), now), ApplyTrail{});

        // 2592000 s is 30 days, which puts the cut-off at 1 May 12:00 UTC.
        const QDateTime cutoff = now.addSecs(-2592000);
        touch(dir.filePath(QStringLiteral("applied-2024-05-01T21-07-33.jsonl")), cutoff, "1\n2\n");
        touch(dir.filePath(QStringLiteral("applied-recovered-2024-05-02T21-07-33.jsonl")), now.addSecs(-60), "1\n2\n3");
        // This file and the next two have the wrong prefix, suffix or letter case. Their time is
        // "now", so accepting any of them would also change the newest journal.
        touch(dir.filePath(QStringLiteral("discarded-2024-05-01T21-07-33.jsonl")), now, "1\n");
        touch(dir.filePath(QStringLiteral("applied-2024-05-01.json")), now, "1\n");
        touch(dir.filePath(QStringLiteral("Applied-x.jsonl")), now, "1\n");
        // One second before the cut-off, so it drops out of the count.
        touch(dir.filePath(QStringLiteral("applied-old.jsonl")), cutoff.addSecs(-1), "1\n");

        const ApplyTrail trail = ApplyTrail::scan(dir.path(), dir.filePath(QStringLiteral("backups")), now);
        QCOMPARE(trail.appliedJournalsLast30Days, 2); // the one exactly at the cut-off counts
        QCOMPARE(trail.newestAppliedJournal, std::optional(now.addSecs(-60)));
        // "1\n2\n3" in the recovered journal: two newlines and an unfinished last line.
        QCOMPARE(trail.newestAppliedEntries, std::optional<qint64>(3));
        QCOMPARE(trail.newestBackup, std::nullopt);
    }

    void oversizedArchiveKeepsItsDate()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("applied-big.jsonl"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.resize(ApplyTrail::maxCountedBytes + 1)); // sparse: costs no disk
        // Set after the resize, which would otherwise move the time. At 40 days the file is
        // outside the window but is still the newest journal.
        QVERIFY(file.setFileTime(now.addDays(-40), QFileDevice::FileModificationTime));
        file.close();
        const ApplyTrail trail = ApplyTrail::scan(dir.path(), dir.filePath(QStringLiteral("backups")), now);
        QCOMPARE(trail.appliedJournalsLast30Days, 0);
        QCOMPARE(trail.newestAppliedJournal, std::optional(now.addDays(-40)));
        // One byte over the limit means the entries are not counted; the result is nullopt, not 0.
        QCOMPARE(trail.newestAppliedEntries, std::nullopt);
    }

    void databaseModified()
    {
        QTemporaryDir dir;
        const QString db = dir.filePath(QStringLiteral("master.db"));
        QCOMPARE(databaseModifiedAt(QString()), std::nullopt);
        QCOMPARE(databaseModifiedAt(db), std::nullopt);
        // The -wal file alone is enough to give a date, even with no database file beside it.
        touch(db + QStringLiteral("-wal"), now);
        QCOMPARE(databaseModifiedAt(db), std::optional(now));
        // Now the database is 30 s newer than its -wal file, and its time is the one returned.
        touch(db, now.addSecs(30));
        QCOMPARE(databaseModifiedAt(db), std::optional(now.addSecs(30)));
    }
};

QTEST_GUILESS_MAIN(TestApplyTrail)
#include "tst_applytrail.moc"
