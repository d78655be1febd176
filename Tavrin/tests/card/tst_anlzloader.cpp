/*
 * Checks how a track's waveform is picked from its analysis files, cached, and handed on to the
 * phone. WaveformCache is tested directly and synchronously; AnlzLoader answers through futures,
 * so its tests call result() to wait. Input comes from real analysis folders, in part patched byte
 * by byte and written to a temporary folder. A counting reader shows how many files a request
 * opened, which is how hits and remembered misses are told from fresh loads.
 */
#include "AnlzLoader.h"
#include "CompanionMediaSources.h"
#include "LibraryFile.h"

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>

using Kind = AnlzWaveform::Kind;

namespace {

const QString kDemo1 =
    QStringLiteral(TAVRIN_TESTDATA_DIR "/rekordbox-anlz/pyrekordbox/export/PIONEER/USBANLZ/P016/0000875E");

QByteArray readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return f.readAll();
}

quint32 u32At(const QByteArray &d, qsizetype at)
{
    // Big-endian read. The quint8 casts matter where char is signed: without them a byte of 0x80
    // or more would widen with its upper bits set and spoil the result. Bytes 00 00 01 2C give
    // 300. The caller must keep at + 3 inside the array.
    return quint32(quint8(d[at])) << 24 | quint32(quint8(d[at + 1])) << 16 | quint32(quint8(d[at + 2])) << 8
           | quint8(d[at + 3]);
}

void putU32(QByteArray &d, qsizetype at, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        d[at + i] = char(v >> (24 - 8 * i));
}

// Offset of the first tag with this name in a well-formed file.
qsizetype tagAt(const QByteArray &d, const char *name)
{
    // The value at 4 is where the first tag starts, and the one at 8 inside a tag is the step to
    // the next. The + 12 bound keeps both the name and that step inside the data. A step of 0
    // would never end, hence the need for a well-formed file.
    for (qsizetype at = u32At(d, 4); at + 12 <= d.size(); at += u32At(d, at + 8))
        if (d.mid(at, 4) == name)
            return at;
    qFatal("no %s", name);
}

struct Counted {
    // Shared, so the copy inside the reader and the test look at one counter, and atomic, because
    // AnlzLoader may call the reader on another thread.
    std::shared_ptr<std::atomic<int>> reads = std::make_shared<std::atomic<int>>(0);
    WaveformCache::FileReader reader()
    {
        return [reads = reads](const QString &path) {
            ++*reads;
            return LibraryFile::read(path);
        };
    }
};

Track track(const QString &id, const std::optional<QString> &anlzDat)
{
    Track t;
    t.id = id;
    t.anlzDat = anlzDat;
    return t;
}

} // namespace

// Qt Test runs the private slots in order of declaration; a slot whose name ends in _data fills
// the table for its namesake, which then runs once per row.
class TestAnlzLoader : public QObject
{
    Q_OBJECT

private slots:
    void fileChoiceAndGains_data();
    void fileChoiceAndGains();
    void missesAreRememberedUntilClear();
    void evictionIsByFirstInsertion();
    void sharedLoaderAnswersOffTheCallerAndClears();
    void everyRealFolderLoadsAsThreeBand();
    void companionRouteSendsTheLoadedWaveform();
    void siblingPaths_data();
    void siblingPaths();
};

