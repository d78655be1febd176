/*
 * Runs the built demo-library tool as a separate process and inspects what it leaves on disk. One
 * library of 20 tracks is written first, and the later tests read it through a read-only database
 * connection and through the separate analysis checker. The checker is itself tried on sample
 * files from the test data, so that its verdict on the tool's files carries weight.
 * Reproducibility is tested on extra libraries in temporary folders. The refusal tests aim at the
 * shared library and require its database to stay byte for byte the same.
 */
#include "AnlzChecker.h"

#include <sqlite3.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kTool = QStringLiteral(TAVRIN_BIN_DIR "/demo-library");
const QString kRealAnlz =
    QStringLiteral(TAVRIN_TESTDATA_DIR "/rekordbox-anlz/pyrekordbox/rekordbox6/backup/share/PIONEER/USBANLZ");
// Both paths are relative to the home folder and start with a slash, so they are appended to it
// directly.
const QString kDbPath = QStringLiteral("/Library/Pioneer/rekordbox/master.db");
const QString kOptionsPath = QStringLiteral("/Library/Application Support/Pioneer/rekordboxAgent/storage/options.json");

struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

Run runTool(const QStringList &args)
{
    QProcess p;
    p.start(kTool, args);
    // On a timeout the process is killed and waited for once more, so that it has ended before its
    // output is collected.
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
    }
    // The exit code means something only after a normal exit; a crashed or killed run gives -1,
    // which no test expects.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// Owns one SQLite connection for its lifetime. A failed open leaves it closed, and queries then
// warn and return nothing, so tests fail on their own checks.
class Db
{
public:
    explicit Db(const QString &path)
    {
        // The URI with mode=ro opens existing files only, so a missing database is an error and
        // not a new empty one.
        const QByteArray uri = "file:" + QFile::encodeName(path) + "?mode=ro";
        if (sqlite3_open_v2(uri.constData(), &m_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK) {
            // SQLite usually hands out a handle even when opening fails, and it must still be
            // closed.
            sqlite3_close(m_db);
            m_db = nullptr;
        }
    }
    // Closing a null handle does nothing, so this also suits a failed open.
    ~Db() { sqlite3_close(m_db); }
    // A copy would close the same handle a second time.
    Db(const Db &) = delete;
    Db &operator=(const Db &) = delete;
    [[nodiscard]] bool isOpen() const { return m_db != nullptr; }

    // Every row of the query, each as its columns' text (NULL as a null QString).
    [[nodiscard]] QList<QStringList> rows(const QString &sql) const
    {
        QList<QStringList> out;
        sqlite3_stmt *st = nullptr;
        // A statement that fails to compile is logged and looks like a query without rows.
        if (!m_db || sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
            qWarning("%s: %s", qPrintable(sql), m_db ? sqlite3_errmsg(m_db) : "no database");
            return out;
        }
        while (sqlite3_step(st) == SQLITE_ROW) {
            QStringList row;
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                // SQLite's text pointer is valid only until the next step, so it is copied into a
                // QString at once.
                const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(st, i));
                row.append(text ? QString::fromUtf8(text) : QString());
            }
            out.append(row);
        }
        sqlite3_finalize(st);
        return out;
    }
    // First column of the first row, or -1 when there is no row, which includes a failed query.
    // Because -1 is below every minimum in variety_data(), a broken query fails there even where 0
    // rows are expected.
    [[nodiscard]] qint64 number(const QString &sql) const
    {
        const auto r = rows(sql);
        return r.isEmpty() || r.first().isEmpty() ? -1 : r.first().first().toLongLong();
    }

private:
    sqlite3 *m_db = nullptr;
};

// A file that can't be opened gives empty bytes, which checkAnlz() reports as a missing header.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Everything a library holds, as text, with the home folder taken out.
QStringList dump(const QString &home)
{
    QStringList out;
    // Table names come from the database itself, so new tables are compared without a change here.
    const Db db(home + kDbPath);
    for (const QStringList &table :
         db.rows(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name")))
        for (const QStringList &row : db.rows(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table.first())))
            out.append(table.first() + u'|' + row.join(u'|').replace(home, QStringLiteral("<home>")));
    // Files count by path and size only, not by content.
    QDirIterator it(home, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        out.append(QStringLiteral("%1 %2")
                       .arg(QString(path).replace(home, QStringLiteral("<home>")))
                       .arg(QFileInfo(path).size()));
    }
    // The directory iterator promises no order, so two equal libraries could otherwise give
    // different lists.
    out.sort();
    return out;
}

} // namespace

