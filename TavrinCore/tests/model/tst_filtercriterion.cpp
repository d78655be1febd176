/*
 * Pins down the JSON form of FilterCriterion and FilterCombinator, including the exact wording of
 * decoding errors. A criterion is an object whose one recognised member names the kind and holds
 * the payload. Rows of JSON text go through parse() and then FilterCriterion::fromJson(), and the
 * outcome is compared with a criterion built by the factory functions or with an error text.
 * Accepted, tolerated and rejected inputs have a table each, so a change in strictness shows up as
 * a row that moves from one table to another.
 */
#include "model/EnumJson.h"
#include "model/FilterCombinator.h"
#include "model/FilterCriterion.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

// Lets a criterion be stored in a test data column and fetched again with QFETCH.
Q_DECLARE_METATYPE(FilterCriterion)

// Readable failures: a criterion prints as its JSON.
char *toString(const FilterCriterion &criterion)
{
    // QTest releases the returned text with delete[], so it needs a qstrdup() copy. The array
    // behind constData() is a temporary that is gone once the function returns.
    return qstrdup(QJsonDocument(criterion.toJson()).toJson(QJsonDocument::Compact).constData());
}

namespace {

QJsonValue parse(const QByteArray &text)
{
    // Wrapped so that scalars and null parse as well.
    const QJsonDocument document = QJsonDocument::fromJson("[" + text + "]");
    // If the text is malformed the array is empty and at(0) gives Undefined. That differs from a
    // parsed null, so callers can tell a broken row from a deliberate null.
    return document.array().at(0);
}

// Reported both for no recognised kind and for more than one. Unrecognised members do not count,
// as the "note" row among the tolerant forms shows.
const QString kKeyCount = QStringLiteral("Invalid number of keys found, expected one.");

} // namespace

