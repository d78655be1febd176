// The bridge's pieces on their own: schema, JSON text, value mappings.
#include "RekordboxSchema.h"
#include "RekordboxWriter.h"
#include "FixtureLibrary.h"
#include "JsonText.h"
#include "LibraryDatabase.h"
#include "SnapshotExporter.h"

#include "model/Snapshot.h"

#include <sqlite3.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kRealDb = QStringLiteral(TAVRIN_TESTDATA_DIR "/rekordbox-anlz/pyrekordbox/rekordbox6/master_unlocked.db");

// "name type notnull default pk" of every column, in order.
QStringList columns(sqlite3 *db, const QString &table)
{
    QStringList out;
    sqlite3_stmt *st = nullptr;
    const QByteArray sql = "PRAGMA table_info(\"" + table.toUtf8() + "\")";
    sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
        QStringList parts;
        for (int i = 1; i < 6; ++i)
            parts << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i)));
        out << parts.join(u' ');
    }
    sqlite3_finalize(st);
    return out;
}

// Collects the copy in memory.
struct TextSink final : quarnel::SnapshotSink {
    std::string text;
    void append(std::string_view bytes) override { text.append(bytes); }
    void overwrite(size_t offset, std::string_view bytes) override { text.replace(offset, bytes.size(), bytes); }
};

} // namespace

class TestQuarnelLibrary : public QObject
{
    Q_OBJECT

private slots:
    void schemaMatchesRealDatabase();
    void stars_data();
    void stars();
    void playlistKinds();
    void smartListTagReferences_data();
    void smartListTagReferences();
    void jsonText_data();
    void jsonText();
    void parallelAndSequentialExportsAgree_data();
    void parallelAndSequentialExportsAgree();
    void cuesInTimeOrder_data();
    void cuesInTimeOrder();
};