class TestDemoLibrary : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void layout();
    void variety_data();
    void variety();
    void filesOnDisk();
    void realFilesPassTheChecker_data();
    void realFilesPassTheChecker();
    void analysisFilesMatchTheDatabase();
    void sameSeedSameLibrary();
    void refusals_data();
    void refusals();

private:
    // Deletes the folder and the shared library when the test object goes.
    QTemporaryDir m_dir;
    QString m_home;
};

// Writes the library the other tests read; if it fails, Qt Test skips them all.
void TestDemoLibrary::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY2(QFileInfo(kTool).isExecutable(), qPrintable(kTool));
    // The folder `home` doesn't exist yet, so the tool has to create it. The path is made absolute
    // because it is compared with absolute paths stored in the library.
    m_home = QFileInfo(m_dir.filePath(QStringLiteral("home"))).absoluteFilePath();
    // The track count and seed are fixed, and the expectations below are tuned to them: layout()
    // wants exactly 20 tracks and filesOnDisk() at least 12 audio files.
    const Run r = runTool({QStringLiteral("--home"), m_home, QStringLiteral("--tracks"), QStringLiteral("20"),
                           QStringLiteral("--seed"), QStringLiteral("7")});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
}

void TestDemoLibrary::layout()
{
    // The options file holds an array of name and value pairs; the value next to `db-path` must
    // point at the database just written.
    const QJsonObject options = QJsonDocument::fromJson(readAll(m_home + kOptionsPath)).object();
    const QJsonArray entries = options.value(QStringLiteral("options")).toArray();
    QString dbPath;
    for (const QJsonValue &e : entries)
        if (e.toArray().at(0).toString() == QStringLiteral("db-path"))
            dbPath = e.toArray().at(1).toString();
    QCOMPARE(dbPath, m_home + kDbPath);

    const Db db(dbPath);
    QVERIFY(db.isOpen());
    QCOMPARE(db.number(QStringLiteral("SELECT count(*) FROM djmdContent")), 20);
    QCOMPARE(db.rows(QStringLiteral("SELECT DBVersion FROM djmdProperty")),
             QList<QStringList>{{QStringLiteral("6000")}});
    // The change counter is at least every row's own counter.
    QVERIFY(db.number(QStringLiteral("SELECT int_1 FROM agentRegistry WHERE registry_id='localUpdateCount'"))
            >= db.number(QStringLiteral("SELECT max(rb_local_usn) FROM djmdContent")));
    // SQLite answers with the single row `ok` when it finds nothing wrong, and with one row per
    // problem otherwise.
    QCOMPARE(db.rows(QStringLiteral("PRAGMA integrity_check")), QList<QStringList>{{QStringLiteral("ok")}});
}

