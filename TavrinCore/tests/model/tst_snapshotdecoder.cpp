// Large working copies, which the decoder reads in parts on several threads:
// the records, shared buffers and errors must be those of a single pass.
#include "model/Snapshot.h"

#include <QJsonDocument>
#include <QTest>
#include <QThread>

#include <sched.h>

namespace {

constexpr int trackCount = 6000;

QByteArray J(const char *text)
{
    return QByteArray(text).replace('\'', '"');
}

// One track; every field kind, shared and unique texts, escapes and nulls.
QByteArray trackJson(int i)
{
    const QByteArray n = QByteArray::number(i);
    // Shared texts with escapes too, which the parser unescapes into a buffer of its own.
    static const char *const genres[] = {"House", "Tech House", "Drum \\u0026 Bass", "Café del Mar",
                                         "Deep \\\"Dub\\\" Techno, the long name of a genre"};
    QByteArray t =
        J("{'id':'") + QByteArray::number(100000 + i) + J("','title':'Tr\\u00e4ck ") + n
        + J(" \\\"Mix\\\" \\ud83c\\udfb5','artist':'Artist ") + QByteArray::number(i % 37) + J("','artistID':'")
        + QByteArray::number(i % 37) + J("','genre':'") + genres[i % 5] + J("','album':")
        + (i % 5 == 0 ? QByteArray("null") : J("'Älbum ") + QByteArray::number(i % 11) + J("'")) + J(",'bpm':")
        + QByteArray::number(120 + i % 10) + ".5" + J(",'rating':")
        + (i % 3 == 0 ? QByteArray("4.0") : QByteArray::number(i % 6)) + J(",'colorID':'") + QByteArray::number(i % 9)
        + J("'") + J(",'key':'") + QByteArray::number(1 + i % 12) + J("A','location':'/Music/a b/") + n + J(".mp3'")
        + J(",'dateAdded':'2024-01-0") + QByteArray::number(1 + i % 9) + J("'") + J(",'tagIDs':['10','1")
        + QByteArray::number(i % 4) + J("']") + J(",'cues':[{'kind':1,'inMsec':") + n
        + J(",'comment':'Drop'},{'kind':0,'outMsec':null,'new':[1]}]") + J(",'year':")
        + QByteArray::number(i % 7 == 0 ? 0 : 1990 + i % 30) + J(",'\\u006cabel':'Label ") + QByteArray::number(i % 3)
        + J("'") + J(",'later':{'x':[1,{'y':'}]'}]},'fileType':1,'hasLocalFile':true");
    if (i % 50 == 0)
        t += J(",'comment':'Purchased'");
    return t + "}";
}

// tracks[i] is replaced where replace has a text for i.
QByteArray largeCopy(const QHash<int, QByteArray> &replace = {}, const QByteArray &playlistKind = "playlist")
{
    QByteArray json = J("{'schemaVersion':5,'generatedAt':'g','dbPath':'/db','localUsn':1,"
                        "'categories':[{'id':'1','name':'Mood','seq':0,'tags':[{'id':'10','name':'Dark','seq':1}]}],"
                        "'colors':[{'id':'1','name':'Pink'}],'tracks':[\n");
    json.reserve(trackCount * 700);
    for (int i = 0; i < trackCount; ++i) {
        if (i)
            json += ",\n ";
        json += replace.value(i, trackJson(i));
    }
    json += J("],'playlists':[{'id':'p','name':'n','parentID':'root','kind':'") + playlistKind
            + J("','trackIDs':['100000']}]}");
    return json;
}

// A copy with room to read in place.
QByteArray ownBytes(const QByteArray &json)
{
    QByteArray bytes;
    bytes.reserve(json.size() + 64);
    bytes.append(json);
    return bytes;
}

// Keeps this process on two of its cores while it lives, so that the decoder
// starts two threads and each reads several chunks of the list.
class TwoCores
{
public:
    TwoCores()
    {
        if (sched_getaffinity(0, sizeof(m_saved), &m_saved) != 0 || CPU_COUNT(&m_saved) < 2)
            return;
        cpu_set_t two;
        CPU_ZERO(&two);
        for (int cpu = 0, picked = 0; cpu < CPU_SETSIZE && picked < 2; ++cpu) {
            if (CPU_ISSET(cpu, &m_saved)) {
                CPU_SET(cpu, &two);
                ++picked;
            }
        }
        m_pinned = sched_setaffinity(0, sizeof(two), &two) == 0;
    }
    ~TwoCores()
    {
        if (m_pinned)
            sched_setaffinity(0, sizeof(m_saved), &m_saved);
    }
    bool pinned() const { return m_pinned; }

private:
    cpu_set_t m_saved;
    bool m_pinned = false;
};

} // namespace

