/*
 * Checks the analysis file parser and the waveform built from its columns. The synthetic rows
 * assemble files byte by byte with the AnlzBytes helpers, so that each breaks one rule of the
 * format, and compare the whole result. Further tests run over real exported files, cut one of
 * them at every length and try paths that must not be read. In many tag rows a good tag comes
 * before a bad one, so the expected value shows that the bad tag changed nothing.
 */
#include "AnlzBytes.h"
#include "AnlzParser.h"
#include "AnlzWaveform.h"

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace AnlzBytes;
using Refusal = AnlzParser::Refusal;
using Kind = AnlzWaveform::Kind;

Q_DECLARE_METATYPE(AnlzFileContents)
Q_DECLARE_METATYPE(std::optional<AnlzParser::Refusal>)

namespace {

const QString kExport = QStringLiteral(TAVRIN_TESTDATA_DIR "/rekordbox-anlz/pyrekordbox/export/PIONEER/USBANLZ");

// Ends the whole run if the file can't be opened, so missing test data can't pass for an empty
// file.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return f.readAll();
}

AnlzFileContents withMono(QList<WaveColumn> columns)
{
    AnlzFileContents c;
    c.monoPreview = std::move(columns);
    return c;
}

// Cuts the data and writes the new size into the file length field at offset 8, so the header is
// consistent again. Below 12 bytes that field isn't complete and the data is left as cut.
QByteArray patchedLength(QByteArray data, qsizetype length)
{
    data.truncate(length);
    if (data.size() >= 12)
        data.replace(8, 4, u32(quint32(data.size())));
    return data;
}

} // namespace

class TestAnlzParser : public QObject
{
    Q_OBJECT

private slots:
    void header_data();
    void header();
    void tags_data();
    void tags();
    void truncationsOfARealFileNeverReadPastTheData();
    void everyRealFileParses();
    void realFiles_data();
    void realFiles();
    void fileReadsOnlyRegularFilesWithinTheLimit();
    void waveformScaleAndHeights_data();
    void waveformScaleAndHeights();
    void kindRawValues();
};

void TestAnlzParser::header_data()
{
    QTest::addColumn<QByteArray>("data");
    // No value means that the header must be accepted.
    QTest::addColumn<std::optional<Refusal>>("refusal");

    // A bare 12-byte header without tags, the smallest input that read() accepts; the rows below
    // alter it.
    const QByteArray empty = file({}, 12);
    QTest::newRow("11 bytes") << empty.left(11) << std::optional(Refusal::tooShort);
    // Only the first four bytes differ from the accepted file, so nothing but the magic can cause
    // the refusal.
    QTest::newRow("wrong magic") << QByteArray("PMAX") + empty.mid(4) << std::optional(Refusal::notPMAI);
    // Claims a single byte more than is there, the smallest excess that must be refused.
    QTest::newRow("file length one past the data") << file({mono(bytes({1}))}, 28, file({mono(bytes({1}))}).size() + 1)
                                                   << std::optional(Refusal::fileLengthBeyondData);
    QTest::newRow("file length 0xFFFFFFFF")
        << file({}, 12, 0xFFFFFFFFu) << std::optional(Refusal::fileLengthBeyondData);
    // One below the smallest allowed header length; the next row has exactly 12 and passes.
    QTest::newRow("header length 11") << file({}, 11) << std::optional(Refusal::headerLengthTooShort);
    QTest::newRow("header length 12, no tag") << empty << std::optional<Refusal>();
    // The header itself is acceptable, but the walk would start far past the 16 bytes, so no tag
    // is read and the contents stay empty. In 32-bit arithmetic 0xFFFFFFF8 + 12 would be 4 and the
    // loop would be entered.
    QTest::newRow("header length past the file")
        << QByteArray("PMAI") + u32(0xFFFFFFF8u) + u32(16) + u32(0) << std::optional<Refusal>();
}

void TestAnlzParser::header()
{
    QFETCH(QByteArray, data);
    QFETCH(std::optional<Refusal>, refusal);
    const auto result = AnlzParser::read(data);
    if (refusal) {
        QVERIFY(!result);
        QCOMPARE(result.error(), *refusal);
        // parse() must refuse whatever read() refuses, though it doesn't say why.
        QVERIFY(!AnlzParser::parse(data));
        QVERIFY(!AnlzParser::describe(*refusal).isEmpty());
    } else {
        QVERIFY(result);
        // Accepted headers in this table lead to no readable tag, so the result equals the default
        // value.
        QCOMPARE(*result, AnlzFileContents());
    }
}

