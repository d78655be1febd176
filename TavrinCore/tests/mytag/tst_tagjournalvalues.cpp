/*
 * Pins down the small values that tag journalling rests on: mapping ID lists through deletions and
 * aliases, the JSON text that describes a created tag, and the bundle of changes in a
 * TagJournalMutation. The table-driven tests come in pairs, where the _data slot fills rows and Qt
 * Test runs the slot of the same name once per row. The JSON is compared byte for byte, so a
 * change in key order or escaping fails here even if the text still decodes.
 */
#include "mytag/CreateTagValue.h"
#include "mytag/TagCategoryOverlay.h"
#include "mytag/TagJournalMutation.h"

#include <QTest>

using IDMap = QHash<QString, QString>;

namespace {

// Two calls with the same tagID still give different entries, because the id is a new UUID; keep
// the result in a variable when a later comparison needs it.
JournalEntry entry(const QString &tagID)
{
    // The fields are filled by position, so a field added to or moved within JournalEntry shifts
    // the values here.
    return JournalEntry{QUuid::createUuid(),
                        "2026-01-01T00:00:00Z",
                        {},
                        JournalOp::deleteTag,
                        {},
                        {},
                        {},
                        {},
                        tagID,
                        QStringLiteral("mac"),
                        std::nullopt};
}

} // namespace

class TestTagJournalValues : public QObject
{
    Q_OBJECT

private slots:
    void mapTagIDs_data()
    {
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QStringList>("deleted");
        QTest::addColumn<IDMap>("aliases");
        QTest::addColumn<QStringList>("mapped");
        QTest::newRow("nothing to map keeps repeats")
            << QStringList{"5", "9", "5"} << QStringList{} << IDMap{} << QStringList{"5", "9", "5"};
        // With something to map, repeats go too: 9 is deleted and the second 5 is dropped, leaving
        // one 5.
        QTest::newRow("deleted drops it and repeats")
            << QStringList{"5", "9", "5"} << QStringList{"9"} << IDMap{} << QStringList{"5"};
        // t1 becomes 7 in second place, so the 7 that was already held, now a repeat, is the one
        // dropped.
        QTest::newRow("alias onto a held id keeps first place")
            << QStringList{"3", "t1", "4", "7"} << QStringList{} << IDMap{{"t1", "7"}} << QStringList{"3", "7", "4"};
        QTest::newRow("alias resolved before deletion")
            << QStringList{"t1", "2"} << QStringList{"8"} << IDMap{{"t1", "8"}} << QStringList{"2"};
        // a gives b and b gives c. Following the chain would turn both into c and leave a single
        // ID.
        QTest::newRow("alias is one look-up, not a chain")
            << QStringList{"a", "b"} << QStringList{} << IDMap{{"a", "b"}, {"b", "c"}} << QStringList{"b", "c"};
        QTest::newRow("empty list") << QStringList{} << QStringList{"1"} << IDMap{} << QStringList{};
    }

    void mapTagIDs()
    {
        QFETCH(QStringList, ids);
        QFETCH(QStringList, deleted);
        QFETCH(IDMap, aliases);
        QFETCH(QStringList, mapped);
        TagCategoryOverlay::Resolved library;
        library.deletedTagIDs = QSet<QString>(deleted.cbegin(), deleted.cend());
        library.aliases = aliases;
        QCOMPARE(library.mapTagIDs(ids), mapped);
    }