void TestAnlzLoader::fileChoiceAndGains_data()
{
    QTest::addColumn<QString>("files");  // which of DAT, 2EX, EXT are on disk
    QTest::addColumn<QString>("damage"); // what is changed in the 2EX
    QTest::addColumn<int>("kind");       // -1: none
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("downbeats");
    QTest::addColumn<QList<double>>("gains");

    const QList<double> real{3.96, 0.91, 1.38};
    const QList<double> defaults{0.49, 0.32, 0.25};
    QTest::newRow("all three: three-band with the main file's downbeats")
        << "DAT 2EX EXT"
        << "" << int(Kind::threeBand) << 1200 << 92 << real;
    QTest::newRow("2EX without PWVC: default gains") << "DAT 2EX EXT"
                                                     << "no PWVC" << int(Kind::threeBand) << 1200 << 92 << defaults;
    // The file stores mid 32, high 25, low 49 in hundredths; the expected list is in the order
    // low, mid, high, so it reads 0.49, 0.32, 0.25.
    QTest::newRow("PWVC (32, 25, 49) is mid, high, low")
        << "DAT 2EX"
        << "PWVC 32 25 49" << int(Kind::threeBand) << 1200 << 92 << QList<double>{0.49, 0.32, 0.25};
    QTest::newRow("empty PWV6: colour from EXT") << "DAT 2EX EXT"
                                                 << "empty PWV6" << int(Kind::colorPreview) << 1200 << 92 << defaults;
    QTest::newRow("damaged 2EX header: colour from EXT")
        << "DAT 2EX EXT"
        << "not PMAI" << int(Kind::colorPreview) << 1200 << 92 << defaults;
    QTest::newRow("main file alone: mono") << "DAT"
                                           << "" << int(Kind::mono) << 400 << 92 << defaults;
    QTest::newRow("main file missing: three-band without downbeats") << "2EX"
                                                                     << "" << int(Kind::threeBand) << 1200 << 0 << real;
    QTest::newRow("nothing on disk") << ""
                                     << "" << -1 << 0 << 0 << QList<double>();
}

void TestAnlzLoader::fileChoiceAndGains()
{
    QFETCH(QString, files);
    QFETCH(QString, damage);
    QFETCH(int, kind);
    QFETCH(int, columns);
    QFETCH(int, downbeats);
    QFETCH(QList<double>, gains);

    QTemporaryDir dir;
    for (const QString &ext : files.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        QByteArray data = readAll(kDemo1 + QStringLiteral("/ANLZ0000.") + ext);
        if (ext == QLatin1String("2EX")) {
            // The bytes of PWVC stay in the array; only the length in the file header shrinks to
            // the tag's offset, so a parser that honours it stops there.
            if (damage == QLatin1String("no PWVC"))
                putU32(data, 8, quint32(tagAt(data, "PWVC"))); // file ends before it
            else if (damage == QLatin1String("empty PWV6"))
                putU32(data, tagAt(data, "PWV6") + 16, 0);
            else if (damage == QLatin1String("not PMAI"))
                data[0] = 'X';
            else if (damage.startsWith(QLatin1String("PWVC"))) {
                const QStringList v = damage.split(QLatin1Char(' '));
                // The tag's own header length, at + 4, leads to its payload of 16-bit big-endian
                // values. For "PWVC 32 25 49" v[0] is the name, so i = 0 takes v[1] and writes 00
                // 20.
                const qsizetype at = tagAt(data, "PWVC") + qsizetype(u32At(data, tagAt(data, "PWVC") + 4));
                for (int i = 0; i < 3; ++i) {
                    data[at + 2 * i] = char(v[i + 1].toInt() >> 8);
                    data[at + 2 * i + 1] = char(v[i + 1].toInt());
                }
            }
        }
        QFile out(dir.filePath(QStringLiteral("ANLZ0000.") + ext));
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write(data) == data.size());
    }

    Counted counted;
    WaveformCache cache(counted.reader());
    const Track t = track(QStringLiteral("7"), dir.filePath(QStringLiteral("ANLZ0000.DAT")));
    const std::optional<AnlzWaveform> w = cache.waveform(t);
    // A three-band result costs 2 reads, the 2EX and the DAT for downbeats; any other outcome
    // costs 3, as EXT is tried as well. Files that are not there count too, so the empty folder
    // gives 3 - 0 = 3.
    QCOMPARE(*counted.reads, 3 - int(kind == int(Kind::threeBand)));
    if (kind < 0) {
        QVERIFY(!w);
        QVERIFY(cache.missingIDs().contains(t.id));
        QVERIFY(cache.cacheOrder().isEmpty());
        return;
    }
    QVERIFY(w);
    QCOMPARE(int(w->kind()), kind);
    QCOMPARE(w->columns().size(), columns);
    QCOMPARE(w->downbeats().size(), downbeats);
    if (downbeats)
        QCOMPARE(w->downbeats().first(), 0.025);
    QCOMPARE((QList<double>{w->bandGains().low, w->bandGains().mid, w->bandGains().high}), gains);
    QCOMPARE(cache.cacheOrder(), QList<QString>{t.id});

    // A second request is answered from memory.
    QCOMPARE(cache.waveform(t), w);
    QCOMPARE(*counted.reads, 3 - int(kind == int(Kind::threeBand)));
}