void TestAnlzParser::tags_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<AnlzFileContents>("expected");

    const QByteArray pwav = mono(bytes({0xE5, 0x1F}));
    // 0xE5 splits into 5 and 7, and 0x1F fills the low five bits only, giving 31 and 0.
    const AnlzFileContents pwavRead = withMono({{5, 7, 0, 0}, {31, 0, 0, 0}});

    QTest::newRow("PWAV byte 0xE5") << file({pwav}) << pwavRead;
    {
        QByteArray d = file({pwav});
        const qsizetype used = d.size();
        d += mono(bytes({1, 2, 3}));
        // Sets the file length to the size before the second tag was added. If that tag were read,
        // its three columns would replace the two expected.
        d.replace(8, 4, u32(quint32(used)));
        QTest::newRow("bytes after the file length are ignored") << d << pwavRead;
    }
    // 8 is less than a tag's own 12-byte start, so the walk ends there. The tag behind it is well
    // formed and would overwrite the result if it were reached.
    QTest::newRow("tag length 8 ends the walk")
        << file({pwav, QByteArray("PWAV") + u32(12) + u32(8) + u32(0), mono(bytes({0}))}) << pwavRead;
    // The tag before it is kept: a bad length ends the walk but doesn't refuse the file.
    QTest::newRow("tag past the file length ends the walk")
        << file({pwav, QByteArray("PWAV") + u32(20) + u32(0xFFFFFFF0u) + u32(1)}) << pwavRead;
    // The known tag comes second, so it is found only if the unknown one is stepped over
    // correctly.
    QTest::newRow("unknown tag skipped by its length") << file({tag("PXYZ", QByteArray(9, '\x7')), pwav}) << pwavRead;
    {
        AnlzFileContents c;
        // From the bytes 1, 2, 3: low is the third, mid the first and high the second.
        c.threeBand = QList<WaveColumn>{{3, 1, 2, 0}};
        QTest::newRow("PWV6 columns are low, mid, high from bytes 2, 0, 1") << file({threeBand(bytes({1, 2, 3}))}) << c;
        // If the entry size weren't checked, the 9s would replace the good column.
        QTest::newRow("PWV6 entry size 2 is ignored")
            << file({threeBand(bytes({1, 2, 3})), threeBand(bytes({9, 9, 9}), 2)}) << c;
        QByteArray tooMany = threeBand(bytes({9, 9, 9}));
        // Offset 16 holds the entry count. Two entries need 20 + 6 = 26 bytes, more than a tag
        // with one entry has.
        tooMany.replace(16, 4, u32(2));
        QTest::newRow("PWV6 announcing more entries than it holds keeps the earlier one")
            << file({threeBand(bytes({1, 2, 3})), tooMany}) << c;
        // 3 x 0x55555556 wraps to 2 in 32 bits: must read as far too many entries.
        const QByteArray wrap = tag("PWV6", u32(3) + u32(0x55555556u) + QByteArray(28, '\x1'), 20);
        QTest::newRow("PWV6 0x55555556 entries in 40 bytes") << file({threeBand(bytes({1, 2, 3})), wrap}) << c;
        // The entry size is there and correct, but the tag ends before the count.
        QTest::newRow("PWV6 shorter than its own fields")
            << file({threeBand(bytes({1, 2, 3})), tag("PWV6", u32(3))}) << c;
    }
    {
        AnlzFileContents c;
        c.colorPreview = QList<WaveColumn>{{0x10, 0x20, 0x05, 0x20}};
        // Bytes 2 and 5 have their top bit set. Unmasked, 0x90 would win the maximum; masked it is
        // 0x10, and byte 4 with 0x20 wins.
        const QByteArray entry = bytes({0x00, 0x00, 0x90, 0x10, 0x20, 0x85});
        QTest::newRow("PWV4 entry masks bytes 3 to 5, back bar from bytes 2 to 4") << file({colorPreview(entry)}) << c;
        QTest::newRow("PWV4 entry size 3 is ignored") << file({colorPreview(entry), colorPreview(entry, 3)}) << c;
        // 6 x 0x2AAAAAAB is 2 in 32 bits, which would seem to fit in the 16 bytes that follow the
        // fields.
        const QByteArray wrap = tag("PWV4", u32(6) + u32(0x2AAAAAABu) + u32(0) + QByteArray(16, '\x1'), 24);
        QTest::newRow("PWV4 count wrapping 32 bits") << file({colorPreview(entry), wrap}) << c;
    }
    {
        AnlzFileContents c;
        // The two entries with beat number 1 are at 500 and 2500 ms. The tempo comes from the
        // first entry although that is a beat 4, and the 12750 further on has no effect.
        c.downbeats = {0.5, 2.5};
        c.beatCount = 6;
        c.firstTempo = 12800;
        const QByteArray grid = beatGrid(
            {{4, 12800, 0}, {1, 12800, 500}, {2, 12750, 1000}, {3, 12800, 1500}, {4, 12800, 2000}, {1, 12800, 2500}});
        QTest::newRow("PQTZ keeps the times of beat 1") << file({grid}) << c;
        // A grid with no beats is valid, so it also resets the beat count and tempo of the grid
        // before it.
        QTest::newRow("PQTZ with 0 beats empties an earlier grid") << file({grid, beatGrid({})}) << AnlzFileContents();
        QByteArray tooMany = grid;
        // Offset 20 holds the beat count. 8 x 0x20000000 is exactly 2^32, which is 0 in 32 bits
        // and would pass as an empty body.
        tooMany.replace(20, 4, u32(0x20000000u));
        QTest::newRow("PQTZ count wrapping 32 bits keeps the earlier grid") << file({grid, tooMany}) << c;
    }
    {
        AnlzFileContents c;
        // 1 and 1999 are the two ends of the accepted range.
        c.bandGainsRaw = std::array<quint16, 3>{1, 1999, 100};
        QTest::newRow("PWVC (1, 1999, 100) accepted") << file({bandGains(1, 1999, 100)}) << c;
        // 2000 is the first value too large. The 100 and 50 beside it are fine but are dropped
        // with it.
        QTest::newRow("PWVC (100, 2000, 50) ignored") << file({bandGains(1, 1999, 100), bandGains(100, 2000, 50)}) << c;
        QTest::newRow("PWVC with a 0 ignored") << file({bandGains(1, 1999, 100), bandGains(0, 5, 5)}) << c;
        // 0xFFFFFFFC + 6 is 2 in 32 bits, which would pass the length check and put the values far
        // outside the data.
        const QByteArray farHeader = tag("PWVC", u16(0) + u16(5) + u16(5) + u16(5), 0xFFFFFFFCu);
        QTest::newRow("PWVC header length wrapping 32 bits") << file({bandGains(1, 1999, 100), farHeader}) << c;
    }
}

