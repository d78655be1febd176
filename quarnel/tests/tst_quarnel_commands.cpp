// Runs the built bridge executable the way the application does.
#include "FixtureLibrary.h"
#include "FlipByte.h"
#include "LibraryDatabase.h"
#include "QuarnelRun.h"
#include "SqlCipher.h"

#include "model/Snapshot.h"

#include <openssl/evp.h>
#include <sqlite3.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <utime.h>

#include <csignal>
#include <cstring>

namespace {

const QString kRealDb = QStringLiteral(TAVRIN_TESTDATA_DIR "/rekordbox-anlz/pyrekordbox/rekordbox6/master_unlocked.db");
const QString kLockedDb = QStringLiteral(TAVRIN_TESTDATA_DIR "/rekordbox-anlz/pyrekordbox/rekordbox6/master_locked.db");

qint64 sqlCount(const QString &db, const char *sql)
{
    sqlite3 *handle = nullptr;
    sqlite3_open_v2(QFile::encodeName(db).constData(), &handle, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *st = nullptr;
    qint64 n = -1;
    if (sqlite3_prepare_v2(handle, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        n = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(handle);
    return n;
}

QStringList sqlColumn(const QString &db, const char *sql)
{
    sqlite3 *handle = nullptr;
    sqlite3_open_v2(QFile::encodeName(db).constData(), &handle, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *st = nullptr;
    QStringList values;
    if (sqlite3_prepare_v2(handle, sql, -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW)
            values << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
    }
    sqlite3_finalize(st);
    sqlite3_close(handle);
    return values;
}

bool execSql(const QString &db, const char *sql)
{
    sqlite3 *handle = nullptr;
    sqlite3_open(QFile::encodeName(db).constData(), &handle);
    const bool ok = sqlite3_exec(handle, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(handle);
    return ok;
}

Decoded<Snapshot> readSnapshot(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::unexpected(DecodeError{{}, QStringLiteral("cannot open")});
    return Snapshot::decode(file.readAll());
}

void setMtime(const QString &path, qint64 seconds, long nanoseconds)
{
    const struct timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
    QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0);
}

QByteArray why(const Decoded<Snapshot> &decoded)
{
    return decoded ? QByteArray() : decoded.error().text().toUtf8();
}

QDateTime parseStamp(const QString &text)
{
    return QDateTime::fromString(text, Qt::ISODate);
}

QStringList idsOf(const auto &list)
{
    QStringList ids;
    for (const auto &item : list)
        ids << item.id;
    return ids;
}

// The first page of a table, read the way the bridge reads the library.
qint64 rootPage(const QString &db, const char *table)
{
    auto library = quarnel::LibraryDatabase::openReadOnly(db);
    if (!library)
        return -1;
    quarnel::Statement st(library->handle(), "SELECT rootpage FROM sqlite_master WHERE name = ?1");
    sqlite3_bind_text(st.get(), 1, table, -1, SQLITE_STATIC);
    return st.ok() && st.step() == SQLITE_ROW ? st.int64(0) : -1;
}

// A small SQLite file encrypted as SQLCipher 4 does under rekordbox's
// passphrase, but with pages of another size.
bool writeEncrypted(const QString &path, int pageSize)
{
    const QString plain = path + QStringLiteral(".plain");
    const QByteArray pragma = "PRAGMA page_size = " + QByteArray::number(pageSize) + "; CREATE TABLE djmdContent (ID)";
    if (!execSql(plain, pragma.constData()))
        return false;
    QFile in(plain);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = in.readAll();
    in.close();
    QFile::remove(plain);
    quarnel::SqlCipher::Salt salt{};
    for (auto &b : salt)
        b = std::uint8_t(QRandomGenerator::global()->bounded(256));
    const auto keys = quarnel::SqlCipher::deriveKeys(salt, quarnel::SqlCipher::passphrase());
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    bool ok = ctx && bytes.size() % pageSize == 0;
    for (qsizetype p = 0; ok && p < bytes.size() / pageSize; ++p) {
        auto *page = reinterpret_cast<std::uint8_t *>(bytes.data() + p * pageSize);
        const int offset = p == 0 ? quarnel::SqlCipher::kSaltSize : 0;
        std::uint8_t *iv = page + pageSize - quarnel::SqlCipher::kReserve;
        for (int i = 0; i < quarnel::SqlCipher::kIvSize; ++i)
            iv[i] = std::uint8_t(QRandomGenerator::global()->bounded(256));
        int written = 0, tail = 0;
        ok = EVP_EncryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, keys.cipher.data(), iv) == 1
             && EVP_CIPHER_CTX_set_padding(ctx, 0) == 1
             && EVP_EncryptUpdate(ctx, page + offset, &written, page + offset,
                                  pageSize - quarnel::SqlCipher::kReserve - offset)
                    == 1
             && EVP_EncryptFinal_ex(ctx, page + offset + written, &tail) == 1;
        if (p == 0)
            std::memcpy(page, salt.data(), salt.size());
        QByteArray signedPart(reinterpret_cast<const char *>(page + offset),
                              pageSize - quarnel::SqlCipher::kHmacSize - offset);
        const std::uint32_t number = std::uint32_t(p + 1);
        signedPart.append(reinterpret_cast<const char *>(&number), 4); // little-endian, as SQLCipher's
        size_t length = 0;
        ok = ok
             && EVP_Q_mac(nullptr, "HMAC", nullptr, "SHA512", nullptr, keys.mac.data(), keys.mac.size(),
                          reinterpret_cast<const unsigned char *>(signedPart.constData()), size_t(signedPart.size()),
                          page + pageSize - quarnel::SqlCipher::kHmacSize, quarnel::SqlCipher::kHmacSize, &length)
                    != nullptr;
    }
    EVP_CIPHER_CTX_free(ctx);
    QFile out(path);
    return ok && out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size();
}

} // namespace

class TestQuarnelCommands : public QObject
{
    Q_OBJECT

private slots:
    void locate_data();
    void locate();
    void snapshotOfRealDatabase();
    void snapshotOfRealDatabaseUnchanged();
    void snapshotRoundTripsFixture();
    void snapshotNeverWritesTheDatabase();
    void generatedAtRule_data();
    void generatedAtRule();
    void checkReport();
    void checkSeesRunningRekordbox();
    void usageErrors_data();
    void usageErrors();
    void unreadableDatabases_data();
    void unreadableDatabases();
    void snapshotOutputErrors_data();
    void snapshotOutputErrors();
    void terminationRemovesTemporaryFile_data();
    void terminationRemovesTemporaryFile();
};

void TestQuarnelCommands::locate_data()
{
    QTest::addColumn<QByteArray>("options"); // empty: no options.json
    QTest::addColumn<bool>("dbInOptions");
    QTest::addColumn<bool>("fromConfig");

    QTest::newRow("options.json names the database") << QByteArray("OPTIONS") << true << true;
    QTest::newRow("no options.json: default place") << QByteArray() << false << false;
    QTest::newRow("options.json without db-path") << QByteArray(R"({"options":[["language","de"]]})") << false << false;
    QTest::newRow("options.json unreadable") << QByteArray("{not json") << false << false;
}

void TestQuarnelCommands::locate()
{
    QFETCH(QByteArray, options);
    QFETCH(bool, dbInOptions);
    QFETCH(bool, fromConfig);

    QTemporaryDir home;
    const QString libraryFolder = home.path() + QStringLiteral("/Music Library/rekordbox");
    QVERIFY(FixtureLibrary::write(libraryFolder));
    QVERIFY(QDir().mkpath(libraryFolder + QStringLiteral("/share")));
    const QString optionsPath =
        home.path() + QStringLiteral("/Library/Application Support/Pioneer/rekordboxAgent/storage/options.json");
    if (!options.isEmpty()) {
        QVERIFY(QDir().mkpath(QFileInfo(optionsPath).absolutePath()));
        if (options == "OPTIONS") {
            options =
                QJsonDocument(QJsonObject{{QStringLiteral("options"),
                                           QJsonArray{QJsonArray{QStringLiteral("language"), QStringLiteral("en")},
                                                      QJsonArray{QStringLiteral("db-path"),
                                                                 FixtureLibrary::dbPath(libraryFolder)}}}})
                    .toJson();
        }
        QFile file(optionsPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(options);
    }

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    const QuarnelRun run = QuarnelRun::run({QStringLiteral("locate")}, env);
    QVERIFY2(run.reportParsed, run.out.constData());
    QCOMPARE(run.exitCode, 0);
    const QJsonObject r = run.report;
    QCOMPARE(r.value("ok").toBool(), true);
    QCOMPARE(r.value("fromRekordboxConfig").toBool(), fromConfig);
    if (dbInOptions) {
        QCOMPARE(r.value("dbPath").toString(), FixtureLibrary::dbPath(libraryFolder));
        QCOMPARE(r.value("dbExists").toBool(), true);
        QCOMPARE(r.value("analysisRoot").toString(), libraryFolder + QStringLiteral("/share"));
        QCOMPARE(r.value("analysisRootExists").toBool(), true);
    } else {
        QCOMPARE(r.value("dbPath").toString(), home.path() + QStringLiteral("/Library/Pioneer/rekordbox/master.db"));
        QCOMPARE(r.value("dbExists").toBool(), false);
        QCOMPARE(r.value("analysisRoot").toString(), home.path() + QStringLiteral("/Library/Pioneer/rekordbox/share"));
        QCOMPARE(r.value("analysisRootExists").toBool(), false);
    }
    if (options.isEmpty())
        QVERIFY(!r.contains("optionsPath"));
    else
        QCOMPARE(r.value("optionsPath").toString(), optionsPath);
    QVERIFY(r.value("agentRunning").isBool());
}

void TestQuarnelCommands::snapshotOfRealDatabase()
{
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("master.db"));
    QVERIFY(QFile::copy(kRealDb, db));
    QFile::setPermissions(db, QFile::ReadOwner | QFile::WriteOwner);
    const QString out = dir.filePath(QStringLiteral("snapshot.json"));

    const QuarnelRun run =
        QuarnelRun::run({QStringLiteral("snapshot"), QStringLiteral("--db"), db, QStringLiteral("--out"), out});
    QVERIFY2(run.reportParsed && run.report.value("ok").toBool(), run.out + run.err);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.report.value("out").toString(), out);

    const auto snapshot = readSnapshot(out);
    QVERIFY2(snapshot, why(snapshot).constData());
    QCOMPARE(snapshot->schemaVersion, 5);
    QCOMPARE(snapshot->dbPath, db);
    QCOMPARE(snapshot->dbVersion, QStringLiteral("6000"));
    QCOMPARE(snapshot->localUsn, sqlCount(db, "SELECT int_1 FROM agentRegistry WHERE registry_id='localUpdateCount'"));
    QCOMPARE(run.report.value("trackCount").toInteger(), qint64(snapshot->tracks.size()));

    // Every track, playlist, My Tag category (and tag) and colour of the database.
    QCOMPARE(idsOf(snapshot->tracks),
             sqlColumn(db, "SELECT ID FROM djmdContent WHERE rb_local_deleted = 0 ORDER BY rowid"));
    QStringList playlists = idsOf(snapshot->playlists);
    QStringList expectedPlaylists = sqlColumn(db, "SELECT ID FROM djmdPlaylist WHERE rb_local_deleted = 0");
    playlists.sort();
    expectedPlaylists.sort();
    QCOMPARE(playlists, expectedPlaylists);
    QCOMPARE(idsOf(snapshot->categories),
             sqlColumn(db, "SELECT ID FROM djmdMyTag WHERE ParentID = 'root' AND rb_local_deleted = 0 ORDER BY Seq"));
    qsizetype tags = 0;
    for (const TagCategory &c : snapshot->categories)
        tags += c.tags.size();
    QCOMPARE(tags, sqlCount(db, "SELECT count(*) FROM djmdMyTag WHERE ParentID <> 'root' AND rb_local_deleted = 0"));
    QCOMPARE(idsOf(snapshot->colors), sqlColumn(db, "SELECT ID FROM djmdColor ORDER BY SortKey"));
    QCOMPARE(snapshot->colors.first().name, QStringLiteral("Pink"));

    // A few values as rekordbox stored them.
    const Track &first = snapshot->tracks.first();
    QCOMPARE(first.title, QStringLiteral("NOISE"));
    QCOMPARE(first.fileType, 11);
    QCOMPARE(first.lengthSeconds, 5);
    QCOMPARE(first.dateAdded, QStringLiteral("2022-04-09"));
    QCOMPARE(first.anlzDat,
             dir.path() + QStringLiteral("/share/PIONEER/USBANLZ/735/e8b81-e69b-41ad-80f8-9c0d7613b96d/ANLZ0000.DAT"));
    for (const RBPlaylist &p : snapshot->playlists)
        QCOMPARE(p.parentID, QStringLiteral("root"));
}

void TestQuarnelCommands::snapshotOfRealDatabaseUnchanged()
{
    // The bytes as the bridge has always written them, with the folder and
    // the time put in place.
    QFile expectedFile(QStringLiteral(TAVRIN_TESTDATA_DIR "/snapshot/rekordbox6.json"));
    QVERIFY(expectedFile.open(QIODevice::ReadOnly));
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("master.db"));
    QVERIFY(QFile::copy(kRealDb, db));
    QFile::setPermissions(db, QFile::ReadOwner | QFile::WriteOwner);
    const QString out = dir.filePath(QStringLiteral("snapshot.json"));
    const QuarnelRun run =
        QuarnelRun::run({QStringLiteral("snapshot"), QStringLiteral("--db"), db, QStringLiteral("--out"), out});
    QVERIFY2(run.report.value("ok").toBool(), run.out + run.err);
    const auto written = readSnapshot(out);
    QVERIFY2(written, why(written).constData());
    QFile file(out);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray expected = expectedFile.readAll()
                                    .replace("<folder>", QFile::encodeName(QDir(dir.path()).absolutePath()))
                                    .replace("<generatedAt>", written->generatedAt.toUtf8());
    QCOMPARE(file.readAll(), expected);
}

void TestQuarnelCommands::snapshotRoundTripsFixture()
{
    QTemporaryDir dir;
    QString error;
    QVERIFY2(FixtureLibrary::write(dir.path(), &error), qPrintable(error));
    const QString out = dir.filePath(QStringLiteral("snapshot.json"));
    // Options in another order than the application passes them.
    const QuarnelRun run = QuarnelRun::run({QStringLiteral("snapshot"), QStringLiteral("--out"), out,
                                            QStringLiteral("--db"), FixtureLibrary::dbPath(dir.path())});
    QVERIFY2(run.report.value("ok").toBool(), run.out + run.err);
    QCOMPARE(run.report.value("trackCount").toInt(), 4);

    auto snapshot = readSnapshot(out);
    QVERIFY2(snapshot, why(snapshot).constData());
    const Snapshot expected = FixtureLibrary::expected(dir.path());
    QCOMPARE(snapshot->tracks.size(), expected.tracks.size());
    for (qsizetype i = 0; i < expected.tracks.size(); ++i)
        QVERIFY2(snapshot->tracks[i] == expected.tracks[i], QJsonDocument(snapshot->tracks[i].toJson()).toJson()
                                                                + "\nexpected\n"
                                                                + QJsonDocument(expected.tracks[i].toJson()).toJson());
    QCOMPARE(snapshot->categories, expected.categories);
    QCOMPARE(snapshot->colors, expected.colors);
    QCOMPARE(idsOf(snapshot->playlists), idsOf(expected.playlists));
    QCOMPARE(snapshot->playlists, expected.playlists);
    snapshot->generatedAt.clear();
    QCOMPARE(*snapshot, expected);

    // The records' own encoder reads back the same: both writers agree.
    const auto viaRecords = Snapshot::decode(QJsonDocument(snapshot->toJson()).toJson(QJsonDocument::Compact));
    QVERIFY(viaRecords);
    QCOMPARE(*viaRecords, *snapshot);
}

void TestQuarnelCommands::snapshotNeverWritesTheDatabase()
{
    QTemporaryDir dir;
    QVERIFY(FixtureLibrary::write(dir.path()));
    const QString db = FixtureLibrary::dbPath(dir.path());
    // A library in WAL mode with changes that live only in the -wal file.
    sqlite3 *writer = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(db).constData(), &writer), SQLITE_OK);
    QCOMPARE(sqlite3_exec(writer,
                          "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;"
                          "UPDATE djmdContent SET Title='From WAL' WHERE ID='103'",
                          nullptr, nullptr, nullptr),
             SQLITE_OK);
    const QString wal = db + QStringLiteral("-wal");
    QVERIFY(QFileInfo(wal).size() > 0);
    setMtime(db, 1'700'000'000, 0);
    setMtime(wal, 1'700'000'100, 0);
    const auto fingerprint = [&] {
        QFile a(db), b(wal);
        a.open(QIODevice::ReadOnly);
        b.open(QIODevice::ReadOnly);
        return QCryptographicHash::hash(a.readAll() + b.readAll(), QCryptographicHash::Sha256);
    };
    const QByteArray before = fingerprint();

    const QString out = dir.filePath(QStringLiteral("snapshot.json"));
    const QuarnelRun run =
        QuarnelRun::run({QStringLiteral("snapshot"), QStringLiteral("--db"), db, QStringLiteral("--out"), out});
    QVERIFY2(run.report.value("ok").toBool(), run.out + run.err);
    const auto snapshot = readSnapshot(out);
    QVERIFY(snapshot);
    QCOMPARE(snapshot->tracks[2].title, QStringLiteral("From WAL"));

    QCOMPARE(fingerprint(), before);
    QCOMPARE(QFileInfo(db).lastModified().toSecsSinceEpoch(), 1'700'000'000);
    QCOMPARE(QFileInfo(wal).lastModified().toSecsSinceEpoch(), 1'700'000'100);
    sqlite3_close(writer);
}

void TestQuarnelCommands::generatedAtRule_data()
{
    QTest::addColumn<qint64>("dbOffset");  // seconds from now; 0: leave as is
    QTest::addColumn<qint64>("walOffset"); // -1: no -wal file
    QTest::addColumn<long>("nanoseconds");
    QTest::addColumn<int>("expectedFrom"); // 0 now, 1 db, 2 wal

    QTest::newRow("now is latest") << qint64(-3600) << qint64(-1) << 0L << 0;
    QTest::newRow("db mtime later, rounded up") << qint64(3600) << qint64(-1) << 250'000'000L << 1;
    QTest::newRow("db mtime later on a whole second") << qint64(3600) << qint64(-1) << 0L << 1;
    QTest::newRow("-wal later than db") << qint64(3600) << qint64(7200) << 1L << 2;
    QTest::newRow("-wal older than db") << qint64(7200) << qint64(3600) << 999'999'999L << 1;
}

void TestQuarnelCommands::generatedAtRule()
{
    QFETCH(qint64, dbOffset);
    QFETCH(qint64, walOffset);
    QFETCH(long, nanoseconds);
    QFETCH(int, expectedFrom);

    QTemporaryDir dir;
    QVERIFY(FixtureLibrary::write(dir.path()));
    const QString db = FixtureLibrary::dbPath(dir.path());
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    setMtime(db, now + dbOffset, nanoseconds);
    if (walOffset >= 0) {
        QFile wal(db + QStringLiteral("-wal"));
        QVERIFY(wal.open(QIODevice::WriteOnly)); // an empty -wal is ignored by SQLite
        wal.close();
        setMtime(wal.fileName(), now + walOffset, nanoseconds);
    }
    const QDateTime started = QDateTime::currentDateTimeUtc();
    const QString out = dir.filePath(QStringLiteral("snapshot.json"));
    const QuarnelRun run =
        QuarnelRun::run({QStringLiteral("snapshot"), QStringLiteral("--db"), db, QStringLiteral("--out"), out});
    const QDateTime finished = QDateTime::currentDateTimeUtc();
    QVERIFY2(run.report.value("ok").toBool(), run.out + run.err);
    const auto snapshot = readSnapshot(out);
    QVERIFY(snapshot);
    QVERIFY2(snapshot->generatedAt.endsWith(u'Z') && snapshot->generatedAt.size() == 20,
             qPrintable(snapshot->generatedAt));
    const qint64 stamp = parseStamp(snapshot->generatedAt).toSecsSinceEpoch();
    const qint64 roundUp = nanoseconds > 0 ? 1 : 0;
    switch (expectedFrom) {
    case 0:
        QVERIFY(stamp >= started.toSecsSinceEpoch());
        QVERIFY(stamp <= finished.toSecsSinceEpoch() + 1);
        break;
    case 1:
        QCOMPARE(stamp, now + dbOffset + roundUp);
        break;
    default:
        QCOMPARE(stamp, now + walOffset + roundUp);
    }
}

void TestQuarnelCommands::checkReport()
{
    QTemporaryDir dir;
    QVERIFY(FixtureLibrary::write(dir.path()));
    const QuarnelRun run =
        QuarnelRun::run({QStringLiteral("check"), QStringLiteral("--db"), FixtureLibrary::dbPath(dir.path())});
    QVERIFY2(run.reportParsed, run.out + run.err);
    QCOMPARE(run.exitCode, 0);
    const QJsonObject r = run.report;
    QCOMPARE(r.value("ok").toBool(), true);
    QCOMPARE(r.value("bridgeVersion").toInt(), 5);
    QCOMPARE(r.value("dbVersion").toString(), QStringLiteral("6000"));
    QCOMPARE(r.value("localUsn").toInteger(), 4242);
    QCOMPARE(r.value("trackCount").toInteger(), 4);
    QCOMPARE(r.value("rekordboxRunning").toBool(), false);
    QVERIFY(!r.value("pyrekordboxVersion").toString().isEmpty());
    // Every op can be written, and tags go into the audio files.
    QCOMPARE(r.value("supportedOps").toArray().size(), 15);
    QVERIFY(r.value("supportedOps").toArray().contains(QStringLiteral("deleteTag")));
    QVERIFY(r.value("mutagenVersion").toString().startsWith(QStringLiteral("TagLib ")));
}

void TestQuarnelCommands::checkSeesRunningRekordbox()
{
    QTemporaryDir dir;
    QVERIFY(FixtureLibrary::write(dir.path()));
    const QString fake = dir.filePath(QStringLiteral("rekordbox"));
    QVERIFY(QFile::copy(QStringLiteral("/bin/sleep"), fake));
    QProcess rekordbox;
    rekordbox.start(fake, {QStringLiteral("60")});
    QVERIFY(rekordbox.waitForStarted());
    const QuarnelRun run =
        QuarnelRun::run({QStringLiteral("check"), QStringLiteral("--db"), FixtureLibrary::dbPath(dir.path())});
    rekordbox.kill();
    rekordbox.waitForFinished();
    QCOMPARE(run.report.value("rekordboxRunning").toBool(), true);
}

void TestQuarnelCommands::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("requiredKeys");

    const QStringList none;
    const QStringList locateKeys{"dbPath", "dbExists", "fromRekordboxConfig", "analysisRoot", "analysisRootExists"};
    QTest::newRow("no command") << QStringList{} << none;
    QTest::newRow("unknown command") << QStringList{"frobnicate"} << none;
    QTest::newRow("locate with an argument") << QStringList{"locate", "--db", "x"} << locateKeys;
    QTest::newRow("snapshot without --out") << QStringList{"snapshot", "--db", "x.db"} << none;
    QTest::newRow("snapshot without --db") << QStringList{"snapshot", "--out", "x.json"} << none;
    QTest::newRow("option without value") << QStringList{"snapshot", "--db", "x.db", "--out"} << none;
    QTest::newRow("unknown option") << QStringList{"check", "--db", "x.db", "--force"} << none;
    QTest::newRow("option twice") << QStringList{"check", "--db", "a.db", "--db", "b.db"} << none;
    QTest::newRow("empty path") << QStringList{"check", "--db", ""} << none;
}

void TestQuarnelCommands::usageErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, requiredKeys);
    const QuarnelRun run = QuarnelRun::run(arguments);
    QVERIFY2(run.reportParsed, run.out.constData());
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.report.value("ok"), QJsonValue(false));
    QVERIFY2(run.report.value("error").toString().startsWith(QStringLiteral("usage:")), run.out.constData());
    for (const QString &key : requiredKeys)
        QVERIFY2(run.report.contains(key), qPrintable(key));
}