void TestAnlzLoader::missesAreRememberedUntilClear()
{
    QTemporaryDir dir;
    Counted counted;
    WaveformCache cache(counted.reader());
    const Track none = track(QStringLiteral("1"), std::nullopt);
    const Track absent = track(QStringLiteral("2"), dir.filePath(QStringLiteral("ANLZ0000.DAT")));

    QVERIFY(!cache.waveform(none));
    QCOMPARE(*counted.reads, 0);
    QVERIFY(!cache.waveform(absent));
    QCOMPARE(*counted.reads, 3);
    QCOMPARE(cache.missingIDs(), (QSet<QString>{"1", "2"}));

    QVERIFY(!cache.waveform(none));
    QVERIFY(!cache.waveform(absent));
    QCOMPARE(*counted.reads, 3);

    // Files that appeared meanwhile are found after a clear.
    QVERIFY(QFile::copy(kDemo1 + QStringLiteral("/ANLZ0000.DAT"), dir.filePath(QStringLiteral("ANLZ0000.DAT"))));
    // The DAT is there by now, but the remembered miss answers without looking at the disk.
    QVERIFY(!cache.waveform(absent));
    cache.clear();
    QVERIFY(cache.missingIDs().isEmpty());
    QCOMPARE(cache.waveform(absent)->kind(), Kind::mono);
    // Three reads before the clear and three after: 2EX and EXT are still absent and only the DAT
    // is found, hence mono.
    QCOMPARE(*counted.reads, 6);
}

void TestAnlzLoader::evictionIsByFirstInsertion()
{
    // This reader finds nothing, so whatever the cache returns must have come from store().
    WaveformCache cache([](const QString &) { return std::nullopt; });
    const auto wave = [](quint8 v) { return AnlzWaveform(Kind::mono, {{v, 0, 0, 0}}, {}); };
    for (int i = 0; i < 200; ++i)
        cache.store(wave(1), QString::number(i));
    // Reading the oldest does not refresh it; storing it again keeps its place.
    QVERIFY(cache.waveform(track(QStringLiteral("0"), std::nullopt)));
    cache.store(wave(2), QStringLiteral("0"));
    QCOMPARE(cache.cacheOrder().first(), QStringLiteral("0"));
    QCOMPARE(*cache.cache().constFind(QStringLiteral("0")), wave(2));

    // The 201st ID pushes out "0", the first one stored, although it was both read and replaced a
    // moment ago; "1" becomes the oldest.
    cache.store(wave(3), QStringLiteral("200"));
    QCOMPARE(cache.cache().size(), 200);
    QVERIFY(!cache.cache().contains(QStringLiteral("0")));
    QCOMPARE(cache.cacheOrder().first(), QStringLiteral("1"));
    QCOMPARE(cache.cacheOrder().last(), QStringLiteral("200"));
}