void TestAnlzParser::tags()
{
    QFETCH(QByteArray, data);
    QFETCH(AnlzFileContents, expected);
    const std::optional<AnlzFileContents> parsed = AnlzParser::parse(data);
    // A failed QVERIFY leaves the function, so the dereferences below have a value.
    QVERIFY(parsed);
    // Compared one by one first, so that a failure names the field; the last comparison also
    // covers the beat count, tempo and band gains.
    QCOMPARE(parsed->threeBand, expected.threeBand);
    QCOMPARE(parsed->colorPreview, expected.colorPreview);
    QCOMPARE(parsed->monoPreview, expected.monoPreview);
    QCOMPARE(parsed->downbeats, expected.downbeats);
    QCOMPARE(*parsed, expected);
}

void TestAnlzParser::truncationsOfARealFileNeverReadPastTheData()
{
    const QByteArray full = readAll(kExport + QStringLiteral("/P021/00006D2B/ANLZ0000.2EX"));
    const AnlzFileContents whole = *AnlzParser::parse(full);
    // Makes sure that the file has the waveform that the loop below compares with.
    QCOMPARE(whole.threeBand->size(), 1200);
    // Stops short of the full size, since the uncut file would be accepted and the first check
    // expects a refusal.
    for (qsizetype n = 0; n < full.size(); ++n) {
        // The data cut short under its own file length is refused...
        QVERIFY(!AnlzParser::parse(full.left(n)));
        // ...and, told its new length, parses what is still whole.
        const auto cut = AnlzParser::parse(patchedLength(full, n));
        // Once the length field is right, any cut that leaves the 12-byte header parses, even one
        // inside the header or a tag.
        QCOMPARE(bool(cut), n >= 12);
        // The waveform is there in full or not at all; a cut tag must never give a shorter list.
        if (cut && cut->threeBand)
            QCOMPARE(*cut->threeBand, *whole.threeBand);
    }
}

