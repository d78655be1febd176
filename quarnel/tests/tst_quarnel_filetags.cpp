// Tag writes through the real bridge on demo audio files: only the asked field
// changes, in the tags the file had, and the undo gives the file back as it was.
#include "QuarnelRun.h"

#include <sqlite3.h>

#include <taglib/aifffile.h>
#include <taglib/commentsframe.h>
#include <taglib/flacfile.h>
#include <taglib/id3v1tag.h>
#include <taglib/id3v2frame.h>
#include <taglib/id3v2header.h>
#include <taglib/id3v2tag.h>
#include <taglib/infotag.h>
#include <taglib/mpegfile.h>
#include <taglib/textidentificationframe.h>
#include <taglib/tpropertymap.h>
#include <taglib/wavfile.h>
#include <taglib/xiphcomment.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// The letter outside ASCII makes a wrong text encoding in any of the tags show up as a different
// title.
const QString kTitle = QStringLiteral("Nächte am Fluss");

// Big-endian, as AIFF stores its sizes: 00 00 01 02 gives 258. The casts to uchar keep bytes from
// 0x80 up from turning negative. The caller makes sure that four bytes are there.
quint32 be32(const QByteArray &b, qsizetype at)
{
    return quint32(uchar(b[at])) << 24 | quint32(uchar(b[at + 1])) << 16 | quint32(uchar(b[at + 2])) << 8
           | uchar(b[at + 3]);
}