    void createTagValueBytes_data()
    {
        QTest::addColumn<QString>("categoryID");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("plain") << "12"
                               << "Warm Up" << QByteArray(R"({"categoryID":"12","name":"Warm Up"})");
        QTest::newRow("slash kept") << "1"
                                    << "Drum/Bass" << QByteArray(R"({"categoryID":"1","name":"Drum/Bass"})");
        // An ordinary literal doubles the escapes: the name a"b\c has to come out with a backslash
        // before the quote and before the backslash.
        QTest::newRow("quote and backslash")
            << "1"
            << "a\"b\\c" << QByteArray("{\"categoryID\":\"1\",\"name\":\"a\\\"b\\\\c\"}");
        QTest::newRow("control characters")
            << "1" << QString("a\nb\x01") << QByteArray(R"({"categoryID":"1","name":"a\nb\u0001"})");
        QTest::newRow("non-ASCII as UTF-8")
            << "1" << QString::fromUtf8("Café 漢")
            << QByteArray("{\"categoryID\":\"1\",\"name\":\"Caf\xc3\xa9 \xe6\xbc\xa2\"}");
        QTest::newRow("empty") << ""
                               << "" << QByteArray(R"({"categoryID":"","name":""})");
        // Half a surrogate pair has no UTF-8 form; the encoder then answers with an empty object.
        QTest::newRow("lone surrogate fails") << "1" << QString(QChar(0xD800)) << QByteArray("{}");
    }

    void createTagValueBytes()
    {
        QFETCH(QString, categoryID);
        QFETCH(QString, name);
        QFETCH(QByteArray, json);
        const QString text = CreateTagValue::encodedJSON(categoryID, name);
        QCOMPARE(text.toUtf8(), json);
        // The extra parentheses stop the macro from splitting its arguments at the comma inside
        // the braces.
        QCOMPARE((CreateTagValue{categoryID, name}.encodedJSON()), text);
        // An empty object lacks both keys, so there is nothing to read back for that row.
        if (json != "{}")
            QCOMPARE(CreateTagValue::decode(text), (CreateTagValue{categoryID, name}));
    }

    void createTagValueDecoding_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("decodes");
        // Key order is free and the unknown key x is ignored.
        QTest::newRow("keys in any order") << R"({"name":"n","categoryID":"c","x":1})" << true;
        QTest::newRow("name missing") << R"({"categoryID":"c"})" << false;
        // A number is not converted to a string ID; the value must already be a JSON string.
        QTest::newRow("number id") << R"({"categoryID":1,"name":"n"})" << false;
        QTest::newRow("null name") << R"({"categoryID":"c","name":null})" << false;
        QTest::newRow("array") << R"(["c","n"])" << false;
        QTest::newRow("not JSON") << "New tag" << false;
        QTest::newRow("empty") << "" << false;
    }

    void createTagValueDecoding()
    {
        QFETCH(QString, text);
        QFETCH(bool, decodes);
        QCOMPARE(CreateTagValue::decode(text).has_value(), decodes);
    }

    void mutation()
    {
        TagJournalMutation mutation;
        QVERIFY(mutation.isEmpty());
        QVERIFY(mutation.appendedEntries().isEmpty());

        const JournalEntry a = entry("1"), b = entry("2"), c = entry("3");
        mutation.batch = {b, c};
        QVERIFY(!mutation.isEmpty());
        QCOMPARE(mutation.appendedEntries(), (QList<JournalEntry>{b, c}));
        mutation.append = a;
        // The single append comes before the batch, although it was set later.
        QCOMPARE(mutation.appendedEntries(), (QList<JournalEntry>{a, b, c}));

        // The unary plus turns each lambda into a plain function pointer. Without it the three
        // have different types and cannot share one initializer list.
        for (auto only : {+[](TagJournalMutation &m) { m.removeIDs = {QUuid::createUuid()}; },
                          +[](TagJournalMutation &m) { m.rewrites = {entry("9")}; },
                          +[](TagJournalMutation &m) { m.append = entry("9"); }}) {
            TagJournalMutation one;
            only(one);
            QVERIFY(!one.isEmpty());
            QVERIFY(one != TagJournalMutation{});
        }
    }
};

// The class with Q_OBJECT lives in a .cpp file, so its generated .moc has to be included after it.
QTEST_GUILESS_MAIN(TestTagJournalValues)
#include "tst_tagjournalvalues.moc"
