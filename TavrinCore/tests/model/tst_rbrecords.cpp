/*
 * Checks the small record types for cues, colours, playlists and tags. Most tests decode a short
 * JSON object or fill in a record, then look at the derived values, and the round trips encode a
 * record and decode it again. Two rules recur: a missing optional value stays missing when it is
 * written back, and an id, kind or index outside the known set gives a fallback or no value
 * instead of a guess.
 */
#include "model/PlaylistNode.h"
#include "model/RBColor.h"
#include "model/RBCue.h"
#include "model/RBPlaylist.h"
#include "model/TagCategory.h"

#include <QJsonDocument>
#include <QTest>

namespace {

// Lets the tests write JSON with single quotes and no escaping. Every apostrophe is replaced, so a
// value cannot contain one. Text that does not parse gives an empty object and not an error.
QJsonObject object(const char *singleQuoted)
{
    return QJsonDocument::fromJson(QByteArray(singleQuoted).replace('\'', '"')).object();
}

} // namespace

class TestRBRecords : public QObject
{
    Q_OBJECT

private slots:
    // A cue needs only its kind, and the last check shows that leaving it out makes decoding fail.
    // Kind 0 is a memory cue, and a missing outMsec becomes -1, which means that it is not a loop.
    void cueDefaults()
    {
        const auto cue = RBCue::fromJson(object("{'kind':0}"));
        QVERIFY(cue);
        QCOMPARE(*cue, (RBCue{0, 0, -1, std::nullopt, std::nullopt, false}));
        QVERIFY(!cue->isLoop());
        QVERIFY(cue->isMemoryCue());
        // toInt() gives 0 for a missing key, so getting -1 proves that the default is really
        // written. The missing colour index, in contrast, is left out of the JSON.
        QCOMPARE(cue->toJson().value(QLatin1String("outMsec")).toInt(), -1);
        QVERIFY(!cue->toJson().contains(QLatin1String("colorTableIndex")));
        QVERIFY(!RBCue::fromJson(object("{'inMsec':3}")));
    }

    // Only an out point above 0 makes a loop, so 0 and the default -1 both mean none.
    void loop_data()
    {
        QTest::addColumn<int>("outMsec");
        QTest::addColumn<bool>("loop");
        QTest::newRow("zero") << 0 << false;
        QTest::newRow("negative") << -1 << false;
        QTest::newRow("one") << 1 << true;
    }
    void loop()
    {
        QFETCH(int, outMsec);
        RBCue cue;
        cue.outMsec = outMsec;
        // QTEST compares with the column of that name directly, so no QFETCH is needed for it.
        QTEST(cue.isLoop(), "loop");
    }