void TestQuarnelCommands::unreadableDatabases_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<QString>("sentence");

    // Every command opens the library the same way and refuses it alike.
    const QStringList both{"check", "snapshot", "dry run"};
    // A check reads only the list of tables: damage further in is met by a snapshot.
    const QStringList snapshot{"snapshot"};
    const qint64 tracksPage = rootPage(kLockedDb, "djmdContent");
    QTest::newRow("cut mid-page") << "cut mid-page" << both
                                  << "is cut short: its 1,467,464 bytes are not a whole number of its 4,096-byte pages";
    QTest::newRow("cut mid-page, plain")
        << "cut mid-page, plain" << both
        << "is cut short: its 1,467,464 bytes are not a whole number of its 4,096-byte pages";
    QTest::newRow("cut at a page") << "cut at a page" << both
                                   << "is incomplete: its header counts 359 pages, but the file holds only 10";
    QTest::newRow("shorter than a page") << "shorter than a page" << both
                                         << "is cut short: at 2,000 bytes it is smaller than one 4,096-byte page";
    QTest::newRow("random bytes") << "random bytes" << both
                                  << "is not a rekordbox library: it is neither an SQLite database nor encrypted the "
                                     "way rekordbox 6 and 7 encrypt theirs.";
    QTest::newRow("zero bytes") << "zero bytes" << both << "is not a rekordbox library: it is empty.";
    QTest::newRow("SQLite, not rekordbox")
        << "other" << both << "is not a rekordbox library: it is an SQLite database without rekordbox's tables.";
    QTest::newRow("SQLite, a table missing")
        << "no artists" << both
        << "is not a rekordbox library: it is an SQLite database without rekordbox's djmdArtist table.";
    QTest::newRow("SQLCipher with 1,024-byte pages")
        << "1024" << both
        << "is encrypted with 1,024-byte pages, not the way rekordbox 6 and 7 encrypt their libraries";
    QTest::newRow("wrong passphrase") << "wrong passphrase" << both
                                      << "could not be unlocked: the passphrase set in QUARNEL_DB_PASSPHRASE is wrong";
    QTest::newRow("damaged first page") << "damaged first page" << both
                                        << "is damaged: page 1 does not match its checksum.";
    QTest::newRow("damaged page") << "damaged page" << snapshot
                                  << QString("is damaged: page %1 does not match its checksum.").arg(tracksPage);
    QTest::newRow("damaged page, plain")
        << "damaged page, plain" << snapshot
        << "is damaged: SQLite reports \"database disk image is malformed\" when reading djmdContent.";
    QTest::newRow("damaged version page, plain")
        << "damaged version, plain" << QStringList{"check", "snapshot"}
        << "is damaged: SQLite reports \"database disk image is malformed\" when reading djmdProperty.";
    QTest::newRow("missing") << "missing" << both << "No rekordbox database was found at";
    QTest::newRow("folder") << "folder" << both << "is not a database file";
}