// Each row is a counting query with the lowest and highest count allowed. Rows from 1 upwards ask
// that a kind of track or list occurs at all; rows with 0 and 0 count violations of a rule.
void TestDemoLibrary::variety_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    // Far more than 20 tracks can produce, so it works as no upper limit.
    const int any = 1000000;
    auto row = [](const char *name, const char *sql, int min, int max) {
        QTest::newRow(name) << QString::fromUtf8(sql) << min << max;
    };
    // Streaming tracks have no file path, which shows as a FolderPath that doesn't begin with a
    // slash.
    row("streaming", "SELECT count(*) FROM djmdContent WHERE FileType IN (19, 20) AND FolderPath NOT LIKE '/%'", 1,
        any);
    row("sampler", "SELECT count(*) FROM djmdContent WHERE FolderPath LIKE '%/rekordbox/Sampler/%'", 1, any);
    row("artist in title", "SELECT count(*) FROM djmdContent WHERE Title LIKE '% - %' AND ArtistID IS NOT NULL", 1,
        any);
    row("artist only in title", "SELECT count(*) FROM djmdContent WHERE Title LIKE '% - %' AND ArtistID IS NULL", 1,
        any);
    // Groups by artist and lower-cased title, so two titles that differ only in capitals count as
    // duplicates.
    row("duplicates",
        "SELECT count(*) FROM (SELECT 1 FROM djmdContent WHERE ArtistID IS NOT NULL "
        "GROUP BY ArtistID, lower(Title) HAVING count(*) > 1)",
        1, any);
    row("no artist, genre or album",
        "SELECT count(*) FROM djmdContent WHERE ArtistID IS NULL AND GenreID IS NULL "
        "AND AlbumID IS NULL AND FolderPath NOT LIKE '%/Sampler/%'",
        1, any);
    row("unanalysed", "SELECT count(*) FROM djmdContent WHERE AnalysisDataPath IS NULL AND BPM = 0", 1, any);
    // Categories and tags share one table: a category has Attribute 1 and the parent `root`, a tag
    // has Attribute 0 and its category as parent.
    row("categories with tags",
        "SELECT count(*) FROM djmdMyTag c WHERE c.Attribute = 1 AND c.ParentID = 'root' "
        "AND EXISTS (SELECT 1 FROM djmdMyTag t WHERE t.ParentID = c.ID AND t.Attribute = 0)",
        2, any);
    row("tagged tracks",
        "SELECT count(DISTINCT s.ContentID) FROM djmdSongMyTag s JOIN djmdContent c ON c.ID = s.ContentID "
        "JOIN djmdMyTag t ON t.ID = s.MyTagID AND t.Attribute = 0",
        5, any);
    row("playlist in a folder",
        "SELECT count(*) FROM djmdPlaylist p JOIN djmdPlaylist f ON p.ParentID = f.ID "
        "WHERE f.Attribute = 1 AND p.Attribute = 0",
        1, any);
    row("folder in a folder",
        "SELECT count(*) FROM djmdPlaylist p JOIN djmdPlaylist f ON p.ParentID = f.ID "
        "WHERE f.Attribute = 1 AND p.Attribute = 1",
        1, any);
    // Builds the search pattern from each tag's ID, so a smart playlist counts only if its
    // condition names a tag that exists.
    row("smart playlist on a My Tag",
        "SELECT count(*) FROM djmdPlaylist p JOIN djmdMyTag t "
        "ON p.SmartList LIKE '%PropertyName=\"myTag\"%ValueLeft=\"' || t.ID || '\"%' "
        "WHERE p.Attribute = 4 AND p.SmartList LIKE '<NODE %'",
        1, any);
    // The left join keeps entries without a matching track, and those are the ones counted.
    row("playlist entries name tracks",
        "SELECT count(*) FROM djmdSongPlaylist s LEFT JOIN djmdContent c "
        "ON c.ID = s.ContentID WHERE c.ID IS NULL",
        0, 0);
    // Track numbers must start at 1 and end at the number of entries: 1, 2, 4 fails because the
    // maximum is 4 with 3 entries.
    row("playlists in order",
        "SELECT count(*) FROM (SELECT PlaylistID FROM djmdSongPlaylist GROUP BY PlaylistID "
        "HAVING min(TrackNo) <> 1 OR max(TrackNo) <> count(*))",
        0, 0);
    row("memory cues", "SELECT count(*) FROM djmdCue WHERE Kind = 0 AND OutMsec = -1", 1, any);
    // Kind 4 is left out as it is in hotCueNumber(), which closes that gap for the analysis files.
    row("hot cues",
        "SELECT count(*) FROM djmdCue WHERE Kind BETWEEN 1 AND 9 AND Kind <> 4 "
        "AND ColorTableIndex BETWEEN 1 AND 62",
        1, any);
    row("loops", "SELECT count(*) FROM djmdCue WHERE OutMsec > InMsec", 1, any);
    // Length is in seconds and cue times in milliseconds; a cue exactly at the end already counts
    // as outside.
    row("cues inside their track",
        "SELECT count(*) FROM djmdCue q JOIN djmdContent c ON c.ID = q.ContentID "
        "WHERE q.InMsec < 0 OR q.InMsec >= c.Length * 1000",
        0, 0);
    row("ratings as stored", "SELECT count(*) FROM djmdContent WHERE Rating NOT IN (0, 51, 102, 153, 204, 255)", 0, 0);
    // At most 6, since the row above allows only the six multiples of 51 from 0 to 255.
    row("several ratings", "SELECT count(DISTINCT Rating) FROM djmdContent", 3, 6);
    row("colours", "SELECT count(*) FROM djmdContent c JOIN djmdColor k ON k.ID = c.ColorID", 1, any);
    row("eight colours", "SELECT count(*) FROM djmdColor WHERE SortKey BETWEEN 1 AND 8", 8, 8);
    // Matches comments that end in a dash and one digit, with or without a space between, such as
    // `- 7`.
    row("energy in comments", "SELECT count(*) FROM djmdContent WHERE Commnt GLOB '*-[0-9]' OR Commnt GLOB '*- [0-9]'",
        1, any);
    row("comments without energy", "SELECT count(*) FROM djmdContent WHERE Commnt NOT GLOB '*[0-9]'", 1, any);
    row("years", "SELECT count(*) FROM djmdContent WHERE ReleaseYear BETWEEN 1950 AND 2030", 1, any);
    row("isrc", "SELECT count(*) FROM djmdContent WHERE length(ISRC) = 12", 1, any);
    row("labels", "SELECT count(*) FROM djmdContent c JOIN djmdLabel l ON l.ID = c.LabelID", 1, any);
    row("keys", "SELECT count(*) FROM djmdContent c JOIN djmdKey k ON k.ID = c.KeyID", 1, any);
    // Tempo is stored times 100, so this allows 60 to 200 BPM, and 0 for tracks without a tempo.
    row("tempo times 100", "SELECT count(*) FROM djmdContent WHERE BPM <> 0 AND BPM NOT BETWEEN 6000 AND 20000", 0, 0);
    row("artwork", "SELECT count(*) FROM djmdContent WHERE ImagePath LIKE '/PIONEER/Artwork/%'", 1, any);
    row("no artwork", "SELECT count(*) FROM djmdContent WHERE ImagePath IS NULL", 1, any);
    // The folder below USBANLZ must be three lower-case hex digits.
    row("analysis paths",
        "SELECT count(*) FROM djmdContent WHERE AnalysisDataPath IS NOT NULL AND AnalysisDataPath "
        "NOT GLOB '/PIONEER/USBANLZ/[0-9a-f][0-9a-f][0-9a-f]/*/ANLZ0000.DAT'",
        0, 0);
    row("dates added",
        "SELECT count(*) FROM djmdContent WHERE StockDate NOT GLOB '[12][0-9][0-9][0-9]-[01][0-9]-[0-3][0-9]'", 0, 0);
}