class TestSnapshotDecoder : public QObject
{
    Q_OBJECT

private slots:
    void sameRecordsAsQtJson()
    {
        const QByteArray json = largeCopy();
        QVERIFY(json.size() > 2 * 1024 * 1024); // large enough to be read in parts
        const auto fast = Snapshot::decode(json);
        QVERIFY2(fast, qPrintable(fast ? QString() : fast.error().text()));
        const auto viaQt = Snapshot::fromJson(QJsonDocument::fromJson(json).object());
        QVERIFY(viaQt);
        QCOMPARE(fast->tracks.size(), trackCount);
        QVERIFY(*fast == *viaQt);
        QCOMPARE(qHash(*fast), qHash(*viaQt));

        const Track &last = fast->tracks.last();
        QCOMPARE(last.title, QStringLiteral("Träck %1 \"Mix\" 🎵").arg(trackCount - 1));
        QVERIFY(!fast->tracks.at(0).colorID && !fast->tracks.at(0).year);
        QCOMPARE(fast->tracks.at(50).comment, QStringLiteral("Purchased"));
    }

    // Later duplicate keys win, as in a single pass.
    void duplicateKeys()
    {
        const QByteArray json = largeCopy(
            {{3000,
              J("{'id':'x','genre':'Ambient','genre':'House','tagIDs':['11'],'tagIDs':['10'],'year':1,'year':null,"
                "'comment':'c','title':'a','comment':null,'location':'/l','title':'b'}")}});
        const auto fast = Snapshot::decode(json);
        QVERIFY(fast);
        QVERIFY(*fast == *Snapshot::fromJson(QJsonDocument::fromJson(json).object()));
        QCOMPARE(fast->tracks.at(3000).genre, QStringLiteral("House"));
        QCOMPARE(fast->tracks.at(3000).title, QStringLiteral("b"));
        QVERIFY(!fast->tracks.at(3000).comment);
        QCOMPARE(fast->tracks.at(3000).genre->constData(), fast->tracks.at(0).genre->constData());
    }

    // Equal texts share one buffer across the whole copy, also with the other lists.
    void sharedBuffersAcrossParts()
    {
        const auto decoded = Snapshot::decode(largeCopy());
        QVERIFY(decoded);
        const Track &first = decoded->tracks.first();
        const Track &last = decoded->tracks.at(trackCount - 1 - (trackCount - 1) % 5);
        QCOMPARE(*first.genre, *last.genre);
        QCOMPARE(first.genre->constData(), last.genre->constData());
        QCOMPARE(first.label->constData(), decoded->tracks.at(trackCount - 3).label->constData());
        QCOMPARE(first.cues->at(0).comment->constData(), last.cues->at(0).comment->constData());
        QCOMPARE(last.tagIDs.at(0).constData(), decoded->categories.at(0).tags.at(0).id.constData());
    }

    // A track's own texts share one block, yet each acts as a string of its
    // own: ended by a NUL, changed alone, and alive after the copy is gone.
    void trackTextsActAlone()
    {
        auto decoded = std::make_optional(Snapshot::decode(ownBytes(largeCopy())));
        QVERIFY(decoded->has_value());
        const Track &track = (**decoded).tracks.at(50);
        QString title = track.title;
        QString location = track.location;
        const QString comment = *track.comment;
        for (const QString &text : {title, location, comment})
            QCOMPARE(qsizetype(std::char_traits<char16_t>::length(reinterpret_cast<const char16_t *>(text.utf16()))),
                     text.size());
        location.append(u"/more");
        QCOMPARE(track.location, QStringLiteral("/Music/a b/50.mp3"));
        QCOMPARE(*track.comment, QStringLiteral("Purchased"));
        decoded.reset();
        title.append(u" (Edit)"); // may now change the block in place: nothing else is left in it
        QCOMPARE(title, QStringLiteral("Träck 50 \"Mix\" 🎵 (Edit)"));
        QCOMPARE(comment, QStringLiteral("Purchased"));
        QCOMPARE(location, QStringLiteral("/Music/a b/50.mp3/more"));
    }