void TestQuarnelCommands::unreadableDatabases()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, commands);
    QFETCH(QString, sentence);

    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("master.db"));
    const bool plain = kind.endsWith(QLatin1String("plain")) || kind == QLatin1String("no artists");
    if (kind != QLatin1String("missing") && kind != QLatin1String("folder") && kind != QLatin1String("other")
        && kind != QLatin1String("1024"))
        QVERIFY(QFile::copy(plain ? kRealDb : kLockedDb, db));
    QFile file(db);
    if (kind.startsWith(QLatin1String("cut mid-page"))) {
        QVERIFY(file.resize(file.size() - 3000));
    } else if (kind == QLatin1String("cut at a page")) {
        QVERIFY(file.resize(10 * 4096));
    } else if (kind == QLatin1String("shorter than a page")) {
        QVERIFY(file.resize(2000));
    } else if (kind == QLatin1String("random bytes")) {
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QByteArray noise(3 * 4096, Qt::Uninitialized);
        for (char &c : noise)
            c = char(QRandomGenerator::global()->bounded(256));
        file.write(noise);
        file.close();
    } else if (kind == QLatin1String("zero bytes")) {
        QVERIFY(file.resize(0));
    } else if (kind == QLatin1String("other")) {
        QVERIFY(execSql(db, "CREATE TABLE t (x)"));
    } else if (kind == QLatin1String("no artists")) {
        QVERIFY(execSql(db, "DROP TABLE djmdArtist"));
    } else if (kind == QLatin1String("1024")) {
        QVERIFY(writeEncrypted(db, 1024));
    } else if (kind == QLatin1String("damaged first page")) {
        QVERIFY(flipByte(db, 3000));
    } else if (kind == QLatin1String("damaged page")) {
        QVERIFY(flipByte(db, (rootPage(kLockedDb, "djmdContent") - 1) * 4096 + 500));
    } else if (kind == QLatin1String("damaged page, plain")) {
        // The page's type: SQLite finds no valid page there.
        QVERIFY(flipByte(db, (rootPage(kRealDb, "djmdContent") - 1) * 4096));
    } else if (kind == QLatin1String("damaged version, plain")) {
        QVERIFY(flipByte(db, (rootPage(kRealDb, "djmdProperty") - 1) * 4096));
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(db));
    }
    const QByteArray bytes = QFileInfo(db).isFile() && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    file.close();
    const QString out = dir.filePath(QStringLiteral("snapshot.json"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("QUARNEL_DB_PASSPHRASE");
    if (kind == QLatin1String("wrong passphrase"))
        env.insert("QUARNEL_DB_PASSPHRASE", "not the library's");
    QTemporaryDir journalDir;
    const QString journal = journalDir.filePath("journal-dryrun.jsonl");
    QFile(journal).open(QIODevice::WriteOnly);
    for (const QString &command : commands) {
        QStringList arguments{"snapshot", "--db", db, "--out", out};
        if (command == QLatin1String("check"))
            arguments = {"check", "--db", db};
        else if (command == QLatin1String("dry run"))
            arguments = {"apply", "--db", db, "--journal", journal, "--dry-run"};
        const QuarnelRun run = QuarnelRun::run(arguments, env);
        QVERIFY2(run.reportParsed, run.out + run.err);
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.report.value("ok"), QJsonValue(false));
        const QString error = run.report.value("error").toString();
        QVERIFY2(error.contains(sentence) && error.contains(db), qPrintable(command + ": " + error));
        QVERIFY2(error.endsWith(u'.'), qPrintable(error));
    }
    // Nothing is written beside the output, and the file stays as it was.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             kind == QLatin1String("missing") ? QStringList() : QStringList{"master.db"});
    if (QFileInfo(db).isFile()) {
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll() == bytes);
    }
}