    // The letters skip kind 4: kind 3 is C, kind 5 is D and kind 9 is H. From 5 on, the place of
    // the letter in the alphabet is therefore one less than the kind. Anything outside 1 to 9 has
    // no letter.
    void hotCueLabel_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<std::optional<QString>>("label");
        // The test framework checks the type of a value against its column, so a plain
        // std::nullopt or QString would not match. The typed constant and the explicit wrapping in
        // the rows provide the optional itself.
        const std::optional<QString> none;
        QTest::newRow("memory") << 0 << none;
        QTest::newRow("1") << 1 << std::optional<QString>(QStringLiteral("A"));
        QTest::newRow("3") << 3 << std::optional<QString>(QStringLiteral("C"));
        QTest::newRow("4 has none") << 4 << none;
        QTest::newRow("5") << 5 << std::optional<QString>(QStringLiteral("D"));
        QTest::newRow("9") << 9 << std::optional<QString>(QStringLiteral("H"));
        QTest::newRow("10") << 10 << none;
        QTest::newRow("-1") << -1 << none;
    }
    void hotCueLabel()
    {
        QFETCH(int, kind);
        RBCue cue;
        cue.kind = kind;
        QTEST(cue.hotCueLabel(), "label");
    }

    // Valid indexes run from 1 to 62. A missing index, 0, 63 and -5 all lead to the same fallback
    // colour, which takes a dark label.
    void cueColour_data()
    {
        QTest::addColumn<std::optional<int>>("index");
        QTest::addColumn<quint32>("rgb");
        QTest::addColumn<bool>("darkLabel");
        QTest::newRow("absent") << std::optional<int>() << quint32(0x28E214) << true;
        QTest::newRow("0") << std::optional<int>(0) << quint32(0x28E214) << true;
        QTest::newRow("63") << std::optional<int>(63) << quint32(0x28E214) << true;
        QTest::newRow("-5") << std::optional<int>(-5) << quint32(0x28E214) << true;
        QTest::newRow("1") << std::optional<int>(1) << quint32(0x305AFF) << false;
        QTest::newRow("9") << std::optional<int>(9) << quint32(0x00E0FF) << true;
        QTest::newRow("53") << std::optional<int>(53) << quint32(0xE600FF) << false;
        QTest::newRow("62") << std::optional<int>(62) << quint32(0x6473FF) << false;
    }
    void cueColour()
    {
        QFETCH(std::optional<int>, index);
        QFETCH(quint32, rgb);
        RBCue cue;
        cue.colorTableIndex = index;
        QCOMPARE(cue.displayColorHex(), rgb);
        // The colour must convert back to exactly the same 24 bits, so nothing may be lost to
        // rounding on the way.
        QCOMPARE(cue.displayColor().toRgb24(), rgb);
        QCOMPARE(cue.displayColor().alpha, 1.0);
        QTEST(cue.prefersDarkLabel(), "darkLabel");
    }

    void paletteLightEntries()
    {
        // Indexes 4-11, 19-37 and 60 are light enough for a black letter.
        QCOMPARE(RBCue::palette().size(), 62);
        // The index starts at 1 and ends at the palette size, since 0 is not an entry. The message
        // names the index, as the loop would otherwise not show which one failed.
        for (int index = 1; index <= 62; ++index) {
            RBCue cue;
            cue.colorTableIndex = index;
            const bool light = (index >= 4 && index <= 11) || (index >= 19 && index <= 37) || index == 60;
            QVERIFY2(cue.prefersDarkLabel() == light, qPrintable(QString::number(index)));
        }
    }

    // Colour ids are compared as text, so "01" is not "1". A missing or unknown id gets the
    // standard gray and has no name.
    void trackColours_data()
    {
        QTest::addColumn<std::optional<QString>>("id");
        QTest::addColumn<quint32>("rgb");
        QTest::addColumn<std::optional<QString>>("name");
        const std::optional<QString> none;
        // Taken from the type instead of written as a number, so these rows check only that the
        // fallback is chosen, whatever shade it has.
        const quint32 gray = SrgbColor::standardGray().toRgb24();
        QTest::newRow("pink") << std::optional<QString>(QStringLiteral("1")) << quint32(0xFF007F)
                              << std::optional<QString>(QStringLiteral("Pink"));
        QTest::newRow("aqua") << std::optional<QString>(QStringLiteral("6")) << quint32(0x25FDE9)
                              << std::optional<QString>(QStringLiteral("Aqua"));
        QTest::newRow("purple") << std::optional<QString>(QStringLiteral("8")) << quint32(0x660099)
                                << std::optional<QString>(QStringLiteral("Purple"));
        QTest::newRow("none") << none << gray << none;
        QTest::newRow("nine") << std::optional<QString>(QStringLiteral("9")) << gray << none;
        QTest::newRow("leading zero") << std::optional<QString>(QStringLiteral("01")) << gray << none;
    }
    void trackColours()
    {
        QFETCH(std::optional<QString>, id);
        QFETCH(quint32, rgb);
        QCOMPARE(RBColor::swatch(id).toRgb24(), rgb);
        QTEST(RBColor::nameForID(id), "name");
    }

    // The kind texts are case-sensitive, and an empty text is not a kind.
    void playlistKinds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("known");
        QTest::newRow("folder") << QStringLiteral("folder") << true;
        QTest::newRow("playlist") << QStringLiteral("playlist") << true;
        QTest::newRow("smart") << QStringLiteral("smart") << true;
        QTest::newRow("capital") << QStringLiteral("Smart") << false;
        QTest::newRow("empty") << QString() << false;
    }
    void playlistKinds()
    {
        QFETCH(QString, text);
        QFETCH(bool, known);
        const auto kind = RBPlaylist::kindFromText(text);
        QCOMPARE(kind.has_value(), known);
        // An unknown text leaves the optional empty, so the way back can be tested only for the
        // known ones.
        if (kind)
            QCOMPARE(RBPlaylist::kindText(*kind), text);
    }

    void playlistRoundTrip()
    {
        const auto plain =
            RBPlaylist::fromJson(object("{'id':'1','name':'Warm','parentID':'root','kind':'folder','trackIDs':[]}"));
        QVERIFY(plain);
        // Neither seq nor referencedTagIDs is in the JSON, and the list of keys below shows that
        // they are not written back, not even as null. QJsonObject returns its keys sorted, hence
        // the alphabetical list.
        QVERIFY(!plain->seq && !plain->referencedTagIDs);
        QCOMPARE(plain->toJson().keys(), QStringList({"id", "kind", "name", "parentID", "trackIDs"}));

        // Every field is filled and the same track is listed twice, so a round trip that dropped
        // repeats or the optional fields would fail.
        const RBPlaylist smart{QStringLiteral("2"),
                               QStringLiteral("S"),
                               QStringLiteral("1"),
                               RBPlaylist::Kind::smart,
                               4,
                               {QStringLiteral("t"), QStringLiteral("t")},
                               QList<QString>{QStringLiteral("10")}};
        const auto back = RBPlaylist::fromJson(smart.toJson());
        QVERIFY(back);
        QCOMPARE(*back, smart);
        // Equal records must have equal hashes, otherwise a QSet or QHash could hold the same
        // record twice.
        QCOMPARE(qHash(*back), qHash(smart));
        QVERIFY(!(smart == *plain));
    }

    void tagRecords()
    {
        const TagCategory category{
            QStringLiteral("1"), QStringLiteral("Mood"), 2, {TagDef{QStringLiteral("10"), QStringLiteral("Dark"), 0}}};
        const auto back = TagCategory::fromJson(category.toJson());
        QVERIFY(back);
        QCOMPARE(*back, category);
        QCOMPARE(qHash(*back), qHash(category));
        // Changes one tag inside a copy, which shows that comparing categories also looks into
        // their tags.
        TagCategory renamed = category;
        renamed.tags[0].name = QStringLiteral("Light");
        QVERIFY(!(renamed == category));
        // An id and a name are not enough for a tag, so decoding fails instead of filling in the
        // rest.
        QVERIFY(!TagDef::fromJson(object("{'id':'1','name':'x'}")));
    }

    // A node's children can still be changed after it is built, and a child keeps the kind it was
    // given, which differs from that of its parent.
    void playlistNodeChildrenChange()
    {
        PlaylistNode root(QStringLiteral("root"), QStringLiteral("All"), RBPlaylist::Kind::folder, {});
        root.children.append(PlaylistNode(QStringLiteral("p"), QStringLiteral("P"), RBPlaylist::Kind::playlist, {}));
        QCOMPARE(root.children.size(), 1);
        QCOMPARE(root.children.at(0).kind, RBPlaylist::Kind::playlist);
    }
};

QTEST_APPLESS_MAIN(TestRBRecords)
#include "tst_rbrecords.moc"