void TestDemoLibrary::variety()
{
    QFETCH(QString, sql);
    QFETCH(int, min);
    QFETCH(int, max);
    // Each data row opens its own connection, so rows don't depend on one another.
    const Db db(m_home + kDbPath);
    const qint64 n = db.number(sql);
    QVERIFY2(n >= min && n <= max, qPrintable(QStringLiteral("%1 rows").arg(n)));
}

// Checks what the database says about each track against the files, and counts how many audio
// files are there or absent, since the library is meant to hold both.
void TestDemoLibrary::filesOnDisk()
{
    const Db db(m_home + kDbPath);
    const QString share = m_home + QStringLiteral("/Library/Pioneer/rekordbox/share");
    int present = 0;
    int missing = 0;
    for (const QStringList &r : db.rows(
             QStringLiteral("SELECT FolderPath, FileType, FileSize, ImagePath, AnalysisDataPath FROM djmdContent"))) {
        const QString &location = r[0];
        // QImage is null both for a missing file and for one it can't decode, so this covers both.
        if (!r[3].isNull())
            QVERIFY2(!QImage(share + r[3]).isNull(), qPrintable(r[3]));
        // Dropping the last three letters leaves the dot, to which each extension is added:
        // `ANLZ0000.DAT` gives `ANLZ0000.EXT`.
        if (!r[4].isNull())
            for (const char *ext : {"DAT", "EXT", "2EX"})
                QVERIFY2(QFileInfo::exists(share + r[4].chopped(3) + QLatin1String(ext)), qPrintable(r[4]));
        // Tracks without a local path, the streaming ones, have no audio to look at.
        if (!location.startsWith(u'/'))
            continue;
        QVERIFY2(location.startsWith(m_home + u'/'), qPrintable(location));
        QFile audio(location);
        // An absent file isn't a failure by itself; the minimum for missing files is checked after
        // the loop.
        if (!audio.open(QIODevice::ReadOnly)) {
            ++missing;
            continue;
        }
        ++present;
        QCOMPARE(audio.size(), r[2].toLongLong());
        const QByteArray head = audio.read(12);
        // The stored file type must agree with the first bytes of the file, not just with its
        // name.
        switch (r[1].toInt()) {
        case 1:
            // An MP3 starts either with an ID3 tag or straight with a frame, whose first byte is
            // 0xff.
            QVERIFY2(head.startsWith("ID3") || uchar(head[0]) == 0xff, qPrintable(location));
            break;
        case 5:
            QVERIFY2(head.startsWith("fLaC"), qPrintable(location));
            break;
        case 11:
            // Bytes 4 to 7 hold a size, so the format name is looked for at offset 8; AIFF below
            // is laid out the same way.
            QVERIFY2(head.startsWith("RIFF") && head.mid(8, 4) == "WAVE", qPrintable(location));
            break;
        case 12:
            QVERIFY2(head.startsWith("FORM") && head.mid(8, 4) == "AIFF", qPrintable(location));
            break;
        default:
            QFAIL(qPrintable(QStringLiteral("file type %1 for %2").arg(r[1], location)));
        }
    }
    QVERIFY(present >= 12);
    QVERIFY(missing >= 1);
}