void TestQuarnelCommands::snapshotOutputErrors_data()
{
    QTest::addColumn<QString>("out"); // relative to the library folder
    QTest::addColumn<QString>("sentence");

    QTest::newRow("the database under another name") << "audio/../master.db"
                                                     << "cannot be written over the database";
    QTest::newRow("missing folder") << "no/such/folder/snapshot.json"
                                    << "does not exist";
    QTest::newRow("a folder") << "audio"
                              << "is a folder";
}

void TestQuarnelCommands::snapshotOutputErrors()
{
    QFETCH(QString, out);
    QFETCH(QString, sentence);
    QTemporaryDir dir;
    QVERIFY(FixtureLibrary::write(dir.path()));
    const QString db = FixtureLibrary::dbPath(dir.path());
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    const QuarnelRun run = QuarnelRun::run(
        {QStringLiteral("snapshot"), QStringLiteral("--db"), db, QStringLiteral("--out"), dir.path() + u'/' + out});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.report.value("ok"), QJsonValue(false));
    QVERIFY2(run.report.value("error").toString().contains(sentence), run.out.constData());
    QCOMPARE(sqlCount(db, "SELECT count(*) FROM djmdContent"), 5);
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
}

void TestQuarnelCommands::terminationRemovesTemporaryFile_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGHUP") << SIGHUP;
}