void TestAnlzLoader::sharedLoaderAnswersOffTheCallerAndClears()
{
    Counted counted;
    AnlzLoader loader(counted.reader());
    const Track t = track(QStringLiteral("9"), kDemo1 + QStringLiteral("/ANLZ0000.DAT"));
    const Track none = track(QStringLiteral("10"), QStringLiteral("/nowhere/ANLZ0000.DAT"));

    // Two requests for one track run one after the other: the second is a hit.
    auto first = loader.waveform(t);
    auto second = loader.waveform(t);
    QCOMPARE(second.result()->kind(), Kind::threeBand);
    QCOMPARE(first.result(), second.result());
    QVERIFY(!loader.waveform(none).result());
    // Two reads for the first request, none for the second, and three for the track whose files do
    // not exist.
    QCOMPARE(*counted.reads, 2 + 3);

    loader.clear();
    QVERIFY(!loader.waveform(none).result());
    QCOMPARE(loader.waveform(t).result()->columns().size(), 1200);
    // The clear forgot the miss as well as the hit: 5 reads so far, 3 for the absent files, 2 for
    // the real ones.
    QCOMPARE(*counted.reads, 5 + 3 + 2);
    // Only the hit appears in the order, not the missed "10". QCOMPARE in a lambda returns from
    // the lambda alone, and waiting makes sure the check has run before the test ends.
    loader.inspect([](const WaveformCache &state) { QCOMPARE(state.cacheOrder(), QList<QString>{"9"}); })
        .waitForFinished();
}

void TestAnlzLoader::everyRealFolderLoadsAsThreeBand()
{
    WaveformCache cache;
    int folders = 0;
    QDirIterator it(QStringLiteral(TAVRIN_TESTDATA_DIR "/rekordbox-anlz"), {QStringLiteral("ANLZ0000.DAT")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The path doubles as the ID, which keeps each folder's entry apart; with a shared ID the
        // second lookup would be a cache hit on the first.
        const auto w = cache.waveform(track(path, path));
        QVERIFY2(w && w->kind() == Kind::threeBand, qPrintable(path));
        QVERIFY(!w->columns().isEmpty());
        QVERIFY(w->amplitudeScale() >= 1);
        ++folders;
    }
    // Guards against passing on an empty search, where the loop body would never run.
    QCOMPARE(folders, 12);
}

// The phone's waveform is the card's: same kind, columns byte for byte, gains low, mid, high.
void TestAnlzLoader::companionRouteSendsTheLoadedWaveform()
{
    AnlzLoader loader;
    const auto w = loader.waveform(track(QStringLiteral("1"), kDemo1 + QStringLiteral("/ANLZ0000.DAT"))).result();
    QVERIFY(w);
    const CompanionWaveform sent = companionWaveform(*w);
    QCOMPARE(sent.kind, QStringLiteral("threeBand"));
    QCOMPARE(sent.columns.size(), w->columns().size());
    for (qsizetype i = 0; i < sent.columns.size(); ++i) {
        const WaveColumn &c = w->columns().at(i);
        QCOMPARE(sent.columns.at(i), (std::array<quint8, 4>{c.v0, c.v1, c.v2, c.v3}));
    }
    QCOMPARE(sent.gains, (std::array<double, 3>{w->bandGains().low, w->bandGains().mid, w->bandGains().high}));
    QCOMPARE(sent.downbeats, w->downbeats());
    QVERIFY(!sent.downbeats.isEmpty());
}

void TestAnlzLoader::siblingPaths_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    QTest::newRow("DAT") << "/a/P016/ANLZ0000.DAT"
                         << "/a/P016/ANLZ0000.2EX";
    // The dot of a folder name is not a suffix: the extension is appended, where a cut at the last
    // dot of the path would give /a.2EX.
    QTest::newRow("dotted folder") << "/a.b/ANLZ0000"
                                   << "/a.b/ANLZ0000.2EX";
    QTest::newRow("two dots") << "/a/x.tar.DAT"
                              << "/a/x.tar.2EX";
}

void TestAnlzLoader::siblingPaths()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(WaveformCache::sibling(path, u"2EX"), expected);
}

QTEST_GUILESS_MAIN(TestAnlzLoader)
#include "tst_anlzloader.moc"