void TestDemoLibrary::realFilesPassTheChecker_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("tags");
    QTest::addColumn<int>("beats");
    QTest::addColumn<QString>("counts");
    // Both prefixes end in the dot, so the rows only add the extension.
    const QString demo1 = kRealAnlz + QStringLiteral("/e35/fa187-3f34-47e2-9880-2b33cb8d1304/ANLZ0000.");
    const QString siren = kRealAnlz + QStringLiteral("/731/0104f-53cb-453e-8b83-e0dfd5cff825/ANLZ0000.");
    QTest::newRow("track DAT") << demo1 + "DAT"
                               << "PPTH PVBR PQTZ PWAV PWV2 PCOB PCOB" << 368 << "PWAV 400 PWV2 100";
    // -1 is the checker's starting value and means that the file has no PQTZ section. The one-shot
    // row expects 0 instead: the section is there but empty.
    QTest::newRow("track EXT") << demo1 + "EXT"
                               << "PPTH PWV3 PCOB PCOB PCO2 PCO2 PQT2 PWV5 PWV4 PSSI" << -1
                               << "PWV3 25866 PWV4 1200 PWV5 25866";
    QTest::newRow("track 2EX") << demo1 + "2EX"
                               << "PPTH PWV7 PWV6 PWVC" << -1 << "PWV6 1200 PWV7 25866";
    QTest::newRow("one-shot DAT") << siren + "DAT"
                                  << "PPTH PVBR PQTZ PWAV PWV2 PCOB PCOB" << 0 << "PWAV 400 PWV2 100";
}

void TestDemoLibrary::realFilesPassTheChecker()
{
    QFETCH(QString, file);
    QFETCH(QString, tags);
    QFETCH(int, beats);
    QFETCH(QString, counts);
    const AnlzCheck c = checkAnlz(readAll(file));
    QVERIFY2(c.error.isEmpty(), qPrintable(c.error));
    QCOMPARE(QString::fromLatin1(c.tags.join(' ')), tags);
    QCOMPARE(c.beats, beats);
    // The counts are written as alternating names and numbers: `PWAV 400 PWV2 100` checks two
    // sections. A section missing from the file reads as 0 and fails the comparison.
    const QStringList pairs = counts.split(u' ');
    for (qsizetype i = 0; i + 1 < pairs.size(); i += 2)
        QCOMPARE(c.entries.value(pairs[i].toLatin1()), pairs[i + 1].toUInt());
}