void TestQuarnelCommands::terminationRemovesTemporaryFile()
{
    QFETCH(int, signal);
    QTemporaryDir dir;
    QVERIFY(FixtureLibrary::write(dir.path()));
    const QString out = dir.filePath(QStringLiteral("snapshot.json"));
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QUARNEL_TEST_HOLD_WRITE"), QStringLiteral("1"));
    p.setProcessEnvironment(env);
    p.setReadChannel(QProcess::StandardError);
    p.start(QuarnelRun::program(), {QStringLiteral("snapshot"), QStringLiteral("--db"),
                                    FixtureLibrary::dbPath(dir.path()), QStringLiteral("--out"), out});
    // The bridge says when its temporary file is complete and waits there.
    QByteArray err;
    while (!err.contains("holding") && p.waitForReadyRead(30000))
        err += p.readAllStandardError();
    err += p.readAllStandardError();
    QVERIFY2(err.contains("holding"), err.constData());
    const auto temporaries = [&] {
        return QDir(dir.path()).entryList({QStringLiteral(".snapshot.json.tmp-*")}, QDir::Files | QDir::Hidden);
    };
    QCOMPARE(temporaries().size(), 1);

    ::kill(pid_t(p.processId()), signal);
    QVERIFY(p.waitForFinished(10000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 128 + signal);
    QVERIFY(temporaries().isEmpty());
    QVERIFY(!QFileInfo::exists(out));
}

QTEST_GUILESS_MAIN(TestQuarnelCommands)
#include "tst_quarnel_commands.moc"