void TestAnlzParser::everyRealFileParses()
{
    int files = 0;
    QDirIterator it(QStringLiteral(TAVRIN_TESTDATA_DIR "/rekordbox-anlz"), {QStringLiteral("ANLZ0000.*")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const auto parsed = AnlzParser::readFile(path);
        // Reports the path, as the loop would otherwise not show which file failed.
        QVERIFY2(parsed, qPrintable(path));
        ++files;
    }
    // The exact number keeps the test from passing on a folder that is missing or only partly
    // there.
    QCOMPARE(files, 36);
}

// In the three preview columns -1 means that the preview must be absent. For downbeats and tempo a
// negative value means not checked, and an empty gains list means that the file must have none.
void TestAnlzParser::realFiles_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("beats");
    QTest::addColumn<int>("downbeats");
    QTest::addColumn<double>("firstDownbeat");
    QTest::addColumn<int>("tempo");
    QTest::addColumn<int>("mono");
    QTest::addColumn<int>("threeBand");
    QTest::addColumn<int>("color");
    QTest::addColumn<QList<int>>("gains");

    const QString demo1 = kExport + QStringLiteral("/P016/0000875E/ANLZ0000.");
    // 368 beats in bars of four give 92 downbeats; 12800 stands for 128 BPM.
    QTest::newRow("Demo Track 1 DAT") << demo1 + "DAT" << 368 << 92 << 0.025 << 12800 << 400 << -1 << -1
                                      << QList<int>();
    // The gains are in the file's order: 91 for mid, 138 for high, 396 for low.
    QTest::newRow("Demo Track 1 2EX") << demo1 + "2EX" << 0 << 0 << 0.0 << 0 << -1 << 1200 << -1
                                      << QList<int>{91, 138, 396};
    QTest::newRow("Demo Track 1 EXT") << demo1 + "EXT" << 0 << 0 << 0.0 << 0 << -1 << -1 << 1200 << QList<int>();
    // Only the beat count and the previews are checked for this track.
    QTest::newRow("Demo Track 2 DAT") << kExport + "/P053/0001D21F/ANLZ0000.DAT" << 257 << -1 << -1.0 << -1 << 400 << -1
                                      << -1 << QList<int>();
    // These files yield no beats, so the grid fields must be at their defaults while the 400 mono
    // columns are still read.
    for (const char *sampler : {"P017/00009B77", "P019/00020AA9", "P021/00006D2B", "P043/00011517"})
        QTest::newRow(sampler) << kExport + "/" + sampler + "/ANLZ0000.DAT" << 0 << 0 << 0.0 << 0 << 400 << -1 << -1
                               << QList<int>();
}

void TestAnlzParser::realFiles()
{
    QFETCH(QString, path);
    QFETCH(int, beats);
    QFETCH(int, downbeats);
    QFETCH(double, firstDownbeat);
    QFETCH(int, tempo);
    QFETCH(int, mono);
    QFETCH(int, threeBand);
    QFETCH(int, color);
    QFETCH(QList<int>, gains);

    const auto c = AnlzParser::parseFile(path);
    QVERIFY(c);
    QCOMPARE(c->beatCount, beats);
    if (downbeats >= 0)
        QCOMPARE(c->downbeats.size(), downbeats);
    // Rows with 0 skip this, because first() must not be called on an empty list.
    if (firstDownbeat > 0)
        QCOMPARE(c->downbeats.first(), firstDownbeat);
    if (tempo >= 0)
        QCOMPARE(c->firstTempo, tempo);
    // Maps an absent preview to -1, which keeps it apart from one that is present with no columns.
    const auto count = [](const std::optional<QList<WaveColumn>> &l) { return l ? int(l->size()) : -1; };
    QCOMPARE(count(c->monoPreview), mono);
    QCOMPARE(count(c->threeBand), threeBand);
    QCOMPARE(count(c->colorPreview), color);
    if (gains.isEmpty())
        QVERIFY(!c->bandGainsRaw);
    else
        QCOMPARE((std::array<int, 3>{(*c->bandGainsRaw)[0], (*c->bandGainsRaw)[1], (*c->bandGainsRaw)[2]}),
                 (std::array<int, 3>{gains[0], gains[1], gains[2]}));
}

void TestAnlzParser::fileReadsOnlyRegularFilesWithinTheLimit()
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("pipe.DAT"));
    // Nothing ever opens the pipe for writing, so a plain blocking open would hang here instead of
    // failing the test.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QCOMPARE(AnlzParser::readFile(fifo).error(), Refusal::unreadable);
    // Reading this device never reaches an end, so it has to be refused by its type.
    QCOMPARE(AnlzParser::readFile(QStringLiteral("/dev/zero")).error(), Refusal::unreadable);
    QCOMPARE(AnlzParser::readFile(dir.path()).error(), Refusal::unreadable);
    QCOMPARE(AnlzParser::readFile(dir.filePath(QStringLiteral("none.DAT"))).error(), Refusal::unreadable);

    const QString big = dir.filePath(QStringLiteral("big.DAT"));
    {
        QFile f(big);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Starts with a valid file, so the size alone decides between the refusal and the success
        // below.
        QVERIFY(f.write(file({mono(bytes({1}))})));
        QVERIFY(f.resize(32 * 1024 * 1024 + 1)); // sparse
    }
    QCOMPARE(AnlzParser::readFile(big).error(), Refusal::unreadable);
    // Exactly at the limit is allowed. The zeros after the small file lie past its file length
    // field and are ignored.
    QVERIFY(QFile::resize(big, 32 * 1024 * 1024));
    QVERIFY(AnlzParser::readFile(big));
}