// Compares the three analysis files of each analysed track with its database row: path, sections,
// beats, waveform sizes, gains and cues.
void TestDemoLibrary::analysisFilesMatchTheDatabase()
{
    const Db db(m_home + kDbPath);
    const QString share = m_home + QStringLiteral("/Library/Pioneer/rekordbox/share");
    // The last column lists cue times with hot cues first, since `Kind = 0` sorts as 0 for them
    // and as 1 for memory cues. That is the order in which the checker collects times from the
    // file.
    const auto tracks = db.rows(
        QStringLiteral("SELECT ID, FolderPath, BPM, Length, AnalysisDataPath, "
                       "(SELECT count(*) FROM djmdCue q WHERE q.ContentID = c.ID AND q.Kind > 0), "
                       "(SELECT count(*) FROM djmdCue q WHERE q.ContentID = c.ID AND q.Kind = 0), "
                       "(SELECT group_concat(InMsec) FROM (SELECT InMsec FROM djmdCue q WHERE q.ContentID = c.ID "
                       " ORDER BY Kind = 0, rowid)) "
                       "FROM djmdContent c WHERE AnalysisDataPath IS NOT NULL"));
    // Without this, an empty result would skip the loop and pass.
    QVERIFY(tracks.size() >= 15);
    for (const QStringList &t : tracks) {
        const QString base = share + t[4].chopped(3);
        const int bpm = t[2].toInt();
        const int length = t[3].toInt();
        const AnlzCheck dat = checkAnlz(readAll(base + QStringLiteral("DAT")));
        const AnlzCheck ext = checkAnlz(readAll(base + QStringLiteral("EXT")));
        const AnlzCheck two = checkAnlz(readAll(base + QStringLiteral("2EX")));
        for (const AnlzCheck *c : {&dat, &ext, &two}) {
            QVERIFY2(c->error.isEmpty(), qPrintable(t[0] + u' ' + c->error));
            QCOMPARE(c->path, t[1]);
        }
        // The order of the sections is compared too, not just their presence.
        QCOMPARE(dat.tags, (QList<QByteArray>{"PPTH", "PVBR", "PQTZ", "PWAV", "PWV2", "PCOB", "PCOB"}));
        QCOMPARE(ext.tags, (QList<QByteArray>{"PPTH", "PWV3", "PCOB", "PCOB", "PCO2", "PCO2", "PWV5", "PWV4"}));
        QCOMPARE(two.tags, (QList<QByteArray>{"PPTH", "PWV7", "PWV6", "PWVC"}));

        // Beat grid: the track's tempo, beats to the end of the track, bars of four.
        if (bpm == 0) {
            QCOMPARE(dat.beats, 0);
        } else {
            QCOMPARE(dat.firstTempo, bpm);
            // 90 s at 12800 with the first beat at 25 ms gives about 191.9, while the grid has 192
            // beats. The tolerance of one covers such a partly filled last beat.
            const double expected = (length * 1000.0 - dat.firstBeatMs) * bpm / 6000000.0;
            QVERIFY2(std::abs(dat.beats - expected) <= 1.0, qPrintable(QStringLiteral("%1 beats").arg(dat.beats)));
            QVERIFY(dat.barsCount1To4);
        }
        // Waveforms: fixed-size previews, details at 150 entries a second.
        QCOMPARE(dat.entries.value("PWAV"), 400u);
        QCOMPARE(dat.entries.value("PWV2"), 100u);
        QCOMPARE(ext.entries.value("PWV4"), 1200u);
        QCOMPARE(two.entries.value("PWV6"), 1200u);
        // All three detail waveforms must have one entry for each column, so a 90 s track needs
        // 13500 in each.
        for (const quint32 n : {ext.entries.value("PWV3"), ext.entries.value("PWV5"), two.entries.value("PWV7")})
            QCOMPARE(n, quint32(length * 150));
        for (const quint16 g : two.gains)
            QVERIFY(g >= 1 && g <= 1999);

        // Cues: the database's hot and memory cues in both cue lists.
        QCOMPARE(dat.hotCues, t[5].toInt());
        QCOMPARE(dat.memoryCues, t[6].toInt());
        QCOMPARE(ext.hotCues2, t[5].toInt());
        QCOMPARE(ext.memoryCues2, t[6].toInt());
        QStringList times;
        for (const quint32 ms : ext.cueTimes2)
            times.append(QString::number(ms));
        // group_concat gives NULL for a track without cues, which stands for an empty list here.
        QCOMPARE(times.join(u','), t[7].isNull() ? QString() : t[7]);
    }
}

