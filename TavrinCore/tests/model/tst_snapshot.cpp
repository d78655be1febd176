/*
 * Feeds small JSON texts to Snapshot and checks the records, hashes and error paths that come
 * back. Most texts are built by copyWith, which puts a track list and optional extra keys into one
 * fixed, valid frame. Snapshot::decode reads the bytes, while Snapshot::fromJson reads an object
 * already parsed by Qt and serves as the reference in the tests that use both. The tests share no
 * state, so each can run alone or in any order.
 */
#include "model/Snapshot.h"

#include <QJsonDocument>
#include <QTest>

namespace {

// JSON written with single quotes for readability.
QByteArray J(const char *text)
{
    // Every single quote is replaced, so a value in these texts cannot hold an apostrophe. Other
    // bytes pass through unchanged, which the invalid UTF-8 row needs.
    return QByteArray(text).replace('\'', '"');
}

// Both arguments go in as they are, so callers run them through J first. A non-empty extra has to
// end in a comma because the tracks key follows it directly. It comes after the fixed keys, so
// repeating one there, such as 'playlists', overrides the valid list.
QByteArray copyWith(const QByteArray &tracks, const QByteArray &extra = {})
{
    return J("{'schemaVersion':5,'generatedAt':'2026-01-02T03:04:05Z','dbPath':'/db/master.db','localUsn':77,"
             "'categories':[{'id':'1','name':'Mood','seq':0,'tags':[{'id':'10','name':'Dark','seq':1}]}],"
             "'colors':[{'id':'1','name':'Pink'}],"
             "'playlists':[{'id':'p1','name':'Set','parentID':'root','kind':'playlist','trackIDs':['t1']}],")
           + extra + J("'tracks':") + tracks + "}";
}

} // namespace

class TestSnapshot : public QObject
{
    Q_OBJECT

private slots:
    void decodesAllRecords()
    {
        // Unknown keys sit at three levels here, in the root, a track and a cue. All must be
        // skipped without an error.
        const QByteArray json =
            copyWith(J("[{'id':'t1','artist':'A','later':{'x':[1,{}]},'cues':[{'kind':1,'new':true}]},"
                       "{'id':'t2','artist':'A'}]"),
                     J("'unknownKey':{'nested':[1,2]},"));
        const auto fast = Snapshot::decode(json);
        // The conditional keeps error() from being called on a result that holds a value.
        QVERIFY2(fast, qPrintable(fast ? QString() : fast.error().text()));
        const auto viaQt = Snapshot::fromJson(QJsonDocument::fromJson(json).object());
        QVERIFY(viaQt);
        QVERIFY(*fast == *viaQt);
        // Equal records must also hash equally, whichever decoder made them.
        QCOMPARE(qHash(*fast), qHash(*viaQt));

        QCOMPARE(fast->schemaVersion, 5);
        QCOMPARE(fast->localUsn, 77);
        // The frame has neither version key. dbVersion then equals an empty text, while
        // supportedDbVersion has no value at all.
        QCOMPARE(fast->dbVersion, QString());
        QVERIFY(!fast->supportedDbVersion);
        QCOMPARE(fast->tracks.size(), 2);
        QCOMPARE(fast->tracks.at(1).id, QStringLiteral("t2"));
        // The cue gives only a kind, so its missing end reads as -1 rather than 0, which would be
        // a real position.
        QCOMPARE(fast->tracks.at(0).cues->at(0).outMsec, -1);
        QCOMPARE(fast->categories.at(0).tags.at(0).name, QStringLiteral("Dark"));
        QCOMPARE(fast->playlists.at(0).parentID, QStringLiteral("root"));
        QVERIFY(!fast->playlists.at(0).seq && !fast->playlists.at(0).referencedTagIDs);
        // Equal texts of one decode share their buffer.
        QCOMPARE(fast->tracks.at(0).artist->constData(), fast->tracks.at(1).artist->constData());
    }