class TestFilterCriterion : public QObject
{
    Q_OBJECT

private slots:
    // Every kind encodes to its one-member object and decodes back to an equal value.
    void encodesEveryKind_data()
    {
        QTest::addColumn<FilterCriterion>("criterion");
        QTest::addColumn<QByteArray>("json");

        QTest::newRow("playlist") << FilterCriterion::playlist("17", "Folder: Techno")
                                  << QByteArray(R"({"playlist":{"id":"17","name":"Folder: Techno"}})");
        QTest::newRow("myTag") << FilterCriterion::myTag("5", "Peak")
                               << QByteArray(R"({"myTag":{"id":"5","name":"Peak"}})");
        // Labelled payload values keep their own names, here categoryID and name. A single value
        // without a label is stored under "_0", as in the genreContains row below.
        QTest::newRow("missingTagIn") << FilterCriterion::missingTagIn("c1", "Mood")
                                      << QByteArray(R"({"missingTagIn":{"categoryID":"c1","name":"Mood"}})");
        QTest::newRow("genreContains") << FilterCriterion::genreContains("House")
                                       << QByteArray(R"({"genreContains":{"_0":"House"}})");
        QTest::newRow("bpmRange") << FilterCriterion::bpmRange(120, 128)
                                  << QByteArray(R"({"bpmRange":{"min":120,"max":128}})");
        QTest::newRow("bpmExact") << FilterCriterion::bpmExact(124) << QByteArray(R"({"bpmExact":{"_0":124}})");
        QTest::newRow("key") << FilterCriterion::key("8A") << QByteArray(R"({"key":{"_0":"8A"}})");
        QTest::newRow("energy") << FilterCriterion::energy(7) << QByteArray(R"({"energy":{"_0":7}})");
        QTest::newRow("searchText") << FilterCriterion::searchText("ÄÖ über")
                                    << QByteArray(R"({"searchText":{"_0":"ÄÖ über"}})");
        QTest::newRow("artistContains") << FilterCriterion::artistContains("Daft")
                                        << QByteArray(R"({"artistContains":{"_0":"Daft"}})");
        QTest::newRow("titleContains") << FilterCriterion::titleContains("Mix")
                                       << QByteArray(R"({"titleContains":{"_0":"Mix"}})");
        QTest::newRow("rating") << FilterCriterion::rating(0) << QByteArray(R"({"rating":{"_0":0}})");
        QTest::newRow("color") << FilterCriterion::color(QStringLiteral("3")) << QByteArray(R"({"color":{"id":"3"}})");
        // A colour criterion without an id writes an empty payload, not "id":null. Both forms
        // decode to the same criterion; the null form is among the tolerant rows.
        QTest::newRow("color none") << FilterCriterion::color(std::nullopt) << QByteArray(R"({"color":{}})");
        QTest::newRow("addedBefore") << FilterCriterion::addedBefore("2024-03-07")
                                     << QByteArray(R"({"addedBefore":{"_0":"2024-03-07"}})");
        QTest::newRow("addedAfter") << FilterCriterion::addedAfter("2024-03-07")
                                    << QByteArray(R"({"addedAfter":{"_0":"2024-03-07"}})");
        QTest::newRow("missing") << FilterCriterion::missing(MissingField::artwork)
                                 << QByteArray(R"({"missing":{"_0":"artwork"}})");
        // Kinds without a value still carry an object as payload, so every kind has the same outer
        // shape.
        QTest::newRow("duplicates") << FilterCriterion::duplicates() << QByteArray(R"({"duplicates":{}})");
        QTest::newRow("artistInTitle") << FilterCriterion::artistInTitle() << QByteArray(R"({"artistInTitle":{}})");
        QTest::newRow("untagged") << FilterCriterion::untagged() << QByteArray(R"({"untagged":{}})");
        // This is 2^53 + 1, which a double cannot hold: it would round to 9007199254740992. The
        // row passes only if the number stays a 64-bit integer through encoding, text and
        // decoding.
        QTest::newRow("large integer") << FilterCriterion::bpmExact(9007199254740993LL)
                                       << QByteArray(R"({"bpmExact":{"_0":9007199254740993}})");
    }
    void encodesEveryKind()
    {
        QFETCH(FilterCriterion, criterion);
        QFETCH(QByteArray, json);
        const QJsonValue expected = parse(json);
        // A broken row parses to Undefined, whose toObject() is just an empty object. Stopping
        // here separates a bad expected text from a real encoding mismatch.
        QVERIFY(expected.isObject());
        QCOMPARE(criterion.toJson(), expected.toObject());

        const auto decoded = FilterCriterion::fromJson(expected);
        // The condition inside the message keeps error() from being read when decoding succeeded.
        QVERIFY2(decoded.has_value(), qPrintable(decoded ? QString() : decoded.error().text()));
        QCOMPARE(*decoded, criterion);
        // Through text too, as the criterion travels.
        const auto again =
            FilterCriterion::fromJson(parse(QJsonDocument(criterion.toJson()).toJson(QJsonDocument::Compact)));
        QVERIFY(again.has_value());
        QCOMPARE(*again, criterion);
    }

    void decodesTolerantForms_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<FilterCriterion>("expected");