// Two runs with seed 3 must match in every database row, file path and file size, and a run with
// seed 4 must differ.
void TestDemoLibrary::sameSeedSameLibrary()
{
    QTemporaryDir a;
    QTemporaryDir b;
    QTemporaryDir c;
    // Audio is left out, so the comparison covers the database, the pictures and the analysis
    // files.
    const QStringList args = {QStringLiteral("--tracks"), QStringLiteral("25"), QStringLiteral("--no-audio")};
    // The two runs write to different folders; dump() replaces the folder's path, so only real
    // differences remain.
    for (QTemporaryDir *d : {&a, &b})
        QCOMPARE(
            runTool(args
                    + QStringList{QStringLiteral("--home"), d->path(), QStringLiteral("--seed"), QStringLiteral("3")})
                .exitCode,
            0);
    QCOMPARE(
        runTool(args + QStringList{QStringLiteral("--home"), c.path(), QStringLiteral("--seed"), QStringLiteral("4")})
            .exitCode,
        0);
    const QStringList first = dump(a.path());
    // Two empty dumps would be equal as well, so the first one has to hold a real library.
    QVERIFY(first.size() > 100);
    QCOMPARE(dump(b.path()), first);
    QVERIFY(dump(c.path()) != first);
}

// Only the first row has a valid command line and is refused for the existing database, with exit
// code 1. The others fail while the arguments are checked and give 2.
void TestDemoLibrary::refusals_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    QTest::newRow("library exists") << QStringList{} << 1 << "already exists";
    QTest::newRow("no home") << QStringList{QStringLiteral("--tracks"), QStringLiteral("5")} << 2 << "usage";
    QTest::newRow("zero tracks") << QStringList{QStringLiteral("--tracks"), QStringLiteral("0")} << 2 << "--tracks";
    QTest::newRow("too many tracks") << QStringList{QStringLiteral("--tracks"), QStringLiteral("100001")} << 2
                                     << "--tracks";
    QTest::newRow("not a number") << QStringList{QStringLiteral("--tracks"), QStringLiteral("ten")} << 2 << "--tracks";
    // The seed is read as an unsigned number, so a negative one is refused and not wrapped round.
    QTest::newRow("bad seed") << QStringList{QStringLiteral("--seed"), QStringLiteral("-1")} << 2 << "--seed";
    QTest::newRow("unknown option") << QStringList{QStringLiteral("--tracs"), QStringLiteral("5")} << 2 << "tracs";
}

void TestDemoLibrary::refusals()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    // Every refusal leaves the existing library as it was.
    const QByteArray before = readAll(m_home + kDbPath);
    // Every other row aims at the shared library, so a refusal that came too late would show in
    // its database.
    if (QByteArray(QTest::currentDataTag()) != "no home")
        args << QStringLiteral("--home") << m_home;
    const Run r = runTool(args);
    QCOMPARE(r.exitCode, exitCode);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    // The summary line goes to stdout, so any output there would mean that the tool reported
    // success.
    QVERIFY(r.out.isEmpty());
    // Compares the whole database file with the bytes read before the run, which also catches
    // changes that leave its size the same.
    QCOMPARE(readAll(m_home + kDbPath), before);
}

QTEST_GUILESS_MAIN(TestDemoLibrary)
#include "tst_demolibrary.moc"