    void roundTripsThroughEncoding()
    {
        const auto decoded = Snapshot::decode(
            copyWith(J("[{'id':'t1','title':'x','bpm':128,'tagIDs':['10'],'hasLocalFile':true,'fileType':1}]"),
                     J("'supportedDbVersion':'7.1','dbVersion':'7.0',")));
        QVERIFY(decoded);
        // The versions and track fields set above have to pass through toJson as well, or the
        // second decode would differ from the first.
        const QByteArray encoded = QJsonDocument(decoded->toJson()).toJson(QJsonDocument::Compact);
        const auto again = Snapshot::decode(encoded);
        QVERIFY(again);
        QVERIFY(*again == *decoded);
        // Shows that operator== can say no; otherwise the comparison above would prove nothing.
        QVERIFY(!(*again == Snapshot()));
    }

    void escapedKeysAndTexts()
    {
        const auto decoded = Snapshot::decode(copyWith(J("[{'\\u0069d':'t1','title':'\\u00e9\\n\\ud83c\\udfb5'}]")));
        QVERIFY2(decoded, qPrintable(decoded ? QString() : decoded.error().text()));
        QCOMPARE(decoded->tracks.at(0).id, QStringLiteral("t1"));
        QCOMPARE(decoded->tracks.at(0).title, QStringLiteral("é\n🎵"));
    }

    // What counts for an integer field is the value, not its spelling: 4.0 is read as 4, while 4.5
    // is an error in failures_data.
    void wholeNumbersWithFractionPart()
    {
        const QByteArray json = copyWith(J("[{'id':'t1','rating':4.0,'bpm':120}]"));
        const auto fast = Snapshot::decode(json);
        QVERIFY(fast);
        QCOMPARE(fast->tracks.at(0).rating, 4);
        QCOMPARE(fast->tracks.at(0).bpm, 120.0);
        QVERIFY(*fast == *Snapshot::fromJson(QJsonDocument::fromJson(json).object()));
    }

    void dbVersionMismatch_data()
    {
        QTest::addColumn<QByteArray>("extra");
        QTest::addColumn<bool>("mismatch");
        QTest::newRow("neither") << QByteArray() << false;
        // A supported version alone is compared with an empty dbVersion, so '7.0' against nothing
        // is a mismatch.
        QTest::newRow("supported only") << J("'supportedDbVersion':'7.0',") << true;
        QTest::newRow("null db version") << J("'dbVersion':null,'supportedDbVersion':'',") << false;
        QTest::newRow("equal") << J("'dbVersion':'7.0','supportedDbVersion':'7.0',") << false;
        // Versions are compared as text: 7.0 and 7.00 are equal as numbers but still count as
        // different.
        QTest::newRow("differs") << J("'dbVersion':'7.0','supportedDbVersion':'7.00',") << true;
    }
    void dbVersionMismatch()
    {
        QFETCH(QByteArray, extra);
        const auto decoded = Snapshot::decode(copyWith("[]", extra));
        QVERIFY(decoded);
        QTEST(decoded->hasDbVersionMismatch(), "mismatch");
    }