    // The first bad element in file order is named, wherever the parts begin.
    void failures_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("path");
        const auto bad = [](int index, const char *body) { return largeCopy({{index, J(body)}}); };
        QTest::newRow("late rating") << bad(trackCount - 2, "{'id':'x','rating':4.5}")
                                     << QStringLiteral("tracks[%1].rating").arg(trackCount - 2);
        QTest::newRow("two bad") << largeCopy({{4100, J("{'id':'x','bpm':'1'}")}, {1700, J("{'id':'y','title':2}")}})
                                 << "tracks[1700].title";
        QTest::newRow("late cue") << bad(4444, "{'id':'x','cues':[{'kind':1},{'inMsec':1}]}")
                                  << "tracks[4444].cues[1].kind";
        QTest::newRow("not an object") << bad(3001, "[]") << "tracks[3001]";
        QTest::newRow("duplicate null id") << bad(2999, "{'id':'x','id':null}") << "tracks[2999].id";
        QTest::newRow("track before playlist")
            << largeCopy({{5000, J("{'title':'t'}")}}, "Folder") << "tracks[5000].id";
        QTest::newRow("playlist after tracks") << largeCopy({}, "Folder") << "playlists[0].kind";
    }
    void failures()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, path);
        const auto decoded = Snapshot::decode(json);
        QVERIFY(!decoded);
        QCOMPARE(decoded.error().path, path);
    }

    // Bytes handed over are read in place: the same records, and the same
    // first error once a part fails and the bytes are put back.
    void readInPlace()
    {
        const QByteArray good = largeCopy();
        const auto inPlace = Snapshot::decode(ownBytes(good));
        QVERIFY(inPlace);
        QVERIFY(*inPlace == *Snapshot::decode(good));
    }
    void failuresReadInPlace_data() { failures_data(); }
    void failuresReadInPlace()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, path);
        const auto decoded = Snapshot::decode(ownBytes(json));
        QVERIFY(!decoded);
        QCOMPARE(decoded.error().path, path);
    }

    // With fewer threads than chunks each thread reads a run of them; records
    // and the first error are still those of a single pass.
    void severalChunksPerThread_data() { failures_data(); }
    void severalChunksPerThread()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, path);
        const TwoCores twoCores;
        if (!twoCores.pinned())
            QSKIP("needs two cores");
        QCOMPARE(QThread::idealThreadCount(), 2);
        const QByteArray good = largeCopy();
        const auto inPlace = Snapshot::decode(ownBytes(good));
        const auto copied = Snapshot::decode(good);
        QVERIFY(inPlace && copied);
        QVERIFY(*inPlace == *Snapshot::fromJson(QJsonDocument::fromJson(good).object()));
        QVERIFY(*copied == *inPlace);
        for (const auto &decoded : {Snapshot::decode(json), Snapshot::decode(ownBytes(json))}) {
            QVERIFY(!decoded);
            QCOMPARE(decoded.error().path, path);
        }
    }

    void damagedBytes_data()
    {
        QTest::addColumn<QByteArray>("track");
        QTest::newRow("lone surrogate") << J("{'id':'x','title':'a\\ud800b'}");
        QTest::newRow("invalid escape") << J("{'id':'x','artist':'a\\qb'}");
        QTest::newRow("invalid utf-8") << J("{'id':'x','genre':'\xc3('}");
        QTest::newRow("unclosed") << J("{'id':'x','title':'a'");
    }
    void damagedBytes()
    {
        QFETCH(QByteArray, track);
        const auto decoded = Snapshot::decode(largeCopy({{trackCount - 10, track}}));
        QVERIFY(!decoded);
        QVERIFY(!decoded.error().text().isEmpty());
    }

    void paddedAndUnpaddedBuffersAgree()
    {
        QByteArray tight = largeCopy();
        tight.squeeze();
        QByteArray roomy = tight;
        roomy.reserve(tight.size() + 256);
        const auto a = Snapshot::decode(tight);
        const auto b = Snapshot::decode(roomy);
        QVERIFY(a && b);
        QVERIFY(*a == *b);
    }
};

QTEST_APPLESS_MAIN(TestSnapshotDecoder)
#include "tst_snapshotdecoder.moc"