// Little-endian, as RIFF stores its sizes: 02 01 00 00 gives 258.
quint32 le32(const QByteArray &b, qsizetype at)
{
    return quint32(uchar(b[at + 3])) << 24 | quint32(uchar(b[at + 2])) << 16 | quint32(uchar(b[at + 1])) << 8
           | uchar(b[at]);
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// AIFF files start with FORM. They have the same chunk layout as RIFF and differ in byte order,
// which chunks() and addChunk() tell by the first four bytes.
bool isRiff(const QByteArray &b)
{
    return b.startsWith("RIFF") || b.startsWith("FORM");
}

// The chunk names of a RIFF or AIFF file in order, and the bytes of every
// chunk that is not a tag.
QPair<QStringList, QByteArray> chunks(const QByteArray &b)
{
    const bool little = b.startsWith("RIFF");
    QStringList names;
    QByteArray audio;
    // The first 12 bytes are the container's name, its size and its type. The loop goes on while
    // there is room for another 8-byte chunk header.
    for (qsizetype at = 12; at + 8 <= b.size();) {
        const QByteArray name = b.mid(at, 4);
        const qsizetype size = little ? le32(b, at + 4) : be32(b, at + 4);
        names << QString::fromLatin1(name);
        const QByteArray data = b.mid(at + 8, size);
        // Taggers write the name as "ID3 " or "id3 ", so case is ignored. A LIST chunk is a tag
        // only if its content starts with INFO; any other LIST counts as audio.
        const bool tag = name.toUpper() == "ID3 " || (name == "LIST" && data.startsWith("INFO"));
        if (!tag)
            audio += name + data;
        // Chunks start at even offsets, and the fill byte is not part of the size: a chunk of 5
        // bytes takes 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    return {names, audio};
}

// Everything of the file but its tags.
QByteArray audioBytes(const QByteArray &b)
{
    if (isRiff(b))
        return chunks(b).second;
    qsizetype start = 0;
    qsizetype end = b.size();
    if (b.startsWith("ID3")) {
        // An ID3v2 size has seven bits in each byte: 00 00 02 01 is 2 * 128 + 1 = 257. The 10
        // bytes of the header are not included, so the audio would start at 267.
        const qsizetype size = (uchar(b[6]) << 21) | (uchar(b[7]) << 14) | (uchar(b[8]) << 7) | uchar(b[9]);
        // Flag 0x10 announces a footer, which takes another 10 bytes.
        start = 10 + size + ((uchar(b[5]) & 0x10) ? 10 : 0);
    }
    // FLAC keeps its tags in metadata blocks before the audio. All these blocks are skipped, so a
    // change in padding does not alter the digest.
    if (b.mid(start, 4) == "fLaC") {
        qsizetype at = start + 4;
        bool last = false;
        while (!last && at + 4 <= b.size()) {
            // The top bit marks the last metadata block. The length in the next three bytes leaves
            // out the 4-byte block header: a block of 34 bytes moves the position on by 38.
            last = uchar(b[at]) & 0x80;
            at += 4 + ((uchar(b[at + 1]) << 16) | (uchar(b[at + 2]) << 8) | uchar(b[at + 3]));
        }
        start = at;
    }
    // An ID3v1 tag is the last 128 bytes of a file and starts with "TAG".
    if (end - start >= 128 && b.mid(end - 128, 3) == "TAG")
        end -= 128;
    return b.mid(start, end - start);
}

// The prefix keeps the same field of two tags apart, as in "id3v2:TITLE" and "id3v1:TITLE".
// Several values of one field are joined with "|".
void addProperties(QMap<QString, QString> &out, const QString &prefix, const TagLib::PropertyMap &map)
{
    for (auto it = map.begin(); it != map.end(); ++it)
        out.insert(prefix + QString::fromStdString(it->first.to8Bit(true)),
                   QString::fromStdString(it->second.toString("|").to8Bit(true)));
}

void describeID3v2(QMap<QString, QString> &out, TagLib::ID3v2::Tag *tag)
{
    out.insert("id3v2", QString::number(tag->header()->majorVersion()));
    QStringList frames;
    // The frame names are listed in tag order with repeats, so a frame that was lost, added or
    // moved shows even if no property tells of it.
    for (const TagLib::ID3v2::Frame *frame : tag->frameList())
        frames << QString::fromLatin1(frame->frameID().data(), int(frame->frameID().size()));
    out.insert("id3v2 frames", frames.join(u','));
    addProperties(out, "id3v2:", tag->properties());
}

// What a file says in each of its tags, which tags and chunks it has, and a
// digest of its audio.
QMap<QString, QString> describe(const QString &path)
{
    QMap<QString, QString> out;
    const QByteArray name = QFile::encodeName(path);
    const QByteArray bytes = readAll(path);
    // A digest instead of the bytes keeps the map small and a failed comparison readable.
    out.insert("audio",
               QString::fromLatin1(QCryptographicHash::hash(audioBytes(bytes), QCryptographicHash::Sha256).toHex()));
    if (isRiff(bytes))
        out.insert("chunks", chunks(bytes).first.join(u','));
    if (path.endsWith(".mp3")) {
        // The false tells TagLib not to read the audio properties, which are not needed here. The
        // same goes for the other formats below.
        TagLib::MPEG::File f(name.constData(), false);
        // Asks whether the file itself has the tag. A tag object alone proves nothing, since
        // TagLib may hand out an empty one.
        if (f.hasID3v2Tag())
            describeID3v2(out, f.ID3v2Tag());
        if (f.hasID3v1Tag())
            addProperties(out, "id3v1:", f.ID3v1Tag()->properties());
        out.insert("ape", f.hasAPETag() ? "yes" : "no");
    } else if (path.endsWith(".flac")) {
        TagLib::FLAC::File f(name.constData(), false);
        out.insert("flac id3", QString("%1 %2").arg(f.hasID3v1Tag()).arg(f.hasID3v2Tag()));
        if (f.hasXiphComment()) {
            addProperties(out, "xiph:", f.xiphComment()->properties());
            // Kept in the map so that an edit that replaces the vendor string of the comment is
            // noticed.
            out.insert("xiph vendor", QString::fromStdString(f.xiphComment()->vendorID().to8Bit(true)));
        }
    } else if (path.endsWith(".wav")) {
        TagLib::RIFF::WAV::File f(name.constData(), false);
        if (f.hasID3v2Tag())
            describeID3v2(out, f.ID3v2Tag());
        if (f.hasInfoTag())
            addProperties(out, "info:", f.InfoTag()->properties());
    } else if (path.endsWith(".aiff") || path.endsWith(".aif")) {
        TagLib::RIFF::AIFF::File f(name.constData(), false);
        if (f.hasID3v2Tag())
            describeID3v2(out, f.tag());
    }
    return out;
}

// Adds a tag chunk under the given name, as other taggers write it: at the
// end, or right after the format chunk.
void addChunk(const QString &path, const QByteArray &name, const QByteArray &data, bool early)
{
    QByteArray b = readAll(path);
    const bool little = b.startsWith("RIFF");
    QByteArray size(4, '\0');
    // Writes the size in the container's byte order: 300 becomes 2C 01 00 00 in a RIFF file and 00
    // 00 01 2C in an AIFF file.
    for (int i = 0; i < 4; ++i)
        size[little ? i : 3 - i] = char((data.size() >> (8 * i)) & 0xff);
    QByteArray chunk = name + size + data;
    // The fill byte for odd data; the size written above does not count it.
    if (data.size() & 1)
        chunk += '\0';
    // The first chunk starts at 12, so its size is at 16 and its data at 20. With 16 bytes of data
    // the early position is 36.
    const qsizetype firstSize = little ? le32(b, 16) : be32(b, 16);
    b.insert(early ? 20 + firstSize + (firstSize & 1) : b.size(), chunk);
    // The size in the container's header leaves out its own first 8 bytes. It has to grow with the
    // new chunk, or readers would stop before a chunk at the end.
    const quint32 total = quint32(b.size() - 8);
    for (int i = 0; i < 4; ++i)
        b[4 + (little ? i : 3 - i)] = char((total >> (8 * i)) & 0xff);
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(b);
}

// A comment and a DJ's own text frame beside the usual ones.
void addOwnFrames(TagLib::ID3v2::Tag *tag)
{
    auto *comment = new TagLib::ID3v2::CommentsFrame(TagLib::String::UTF8);
    comment->setLanguage("eng");
    comment->setText("kept comment");
    // The tag takes over the frames and deletes them, so they are made with new and not freed
    // here.
    tag->addFrame(comment);
    tag->addFrame(new TagLib::ID3v2::UserTextIdentificationFrame("DJ NOTE", TagLib::StringList("warm up only")));
}

// Brings a demo file into the state its row asks for. An empty `how` matches no branch and leaves
// the file as the demo library made it.
void prepare(const QString &path, const QString &how)
{
    const QByteArray name = QFile::encodeName(path);
    if (how == "id3v2.3") {
        TagLib::MPEG::File f(name.constData(), false);
        addOwnFrames(f.ID3v2Tag(true));
        // StripOthers drops the kinds of tag not named in the call, so the file is left without
        // ID3v1. DoNotDuplicate keeps TagLib from copying values between ID3v1 and ID3v2.
        QVERIFY(f.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripOthers, TagLib::ID3v2::v3,
                       TagLib::File::DoNotDuplicate));
    } else if (how == "id3v2.4+id3v1") {
        TagLib::MPEG::File f(name.constData(), false);
        addOwnFrames(f.ID3v2Tag(true));
        // Passing true creates the tag; the calls after it find it there.
        f.ID3v1Tag(true)->setTitle("Old Title");
        f.ID3v1Tag()->setArtist("Old Artist");
        f.ID3v1Tag()->setYear(1999);
        QVERIFY(f.save(TagLib::MPEG::File::ID3v1 | TagLib::MPEG::File::ID3v2, TagLib::File::StripOthers,
                       TagLib::ID3v2::v4, TagLib::File::DoNotDuplicate));
    } else if (how.startsWith("chunk ")) {
        // "chunk <name> <version> [early]": an ID3 chunk named as some taggers name it.
        const QStringList parts = how.split(u' ');
        // This tag belongs to no file. It is only rendered to bytes, which addChunk then puts into
        // the container.
        TagLib::ID3v2::Tag tag;
        tag.setTitle("Old Title");
        tag.setArtist("Old Artist");
        addOwnFrames(&tag);
        const TagLib::ByteVector data = tag.render(parts[2] == "3" ? TagLib::ID3v2::v3 : TagLib::ID3v2::v4);
        // The added space fills the name up to four characters, "id3" to "id3 ". A fourth word, as
        // in "chunk id3 3 early", asks for the early position.
        addChunk(path, parts[1].toLatin1() + ' ', QByteArray(data.data(), int(data.size())), parts.size() > 3);
    }
}

void setTimes(const QString &path, const struct timespec &mtime)
{
    // Sets access and modification time to the same value.
    const struct timespec times[2] = {mtime, mtime};
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

struct stat statOf(const QString &path)
{
    // Zeroed first, so a failed stat gives a mode and time of 0, which the comparisons at the end
    // of titleEdit do not accept.
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return info;
}

// The first column of every row, as text. If the query cannot be prepared the list is empty, and
// titleEdit then finds no file for its row.
QStringList column(const QString &db, const QByteArray &sql)
{
    sqlite3 *h = nullptr;
    sqlite3_open_v2(QFile::encodeName(db).constData(), &h, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *st = nullptr;
    QStringList values;
    if (sqlite3_prepare_v2(h, sql.constData(), -1, &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW)
            values << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
    // The statement has to go before the connection: sqlite3_close refuses while one is still
    // open.
    sqlite3_finalize(st);
    sqlite3_close(h);
    return values;
}

} // namespace

// One demo library serves all rows. Each row takes an audio file that no earlier row has used,
// edits its title through the bridge, checks its tags and undoes the edit.
class TestQuarnelFileTags : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void titleEdit_data();
    void titleEdit();

private:
    QTemporaryDir m_home;
    QString m_db;
    QProcessEnvironment m_env;
    // Paths already taken, so that a row never starts from a file that another row has prepared.
    QStringList m_used;
};

void TestQuarnelFileTags::initTestCase()
{
    // A skip here skips every row of the class, since none can run without the library.
    if (QStandardPaths::findExecutable("ffmpeg").isEmpty())
        QSKIP("The demo library needs ffmpeg for its MP3, FLAC and AIFF files.");
    m_env = QProcessEnvironment::systemEnvironment();
    m_env.insert("HOME", m_home.path());
    m_env.insert("XDG_DATA_HOME", m_home.path() + "/.local/share");
    m_db = m_home.path() + "/Library/Pioneer/rekordbox/master.db";
    QProcess demo;
    demo.start(QStringLiteral(TAVRIN_BIN_DIR "/demo-library"), {"--home", m_home.path(), "--tracks", "60"});
    QVERIFY(demo.waitForFinished(240000));
    QCOMPARE(demo.exitCode(), 0);
}

void TestQuarnelFileTags::titleEdit_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("how");
    // What the file says after the edit beyond what it said before, "%t" the new title.
    QTest::addColumn<QStringList>("expected");
    // Each item is key=value with the keys that describe() makes. A value starting with "+" is
    // added to the old one after a comma. Whatever is not listed must stay as it was.
    QTest::newRow("mp3 ID3v2.3, no ID3v1") << ".mp3"
                                           << "id3v2.3" << QStringList{"id3v2:TITLE=%t"};
    QTest::newRow("mp3 ID3v2.4 and ID3v1") << ".mp3"
                                           << "id3v2.4+id3v1" << QStringList{"id3v2:TITLE=%t", "id3v1:TITLE=%t"};
    QTest::newRow("flac") << ".flac"
                          << "" << QStringList{"xiph:TITLE=%t"};
    // A file without a tag gets a new one: version 2.3, holding only the title frame, in a chunk
    // after the others.
    QTest::newRow("aiff without ID3") << ".aiff"
                                      << ""
                                      << QStringList{"id3v2=3", "id3v2 frames=TIT2", "id3v2:TITLE=%t", "chunks=+ID3 "};
    QTest::newRow("aiff with id3 chunk v2.4") << ".aiff"
                                              << "chunk id3 4" << QStringList{"id3v2:TITLE=%t"};
    QTest::newRow("wav without tags") << ".wav"
                                      << "" << QStringList{"info:TITLE=%t", "chunks=+LIST"};
    QTest::newRow("wav with id3 chunk v2.3") << ".wav"
                                             << "chunk id3 3" << QStringList{"id3v2:TITLE=%t"};
    QTest::newRow("wav with ID3 chunk v2.4") << ".wav"
                                             << "chunk ID3 4" << QStringList{"id3v2:TITLE=%t"};
    // The chunk order is not listed as changed, so the tag has to stay before the audio data.
    QTest::newRow("wav with id3 chunk before its data") << ".wav"
                                                        << "chunk id3 3 early" << QStringList{"id3v2:TITLE=%t"};
}

void TestQuarnelFileTags::titleEdit()
{
    QFETCH(QString, suffix);
    QFETCH(QString, how);
    QFETCH(QStringList, expected);
    QString trackID, path;
    // Ordered by rowid, so the rows pick their files in the same order on every run.
    const QStringList rows = column(m_db, "SELECT ID || '|' || FolderPath FROM djmdContent ORDER BY rowid");
    for (const QString &row : rows) {
        // Everything after the first bar, so a path that has a bar in it stays whole.
        const QString p = row.section(u'|', 1);
        if (p.endsWith(suffix) && QFileInfo(p).isFile() && !m_used.contains(p)) {
            trackID = row.section(u'|', 0, 0);
            path = p;
            break;
        }
    }
    if (path.isEmpty())
        QSKIP("The demo library has no unused file of this format.");
    m_used << path;
    prepare(path, how);
    // Mode 0640, which the end of the test expects to find again after the file was written twice.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    const struct timespec mtime {
        1614834367, 123456789
    };
    // Has to come after prepare(), whose writes would set a new time.
    setTimes(path, mtime);
    const QByteArray bytesBefore = readAll(path);
    const QMap<QString, QString> before = describe(path);
    QVERIFY(!before.value("audio").isEmpty());

    const QString data = m_home.path() + "/.local/share/Tavrin";
    // A new folder for every row, so no row can meet the undo plan of another.
    const QString undoDir = data + "/undo/" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QDir().mkpath(undoDir);
    const QJsonObject e{{"id", QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()},
                        {"ts", "2026-12-17T08:00:00Z"},
                        {"trackID", trackID},
                        {"op", "setTitle"},
                        {"value", kTitle},
                        {"prev", ""},
                        {"trackTitle", ""},
                        {"trackArtist", ""}};
    const QString journal = data + "/journal-applying.jsonl";
    {
        QFile f(journal);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QJsonDocument(e).toJson(QJsonDocument::Compact) + '\n');
    }
    const QuarnelRun applied = QuarnelRun::run(
        {"apply", "--db", m_db, "--journal", journal, "--write-file-tags", "--undo-dir", undoDir}, m_env);
    QVERIFY2(applied.report.value("ok").toBool(), applied.out + applied.err);
    // Exactly one file may have been written: the one whose track the journal names.
    QCOMPARE(applied.report.value("fileWrites").toArray().size(), 1);
    QVERIFY2(applied.report.value("warnings").toArray().isEmpty(), applied.out);

    // Only the title moved, in the tags the file had; the audio is untouched.
    QMap<QString, QString> want = before;
    for (const QString &item : expected) {
        const QString key = item.section(u'=', 0, 0);
        QString value = item.section(u'=', 1);
        // With "COMM,SSND" before, the item "chunks=+ID3 " asks for "COMM,SSND,ID3 ".
        if (value.startsWith(u'+'))
            value = want.value(key) + u',' + value.mid(1);
        want.insert(key, value == "%t" ? kTitle : value);
    }
    const QMap<QString, QString> after = describe(path);
    for (auto it = want.begin(); it != want.end(); ++it)
        QCOMPARE(after.value(it.key()), it.value());
    // The loop looks only at keys that are wanted; this also catches a tag or field that was added
    // beyond them.
    QCOMPARE(after.keys(), want.keys());

    // The undo gives back the same bytes, mode and modification time.
    const QuarnelRun undone =
        QuarnelRun::run({"undo", "--db", m_db, "--plan", undoDir + "/undo-plan.json", "--journal", journal}, m_env);
    QVERIFY2(undone.report.value("ok").toBool(), undone.out + undone.err);
    QCOMPARE(undone.report.value("restoredFiles").toInt(), 1);
    QVERIFY(readAll(path) == bytesBefore);
    const struct stat info = statOf(path);
    // The mask drops the file type bits and keeps the permissions.
    QCOMPARE(info.st_mode & 07777, mode_t(0640));
    QCOMPARE(qint64(info.st_mtim.tv_sec), qint64(mtime.tv_sec));
    // The nanoseconds count too: a restore that kept whole seconds only would give 0 here instead
    // of 123456789.
    QCOMPARE(qint64(info.st_mtim.tv_nsec), qint64(mtime.tv_nsec));
}

QTEST_GUILESS_MAIN(TestQuarnelFileTags)
#include "tst_quarnel_filetags.moc"