void TestQuarnelLibrary::schemaMatchesRealDatabase()
{
    sqlite3 *real = nullptr;
    QCOMPARE(sqlite3_open_v2(QFile::encodeName(kRealDb).constData(), &real, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3 *ours = nullptr;
    QCOMPARE(sqlite3_open(":memory:", &ours), SQLITE_OK);
    const auto created = quarnel::RekordboxSchema::create(ours);
    QVERIFY(created.has_value());
    for (const QString &table : quarnel::RekordboxSchema::tableNames()) {
        const QStringList expected = columns(real, table);
        QVERIFY2(!expected.isEmpty(), qPrintable(table));
        QCOMPARE(columns(ours, table), expected);
    }
    // Creating twice fails cleanly and leaves the first schema usable.
    QVERIFY(!quarnel::RekordboxSchema::create(ours).has_value());
    QCOMPARE(sqlite3_exec(ours, "SELECT count(*) FROM djmdContent", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(ours);
    sqlite3_close(real);
}

void TestQuarnelLibrary::stars_data()
{
    QTest::addColumn<qint64>("stored");
    QTest::addColumn<int>("stars");
    QTest::newRow("none") << qint64(0) << 0;
    QTest::newRow("one") << qint64(51) << 1;
    QTest::newRow("two") << qint64(102) << 2;
    QTest::newRow("three") << qint64(153) << 3;
    QTest::newRow("four") << qint64(204) << 4;
    QTest::newRow("five") << qint64(255) << 5;
    QTest::newRow("negative") << qint64(-51) << 0;
    QTest::newRow("above range") << qint64(1000) << 5;
    QTest::newRow("between: nearest") << qint64(80) << 2;
}

void TestQuarnelLibrary::stars()
{
    QFETCH(qint64, stored);
    QFETCH(int, stars);
    QCOMPARE(quarnel::SnapshotExporter::starsFromRating(stored), stars);
}

void TestQuarnelLibrary::playlistKinds()
{
    using quarnel::SnapshotExporter;
    QCOMPARE(SnapshotExporter::playlistKind(0), RBPlaylist::Kind::playlist);
    QCOMPARE(SnapshotExporter::playlistKind(1), RBPlaylist::Kind::folder);
    QCOMPARE(SnapshotExporter::playlistKind(4), RBPlaylist::Kind::smart);
    // rekordbox's own cloud trial list.
    QCOMPARE(SnapshotExporter::playlistKind(-128), RBPlaylist::Kind::playlist);
}

void TestQuarnelLibrary::smartListTagReferences_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QStringList>("ids");

    QTest::newRow("two tags and a genre")
        << R"(<NODE Id="1" LogicalOperator="1"><CONDITION PropertyName="myTag" Operator="1" ValueLeft="11" ValueRight=""/><CONDITION PropertyName="genre" Operator="1" ValueLeft="House"/><CONDITION PropertyName="myTag" Operator="2" ValueLeft="22"/></NODE>)"
        << QStringList{"11", "22"};
    QTest::newRow("same tag twice")
        << R"(<NODE><CONDITION PropertyName="myTag" ValueLeft="5"/><CONDITION PropertyName="myTag" ValueLeft="5"/></NODE>)"
        << QStringList{"5"};
    QTest::newRow("nested nodes") << R"(<NODE><NODE><CONDITION PropertyName="MYTAG" ValueLeft="7"/></NODE></NODE>)"
                                  << QStringList{"7"};
    QTest::newRow("no conditions") << "<NODE/>" << QStringList{};
    QTest::newRow("empty") << "" << QStringList{};
    QTest::newRow("broken XML keeps what came before")
        << R"(<NODE><CONDITION PropertyName="myTag" ValueLeft="9"/><CONDITION)" << QStringList{"9"};
}

void TestQuarnelLibrary::smartListTagReferences()
{
    QFETCH(QString, xml);
    QFETCH(QStringList, ids);
    QCOMPARE(QStringList(quarnel::SnapshotExporter::referencedTagIDs(xml)), ids);
}

void TestQuarnelLibrary::jsonText_data()
{
    QTest::addColumn<QByteArray>("utf8");
    QTest::addColumn<QString>("expected");

    QTest::newRow("plain") << QByteArray("Artist") << QStringLiteral("Artist");
    QTest::newRow("quotes and backslashes") << QByteArray("A \"B\" \\ C / D") << QStringLiteral("A \"B\" \\ C / D");
    QTest::newRow("control characters") << QByteArray("a\x01"
                                                      "b\tc\nd\re\x1f\x7f")
                                        << QString::fromUtf16(u"a\u0001b\tc\nd\re\u001f\u007f");
    QTest::newRow("two-, three- and four-byte")
        << QByteArray("\xC3\x84 \xE2\x82\xAC \xF0\x9F\x8E\xA7") << QStringLiteral("Ä € 🎧");
    QTest::newRow("empty") << QByteArray() << QString();
    // Damaged text in a database must not make the whole working copy unreadable.
    QTest::newRow("Latin-1 byte") << QByteArray("Caf\xE9 Mix") << QString::fromUtf16(u"Caf\uFFFD Mix");
    QTest::newRow("cut-off sequence at the end") << QByteArray("ab\xE2\x82") << QString::fromUtf16(u"ab\uFFFD\uFFFD");
    QTest::newRow("encoded surrogate") << QByteArray("x\xED\xA0\x80y") << QString::fromUtf16(u"x\uFFFD\uFFFD\uFFFDy");
    QTest::newRow("overlong slash") << QByteArray("\xC0\xAF") << QString::fromUtf16(u"\uFFFD\uFFFD");
}

void TestQuarnelLibrary::jsonText()
{
    QFETCH(QByteArray, utf8);
    QFETCH(QString, expected);
    std::string json = "[";
    quarnel::JsonText out(json);
    out.string(std::string_view(utf8.constData(), size_t(utf8.size())));
    out.ch(',');
    out.string(std::string_view("/share"), std::string_view(utf8.constData(), size_t(utf8.size())));
    out.ch(']');
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(json), &error);
    QVERIFY2(error.error == QJsonParseError::NoError, json.c_str());
    QCOMPARE(doc.array().at(0).toString(), expected);
    QCOMPARE(doc.array().at(1).toString(), QStringLiteral("/share") + expected);
}

void TestQuarnelLibrary::parallelAndSequentialExportsAgree_data()
{
    QTest::addColumn<QString>("library");
    QTest::addColumn<qint64>("chunkRows");
    // A piece of one row: every track crosses a boundary between readers.
    QTest::newRow("fixture, one row a piece") << "fixture" << qint64(1);
    QTest::newRow("fixture, one piece") << "fixture" << qint64(2048);
    QTest::newRow("real library, one row a piece") << "real" << qint64(1);
    QTest::newRow("real library, one piece") << "real" << qint64(2048);
    // More pieces than are held at once: readers wait for the writer.
    QTest::newRow("demo library, three rows a piece") << "demo" << qint64(3);
}

void TestQuarnelLibrary::parallelAndSequentialExportsAgree()
{
    QFETCH(QString, library);
    QFETCH(qint64, chunkRows);
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("master.db"));
    if (library == QLatin1String("real")) {
        QVERIFY(QFile::copy(kRealDb, path));
    } else if (library == QLatin1String("fixture")) {
        QVERIFY(FixtureLibrary::write(dir.path()));
        path = FixtureLibrary::dbPath(dir.path());
    } else {
        QProcess demo;
        demo.start(QStringLiteral(TAVRIN_BIN_DIR "/demo-library"),
                   {QStringLiteral("--home"), dir.path(), QStringLiteral("--tracks"), QStringLiteral("60"),
                    QStringLiteral("--no-audio")});
        QVERIFY(demo.waitForFinished(120000));
        QCOMPARE(demo.exitCode(), 0);
        path = dir.filePath(QStringLiteral("Library/Pioneer/rekordbox/master.db"));
    }
    auto db = quarnel::LibraryDatabase::openReadOnly(path);
    QVERIFY(db.has_value());
    quarnel::SnapshotExporter exporter(*db, path);
    exporter.setChunkRows(chunkRows);
    const auto stamp = [] { return QStringLiteral("2026-01-01T00:00:00Z"); };
    TextSink parallelSink, sequentialSink;
    const auto parallel = exporter.write(parallelSink, stamp, quarnel::SnapshotExporter::Mode::parallel);
    const auto sequential = exporter.write(sequentialSink, stamp, quarnel::SnapshotExporter::Mode::sequential);
    QVERIFY(parallel.has_value() && sequential.has_value());
    QCOMPARE(parallelSink.text, sequentialSink.text);
    QCOMPARE(parallel->trackCount, sequential->trackCount);

    auto decoded = Snapshot::decode(QByteArray::fromStdString(sequentialSink.text));
    QVERIFY(decoded.has_value());
    QCOMPARE(decoded->generatedAt, stamp());
    QCOMPARE(sequential->trackCount, decoded->tracks.size());
    if (library != QLatin1String("fixture"))
        return;
    QCOMPARE(parallel->trackCount, 4);
    decoded->generatedAt.clear();
    QCOMPARE(*decoded, FixtureLibrary::expected(dir.path()));
}

void TestQuarnelLibrary::cuesInTimeOrder_data()
{
    QTest::addColumn<quarnel::SnapshotExporter::Mode>("mode");
    // The parallel export reads the cue table in two halves by rowid.
    QTest::newRow("parallel") << quarnel::SnapshotExporter::Mode::parallel;
    QTest::newRow("sequential") << quarnel::SnapshotExporter::Mode::sequential;
}

void TestQuarnelLibrary::cuesInTimeOrder()
{
    QFETCH(quarnel::SnapshotExporter::Mode, mode);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("master.db"));
    {
        sqlite3 *handle = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &handle), SQLITE_OK);
        QVERIFY(quarnel::RekordboxSchema::create(handle).has_value());
        quarnel::RekordboxWriter w(handle);
        QVERIFY(w.begin().has_value());
        for (const char *id : {"1", "2"}) {
            quarnel::ContentRow track;
            track.id = QString::fromLatin1(id);
            track.title = track.id;
            QVERIFY(w.insertContent(track).has_value());
        }
        // Rows in this order: by time, then kind, then the row read first,
        // also when equal cues fall into different halves of the table.
        const struct {
            const char *track;
            qint64 in;
            qint64 kind;
            const char *comment;
        } rows[] = {
            {"1", 3000, 0, "c"},  {"2", 10, 0, "other track"}, {"1", 1000, 1, "b1"},   {"1", 1000, 0, "a"},
            {"1", 1000, 1, "b2"}, {"1", 1000, 1, "b3"},        {"1", 500, 2, "first"}, {"1", 3000, 0, "d"},
        };
        int n = 0;
        for (const auto &row : rows) {
            quarnel::CueRow cue;
            cue.id = QString::number(++n);
            cue.contentID = QString::fromLatin1(row.track);
            cue.inMsec = row.in;
            cue.kind = row.kind;
            cue.comment = QString::fromLatin1(row.comment);
            QVERIFY(w.insertCue(cue).has_value());
        }
        QVERIFY(w.commit().has_value());
        sqlite3_close(handle);
    }
    auto db = quarnel::LibraryDatabase::openReadOnly(path);
    QVERIFY(db.has_value());
    TextSink sink;
    QVERIFY(quarnel::SnapshotExporter(*db, path).write(
        sink, [] { return QStringLiteral("2026-01-01T00:00:00Z"); }, mode));
    const auto decoded = Snapshot::decode(QByteArray::fromStdString(sink.text));
    QVERIFY(decoded.has_value());
    QCOMPARE(decoded->tracks.size(), 2);
    QStringList comments;
    for (const RBCue &cue : decoded->tracks.first().cues.value_or(QList<RBCue>()))
        comments << cue.comment.value_or(QString());
    QCOMPARE(comments, (QStringList{"first", "a", "b1", "b2", "b3", "c", "d"}));
    QCOMPARE(decoded->tracks.last().cues.value_or(QList<RBCue>()).size(), 1);
}

QTEST_GUILESS_MAIN(TestQuarnelLibrary)
#include "tst_quarnel_library.moc"