        // Only known kinds are counted, so "note" is passed over and rating is the single kind
        // left.
        QTest::newRow("other member beside a kind")
            << QByteArray(R"({"note":{"_0":1},"rating":{"_0":3}})") << FilterCriterion::rating(3);
        QTest::newRow("extra member in payload")
            << QByteArray(R"({"bpmRange":{"min":120,"max":128,"step":2}})") << FilterCriterion::bpmRange(120, 128);
        // Null counts as no id here. Compare the "null name" row among the rejected inputs, where
        // null fails because that text is required.
        QTest::newRow("color null id") << QByteArray(R"({"color":{"id":null}})")
                                       << FilterCriterion::color(std::nullopt);
        // The content of the payload is ignored for such a kind, but it must still be an object:
        // true and null are rejected in the other table.
        QTest::newRow("payload on kind without one")
            << QByteArray(R"({"duplicates":{"_0":1}})") << FilterCriterion::duplicates();
        // What matters is the value, not the spelling: 7.0 is whole and becomes 7, whereas 124.5
        // is rejected.
        QTest::newRow("whole number with fraction zero")
            << QByteArray(R"({"energy":{"_0":7.0}})") << FilterCriterion::energy(7);
        // Decoding checks that a number is an integer, not that it makes sense as a tempo, so -5
        // comes through unchanged.
        QTest::newRow("negative") << QByteArray(R"({"bpmExact":{"_0":-5}})") << FilterCriterion::bpmExact(-5);
        // Empty text is a value that is present, not a missing one, and so decodes without error.
        QTest::newRow("empty text") << QByteArray(R"({"key":{"_0":""}})") << FilterCriterion::key(QString());
    }
    void decodesTolerantForms()
    {
        QFETCH(QByteArray, json);
        QFETCH(FilterCriterion, expected);
        const auto decoded = FilterCriterion::fromJson(parse(json));
        QVERIFY2(decoded.has_value(), qPrintable(decoded ? QString() : decoded.error().text()));
        QCOMPARE(*decoded, expected);
    }

    void rejectsBadCriteria_data()
    {
        QTest::addColumn<QByteArray>("json");
        // The full error text: the path, a colon and the message. When the criterion itself is at
        // fault there is no path, and the message stands alone.
        QTest::addColumn<QString>("error");

        QTest::newRow("empty object") << QByteArray("{}") << kKeyCount;
        // Both members are valid kinds. Decoding refuses to pick one of them, so nothing depends
        // on the order of the members.
        QTest::newRow("two kinds") << QByteArray(R"({"key":{"_0":"8A"},"energy":{"_0":7}})") << kKeyCount;
        // Names match by exact spelling and case. Neither "Rating" nor "colour" is a kind, which
        // leaves zero kinds and the same message as for the empty object.
        QTest::newRow("no kind names") << QByteArray(R"({"Rating":{"_0":3},"colour":{}})") << kKeyCount;
        // parse() adds its own brackets and takes them off again, so the decoder still sees this
        // inner array.
        QTest::newRow("array") << QByteArray(R"([{"rating":{"_0":3}}])")
                               << "Expected to decode Dictionary<String, Any> but found an array instead.";
        QTest::newRow("string") << QByteArray(R"("untagged")")
                                << "Expected to decode Dictionary<String, Any> but found a string instead.";
        QTest::newRow("null") << QByteArray("null")
                              << "Expected to decode Dictionary<String, Any> but found null instead.";
        QTest::newRow("payload true")
            << QByteArray(R"({"duplicates":true})")
            << "duplicates: Expected to decode Dictionary<String, Any> but found a boolean instead.";
        // The key is there, so this is a wrong type rather than a missing member, and the message
        // says so.
        QTest::newRow("payload null")
            << QByteArray(R"({"duplicates":null})")
            << "duplicates: Expected to decode Dictionary<String, Any> but found null instead.";
        QTest::newRow("missing max") << QByteArray(R"({"bpmRange":{"min":120}})")
                                     << "bpmRange.max: No value associated with key \"max\".";
        QTest::newRow("fraction") << QByteArray(R"({"bpmExact":{"_0":124.5}})")
                                  << "bpmExact._0: Parsed JSON number <124.5> does not fit in Int.";
        QTest::newRow("number as string") << QByteArray(R"({"bpmExact":{"_0":"124"}})")
                                          << "bpmExact._0: Expected to decode Int but found a string instead.";
        // 1e30 is a whole number but lies far beyond the 64-bit range, so it gets the same message
        // as a fraction. The message prints the number in its own form, 1e+30, not as the input
        // spelled it.
        QTest::newRow("too large") << QByteArray(R"({"rating":{"_0":1e30}})")
                                   << "rating._0: Parsed JSON number <1e+30> does not fit in Int.";
        QTest::newRow("text as number") << QByteArray(R"({"key":{"_0":8}})")
                                        << "key._0: Expected to decode String but found a number instead.";
        QTest::newRow("unlabelled missing")
            << QByteArray(R"({"genreContains":{}})") << "genreContains._0: No value associated with key \"_0\".";
        // Both id and name are missing here, since "_0" means nothing to a kind with labelled
        // values. The message names id, so id is looked up before name.
        QTest::newRow("labelled field under _0")
            << QByteArray(R"({"playlist":{"_0":"17"}})") << "playlist.id: No value associated with key \"id\".";
        QTest::newRow("null name") << QByteArray(R"({"myTag":{"id":"5","name":null}})")
                                   << "myTag.name: Expected to decode String but found null instead.";
        // Although colour ids look like numbers, they are text, and 3 is not turned into "3".
        QTest::newRow("color id number") << QByteArray(R"({"color":{"id":3}})")
                                         << "color.id: Expected to decode String but found a number instead.";
        // The path leads to the value inside the payload, and the message repeats the rejected
        // text. The next row shows that field names, too, are case-sensitive.
        QTest::newRow("unknown field") << QByteArray(R"({"missing":{"_0":"tempo"}})")
                                       << "missing._0: Cannot initialize MissingField from invalid String value tempo";
        QTest::newRow("field in capitals")
            << QByteArray(R"({"missing":{"_0":"Title"}})")
            << "missing._0: Cannot initialize MissingField from invalid String value Title";
    }
    void rejectsBadCriteria()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, error);
        const QJsonValue value = parse(json);
        // A row with malformed JSON would also be rejected by the decoder, for the wrong reason.
        // Undefined marks that case and stops it here.
        QVERIFY(!value.isUndefined());
        const auto decoded = FilterCriterion::fromJson(value);
        QVERIFY(!decoded.has_value());
        QCOMPARE(decoded.error().text(), error);
    }

    // Kinds are the JSON members; the order is the kinds' numbering.
    void kindNames()
    {
        QCOMPARE(FilterCriterion::kindName(FilterCriterion::Kind::playlist), QStringLiteral("playlist"));
        QCOMPARE(FilterCriterion::kindName(FilterCriterion::Kind::missing), QStringLiteral("missing"));
        QCOMPARE(FilterCriterion::kindName(FilterCriterion::Kind::untagged), QStringLiteral("untagged"));
        QCOMPARE(FilterCriterion::missing(MissingField::file).kind(), FilterCriterion::Kind::missing);
        // The kinds are numbered from zero in the order of the rows in encodesEveryKind_data():
        // playlist is 0 and untagged, the nineteenth, is 18. Inserting a kind before it shifts
        // this number.
        QCOMPARE(int(FilterCriterion::untagged().kind()), 18);
    }

    void combinator_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected"); // -1: none

        // The enumerators end in an underscore because "and" and "or" are reserved words in C++.
        QTest::newRow("and") << "and" << int(FilterCombinator::and_);
        QTest::newRow("or") << "or" << int(FilterCombinator::or_);
        QTest::newRow("capitals") << "AND" << -1;
        QTest::newRow("empty") << "" << -1;
        // The text is compared as it stands: no trimming, and no change of case in the row with
        // capitals.
        QTest::newRow("space") << "or " << -1;
    }
    void combinator()
    {
        QFETCH(QString, text);
        QFETCH(int, expected);
        const auto value = filterCombinatorFromRawValue(text);
        const auto decoded = filterCombinatorFromJson(QJsonValue(text));
        // Works as a marker because neither enumerator has a negative value. The early return
        // keeps the lines below from dereferencing an empty result.
        if (expected < 0) {
            QVERIFY(!value);
            QVERIFY(!decoded);
            return;
        }
        QCOMPARE(int(*value), expected);
        QCOMPARE(int(*decoded), expected);
        QCOMPARE(rawValue(*value), text);
        QCOMPARE(toJson(*value), QJsonValue(text));
    }

    void combinatorLabelsAndCases()
    {
        // The label is the upper-case display form. It does not serve as input: the "capitals" row
        // shows that "AND" is refused as a raw value.
        QCOMPARE(label(FilterCombinator::and_), QStringLiteral("AND"));
        QCOMPARE(label(FilterCombinator::or_), QStringLiteral("OR"));
        // QCOMPARE wants the same type on both sides, hence the explicit std::size_t.
        QCOMPARE(allFilterCombinators.size(), std::size_t(2));
        QCOMPARE(allFilterCombinators[0], FilterCombinator::and_);
        const auto notText = filterCombinatorFromJson(QJsonValue(1));
        QVERIFY(!notText);
        // The value is decoded on its own and not as a member of an object, so the message has no
        // path in front.
        QCOMPARE(notText.error().text(), QStringLiteral("Expected to decode String but found a number instead."));
    }
};

// No application object is created; the JSON classes used here work without one.
QTEST_APPLESS_MAIN(TestFilterCriterion)
#include "tst_filtercriterion.moc"
