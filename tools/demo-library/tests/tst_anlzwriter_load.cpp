// The analysis files the demo library writes are read back by the
// application's own loader with the beats and gains that were put in.
#include "AnlzLoader.h"
#include "AnlzParser.h"
#include "AnlzWriter.h"
#include "TrackAnalysis.h"

#include <QTemporaryDir>
#include <QTest>

using namespace demo;

class TestAnlzWriterLoad : public QObject
{
    Q_OBJECT

private slots:
    void writtenFoldersLoad_data();
    void writtenFoldersLoad();
};

// The last row has no tempo, which takes the one-shot branch of the waveform and leaves the beat
// list empty.
void TestAnlzWriterLoad::writtenFoldersLoad_data()
{
    QTest::addColumn<int>("bpmX100");
    QTest::addColumn<int>("lengthSeconds");
    QTest::addColumn<int>("firstBeatMs");
    QTest::newRow("128 BPM, 90 s") << 12800 << 90 << 25;
    QTest::newRow("174 BPM, 40 s") << 17400 << 40 << 310;
    QTest::newRow("one-shot without beats") << 0 << 3 << 0;
}

void TestAnlzWriterLoad::writtenFoldersLoad()
{
    QFETCH(int, bpmX100);
    QFETCH(int, lengthSeconds);
    QFETCH(int, firstBeatMs);

    DemoTrack t;
    t.id = QStringLiteral("42");
    t.bpmX100 = bpmX100;
    t.lengthSeconds = lengthSeconds;
    t.firstBeatMs = firstBeatMs;
    t.location = QStringLiteral("/demo/track.mp3");
    // The expected values below are all taken from this data, so the test doesn't depend on what
    // seed 7 happens to produce.
    const AnlzData data = TrackAnalysis::make(t, 7);

    QTemporaryDir dir;
    QVERIFY(AnlzWriter::writeFiles(data, dir.path()));

    // Only the first beat of each bar, converted from milliseconds to seconds as the loaded
    // waveform gives them.
    QList<double> downbeats;
    for (const AnlzBeat &b : data.beats)
        if (b.beatNumber == 1)
            downbeats << b.timeMs / 1000.0;

    const auto main = AnlzParser::parseFile(dir.filePath(QStringLiteral("ANLZ0000.DAT")));
    QVERIFY(main);
    QCOMPARE(main->beatCount, data.beats.size());
    // Without beats there is no first entry to read, and the parser is expected to report a tempo
    // of 0.
    QCOMPARE(main->firstTempo, data.beats.isEmpty() ? 0 : int(data.beats.first().tempo));

    Track track;
    track.id = t.id;
    // Only the DAT path is handed over. The three-band preview and the gains are in the 2EX file,
    // so the loader has to find that one itself.
    track.anlzDat = dir.filePath(QStringLiteral("ANLZ0000.DAT"));
    WaveformCache loader;
    const auto w = loader.waveform(track);
    QVERIFY(w);
    QCOMPARE(w->kind(), AnlzWaveform::Kind::threeBand);
    QCOMPARE(w->columns().size(), AnlzWriter::kPreviewEntries);
    QCOMPARE(w->downbeats(), downbeats);
    // Stored as mid, high, low in hundredths, but compared as low, mid, high in plain factors: 312
    // becomes 3.12. Swapping names in this binding would mix up the bands.
    const auto [mid, high, low] = data.bandGains;
    QCOMPARE(w->bandGains(), (AnlzWaveform::BandGains{low / 100.0, mid / 100.0, high / 100.0}));
    // Column 0 of the three-band preview: low, mid, high from the entry's mid, high, low bytes.
    QCOMPARE(w->columns().first(), (WaveColumn{quint8(data.threeBandPreview[2]), quint8(data.threeBandPreview[0]),
                                               quint8(data.threeBandPreview[1]), 0}));
}

QTEST_GUILESS_MAIN(TestAnlzWriterLoad)
#include "tst_anlzwriter_load.moc"
