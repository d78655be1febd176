// A damaged page in any table a snapshot reads: the same refusal naming it at
// every run, never a crash, and nothing left beside the output.
#include "FlipByte.h"
#include "LibraryDatabase.h"
#include "QuarnelRun.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace quarnel;

namespace {

constexpr int kPageSize = 4096;

// A middle one of the table's leaf pages, found the way the bridge reads the
// library (so through the decryption of an encrypted one).
qint64 leafPage(const QString &db, const QString &table)
{
    auto library = LibraryDatabase::openReadOnly(db);
    if (!library)
        return -1;
    Statement st(library->handle(), "SELECT pageno FROM dbstat WHERE name = ?1 AND pagetype = 'leaf'");
    const QByteArray name = table.toUtf8();
    sqlite3_bind_text(st.get(), 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    QList<qint64> pages;
    while (st.ok() && st.step() == SQLITE_ROW)
        pages << st.int64(0);
    return pages.isEmpty() ? -1 : pages.at(pages.size() / 2);
}

} // namespace

class TestQuarnelRefusals : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void damagedPageRefusesEverySnapshot_data();
    void damagedPageRefusesEverySnapshot();

private:
    QTemporaryDir m_homes;
};

void TestQuarnelRefusals::initTestCase()
{
    // Libraries with several pages per table: the readers of one snapshot run
    // at once, and one meets the damage while the others still read.
    for (const QString &kind : {QStringLiteral("plain"), QStringLiteral("encrypted")}) {
        QStringList arguments{"--home", m_homes.filePath(kind), "--tracks", "60", "--no-audio"};
        if (kind == QLatin1String("encrypted"))
            arguments << "--encrypted";
        QProcess demo;
        demo.start(QStringLiteral(TAVRIN_BIN_DIR "/demo-library"), arguments);
        QVERIFY(demo.waitForFinished(120000));
        QCOMPARE(demo.exitCode(), 0);
    }
}

void TestQuarnelRefusals::damagedPageRefusesEverySnapshot_data()
{
    QTest::addColumn<bool>("encrypted");
    QTest::addColumn<QString>("table");
    for (const char *table :
         {"djmdCue", "djmdSongMyTag", "djmdMyTag", "djmdPlaylist", "djmdSongPlaylist", "djmdContent"}) {
        QTest::addRow("%s, encrypted", table) << true << QString::fromLatin1(table);
        QTest::addRow("%s, plain", table) << false << QString::fromLatin1(table);
    }
}

void TestQuarnelRefusals::damagedPageRefusesEverySnapshot()
{
    QFETCH(bool, encrypted);
    QFETCH(QString, table);
    QTemporaryDir dir;
    const QString db = dir.filePath("master.db");
    QVERIFY(
        QFile::copy(m_homes.filePath(encrypted ? "encrypted" : "plain") + "/Library/Pioneer/rekordbox/master.db", db));
    const qint64 page = leafPage(db, table);
    QVERIFY(page > 1);
    // A byte inside an encrypted page fails its checksum; a plain page's type
    // byte is one SQLite itself finds wrong.
    QVERIFY(flipByte(db, (page - 1) * kPageSize + (encrypted ? 500 : 0)));
    const QString sentence =
        encrypted ? QString("\"%1\" is damaged: page %2 does not match its checksum.").arg(db).arg(page)
                  : QString("\"%1\" is damaged: SQLite reports \"database disk image is malformed\" when reading %2.")
                        .arg(db, table);
    QVERIFY(QDir().mkdir(dir.filePath("out")));
    const QString out = dir.filePath("out/snapshot.json");
    for (int run = 0; run < 3; ++run) {
        const QuarnelRun r = QuarnelRun::run({"snapshot", "--db", db, "--out", out});
        QVERIFY2(!r.crashed && r.reportParsed, r.out + r.err);
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.report.value("ok").toBool(), false);
        QVERIFY2(r.report.value("error").toString().contains(sentence), r.out.constData());
        QCOMPARE(QDir(dir.filePath("out")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
    }
}

QTEST_GUILESS_MAIN(TestQuarnelRefusals)
#include "tst_quarnel_refusals.moc"