void TestAnlzParser::waveformScaleAndHeights_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QList<WaveColumn>>("columns");
    QTest::addColumn<double>("scale");
    QTest::addColumn<qsizetype>("index");
    QTest::addColumn<QList<double>>("heights");

    // The first column weighs 49 + 16 + 5 = 70 and the second 4.9 + 3.2 + 2.5 = 10.6, so the scale
    // is 70. At height 60 the first column's three bars are 42, about 13.7 and about 4.3, together
    // the full 60.
    const QList<WaveColumn> cols{{100, 50, 20, 90}, {10, 10, 10, 0}};
    const double largest = 0.49 * 100 + 0.32 * 50 + 0.25 * 20;
    QTest::newRow("threeBand scale is the largest weighted sum")
        << int(Kind::threeBand) << cols << largest << qsizetype(0)
        << QList<double>{60 * 0.49 * 100 / largest, 60 * 0.32 * 50 / largest, 60 * 0.25 * 20 / largest};
    // The largest sum is 0, so the scale falls back to 1 and the heights are 0 instead of 0 / 0.
    QTest::newRow("threeBand all silent scales by 1")
        << int(Kind::threeBand) << QList<WaveColumn>{{}, {}} << 1.0 << qsizetype(1) << QList<double>{0, 0, 0};
    QTest::newRow("threeBand without columns")
        << int(Kind::threeBand) << QList<WaveColumn>() << 1.0 << qsizetype(0) << QList<double>{0, 0, 0};
    // Uses v2, here 20, for the bar and ignores v3, the largest value but one in that column.
    QTest::newRow("colorPreview by its front bar")
        << int(Kind::colorPreview) << cols << 127.0 << qsizetype(0) << QList<double>{60 * 20 / 127.0, 0, 0};
    // The second column has v0 = 10, so the bar is 600 / 31, about 19.4.
    QTest::newRow("mono by v0") << int(Kind::mono) << cols << 31.0 << qsizetype(1)
                                << QList<double>{60 * 10 / 31.0, 0, 0};
    QTest::newRow("index -1") << int(Kind::mono) << cols << 31.0 << qsizetype(-1) << QList<double>{0, 0, 0};
    // With two columns, index 2 is the first one past the end and gives zeros, as -1 does.
    QTest::newRow("index = count") << int(Kind::threeBand) << cols << largest << qsizetype(2) << QList<double>{0, 0, 0};
}

void TestAnlzParser::waveformScaleAndHeights()
{
    QFETCH(int, kind);
    QFETCH(QList<WaveColumn>, columns);
    QFETCH(double, scale);
    QFETCH(qsizetype, index);
    QFETCH(QList<double>, heights);
    // Built without gains, so the defaults apply that the expected values were worked out with.
    const AnlzWaveform w(Kind(kind), columns, {});
    QCOMPARE(w.amplitudeScale(), scale);
    const AnlzWaveform::Heights h = w.heights(index, 60);
    // QCOMPARE allows doubles a small relative difference, so rounding in the expected products
    // doesn't matter.
    QCOMPARE(h.low, heights[0]);
    QCOMPARE(h.mid, heights[1]);
    QCOMPARE(h.high, heights[2]);
}

void TestAnlzParser::kindRawValues()
{
    // Each kind must survive the trip to text and back, which also shows that no two share a text.
    for (Kind k : {Kind::threeBand, Kind::colorPreview, Kind::mono})
        QCOMPARE(AnlzWaveform::kindFromRawValue(AnlzWaveform::rawValue(k)), std::optional(k));
    // The round trip would still pass if the texts changed, so one is pinned here.
    QCOMPARE(AnlzWaveform::rawValue(Kind::colorPreview), QStringLiteral("colorPreview"));
    // The wrong case of the first letter is enough for no match.
    QVERIFY(!AnlzWaveform::kindFromRawValue(QStringLiteral("ThreeBand")));
}

// No test here needs a window, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestAnlzParser)
#include "tst_anlzparser.moc"