    // One bad element fails the whole working copy, naming where.
    void failures_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("path");
        // The body is the whole value of 'tracks', brackets included, so a row can also pass
        // something that is not a list.
        const auto track = [](const char *body) { return copyWith(J(body)); };
        QTest::newRow("fractional rating") << track("[{'id':'a'},{'id':'b','rating':4.5}]") << "tracks[1].rating";
        QTest::newRow("track without id") << track("[{'id':'a'},{'title':'b'}]") << "tracks[1].id";
        QTest::newRow("null id") << track("[{'id':null}]") << "tracks[0].id";
        QTest::newRow("numeric id") << track("[{'id':5}]") << "tracks[0].id";
        QTest::newRow("text bpm") << track("[{'id':'a','bpm':'128'}]") << "tracks[0].bpm";
        QTest::newRow("number title") << track("[{'id':'a','title':1}]") << "tracks[0].title";
        QTest::newRow("bad tag id") << track("[{'id':'a','tagIDs':['1',2]}]") << "tracks[0].tagIDs[1]";
        QTest::newRow("numeric flag") << track("[{'id':'a','hasLocalFile':1}]") << "tracks[0].hasLocalFile";
        // 9999999999 is above 2147483647, the largest 32-bit int, and has to be refused instead of
        // wrapping round.
        QTest::newRow("rating too large") << track("[{'id':'a','rating':9999999999}]") << "tracks[0].rating";
        QTest::newRow("cue without kind")
            << track("[{'id':'a','cues':[{'kind':0},{'inMsec':5}]}]") << "tracks[0].cues[1].kind";
        QTest::newRow("track not an object") << track("[{'id':'a'},7]") << "tracks[1]";
        QTest::newRow("tracks not a list") << track("{}") << "tracks";
        // Written out in full because copyWith puts in a tracks key and a localUsn itself.
        QTest::newRow("missing tracks") << J("{'schemaVersion':5,'generatedAt':'g','dbPath':'p','localUsn':1,"
                                             "'categories':[],'colors':[],'playlists':[]}")
                                        << "tracks";
        QTest::newRow("missing localUsn") << J("{'schemaVersion':5,'generatedAt':'g','dbPath':'p','tracks':[],"
                                               "'categories':[],'colors':[],'playlists':[]}")
                                          << "localUsn";
        const auto other = [](const char *extra) { return copyWith("[]", J(extra)); };
        QTest::newRow("capitalised kind") << other("'playlists':[{'id':'p','name':'n','parentID':'root',"
                                                   "'kind':'Folder','trackIDs':[]}],")
                                          << "playlists[0].kind";
        QTest::newRow("playlist without trackIDs") << other("'playlists':[{'id':'p','name':'n','parentID':'root',"
                                                            "'kind':'smart'}],")
                                                   << "playlists[0].trackIDs";
        QTest::newRow("tag with fractional seq") << other("'categories':[{'id':'c','name':'n','seq':0,"
                                                          "'tags':[{'id':'t','name':'n','seq':0.5}]}],")
                                                 << "categories[0].tags[0].seq";
        QTest::newRow("colour without name") << other("'colors':[{'id':'1'}],") << "colors[0].name";
    }
    void failures()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, path);
        // Later duplicate keys win in both decoders; the rows put their bad value last.
        const auto fast = Snapshot::decode(json);
        // Must come before the error() calls, which need a result without a value.
        QVERIFY(!fast);
        QCOMPARE(fast.error().path, path);
        QVERIFY(!fast.error().message.isEmpty());
        const QJsonDocument document = QJsonDocument::fromJson(json);
        // Proves the row is well-formed JSON, so fromJson fails on the record and not on an empty
        // object left by a failed parse.
        QVERIFY(document.isObject());
        const auto viaQt = Snapshot::fromJson(document.object());
        QVERIFY(!viaQt);
        QCOMPARE(viaQt.error().path, path);
    }

    // These inputs fail as a whole, so no element path is expected, just some error text.
    void damagedBytes_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("empty") << QByteArray();
        // Drops the closing brace of the root object.
        QTest::newRow("truncated") << copyWith("[]").chopped(1);
        QTest::newRow("trailing content") << copyWith("[]") + " {}";
        QTest::newRow("root is a list") << QByteArray("[]");
        QTest::newRow("invalid utf-8") << copyWith(J("[{'id':'\xff'}]"));
    }
    void damagedBytes()
    {
        QFETCH(QByteArray, json);
        const auto decoded = Snapshot::decode(json);
        QVERIFY(!decoded);
        QVERIFY(!decoded.error().text().isEmpty());
    }

    void paddedAndUnpaddedBuffersAgree()
    {
        QByteArray tight = copyWith(J("[{'id':'t1'}]"));
        tight.squeeze();
        QByteArray roomy = tight;
        // Reserving detaches roomy from tight, so one buffer has 256 spare bytes behind the text
        // and the other has none. The records must not depend on that.
        roomy.reserve(tight.size() + 256);
        const auto a = Snapshot::decode(tight);
        const auto b = Snapshot::decode(roomy);
        QVERIFY(a && b);
        QVERIFY(*a == *b);
    }
};

// No application object is created, so tests added here cannot rely on one.
QTEST_APPLESS_MAIN(TestSnapshot)
#include "tst_snapshot.moc"
