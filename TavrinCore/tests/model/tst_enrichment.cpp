/*
 * Feeds hand-written JSON to EnrichmentCandidate, EnrichmentResult and the MetadataField
 * functions, then checks either the decoded value or the path reported with the error. QTest runs
 * a function ending in _data first and then calls its partner once per row, so the tables hold the
 * cases and the partners hold the checks. Decoding is also checked in reverse: values are encoded
 * with toJson(), decoded again and compared, which ties the two directions together. The tests
 * share one constant, a valid candidate, which is spliced into larger texts or altered after
 * parsing.
 */
#include "model/EnrichmentCandidate.h"
#include "model/EnrichmentResult.h"
#include "model/MetadataField.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

namespace {

QJsonObject object(const QByteArray &json)
{
    // Text that does not parse, or is not an object, yields an empty object here rather than an
    // error. A typing slip in a row would therefore show up as a missing member, usually under
    // another path than the row expects.
    return QJsonDocument::fromJson(json).object();
}

// A candidate with just the members needed to decode. Its four keys are what candidateDecodes()
// expects back from toJson(), so adding a member here changes that test too.
const QByteArray kCandidate = R"({"id":"6F1C","source":"Deezer","artworkAvailable":true,"confidence":0.82})";

} // namespace

class TestEnrichment : public QObject
{
    Q_OBJECT

private slots:
    void candidateFailures_data()
    {
        // A row breaks one member and keeps the other required ones valid, so the expected path
        // can come from nothing but that defect.
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("path");
        QTest::newRow("no id") << QByteArray(R"({"source":"Deezer","artworkAvailable":true,"confidence":1})") << "id";
        QTest::newRow("source null") << QByteArray(R"({"id":"a","source":null,"artworkAvailable":true,"confidence":1})")
                                     << "source";
        QTest::newRow("no artworkAvailable")
            << QByteArray(R"({"id":"a","source":"Deezer","confidence":1})") << "artworkAvailable";
        QTest::newRow("confidence null") << QByteArray(
            R"({"id":"a","source":"Deezer","artworkAvailable":false,"confidence":null})")
                                         << "confidence";
        // Numbers and text are not converted into each other: "0.5" fails as confidence although
        // it reads as a number.
        QTest::newRow("confidence as text")
            << QByteArray(R"({"id":"a","source":"Deezer","artworkAvailable":false,"confidence":"0.5"})")
            << "confidence";
        // An optional member may be left out, but once present with a wrong type it fails the
        // whole candidate instead of being dropped.
        QTest::newRow("year as text") << QByteArray(
            R"({"id":"a","source":"Deezer","artworkAvailable":false,"confidence":1,"year":"1999"})")
                                      << "year";
        // Indexes in paths count from zero: "iTunes" is element 0 and the offending 2 is element
        // 1.
        QTest::newRow("other source a number") << QByteArray(
            R"({"id":"a","source":"Deezer","artworkAvailable":false,"confidence":1,"otherSources":["iTunes",2]})")
                                               << "otherSources[1]";
    }

    void candidateFailures()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, path);
        const auto candidate = EnrichmentCandidate::fromJson(object(json));
        // QVERIFY leaves the function when it fails, so error() is read below only when there is
        // one.
        QVERIFY(!candidate);
        QCOMPARE(candidate.error().path, path);
    }

    void resultFailures_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("path");
        QTest::newRow("no trackID") << QByteArray(R"({"candidates":[],"searchedAt":"2025-03-01T12:00:00Z"})")
                                    << "trackID";
        QTest::newRow("no candidates") << QByteArray(R"({"trackID":"1","searchedAt":"2025-03-01T12:00:00Z"})")
                                       << "candidates";
        QTest::newRow("no searchedAt") << QByteArray(R"({"trackID":"1","candidates":[]})") << "searchedAt";
        // The text "x" for searchedAt is no date, yet the expected path is the error member: the
        // result does not complain about that text here.
        QTest::newRow("error a number") << QByteArray(R"({"trackID":"1","candidates":[],"searchedAt":"x","error":404})")
                                        << "error";
        // The spliced kCandidate is valid and takes index 0. The second candidate lacks
        // confidence, so its own path "confidence" is prefixed with the list position, giving
        // "candidates[1].confidence".
        QTest::newRow("one bad candidate")
            << QByteArray(R"({"trackID":"1","searchedAt":"x","candidates":[)" + kCandidate
                          + R"(,{"id":"b","source":"iTunes","artworkAvailable":true}]})")
            << "candidates[1].confidence";
    }

    void resultFailures()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, path);
        const auto result = EnrichmentResult::fromJson(object(json));
        QVERIFY(!result);
        QCOMPARE(result.error().path, path);
    }

    void candidateDecodes()
    {
        auto json = object(kCandidate);
        // Three changes to a valid candidate that must not break it: an integer where a fraction
        // is usual, null for an optional member, and a member the type does not know.
        json.insert(u"confidence", 1);
        json.insert(u"year", QJsonValue::Null);
        json.insert(u"unknown", QJsonArray{1, 2});
        const auto candidate = EnrichmentCandidate::fromJson(json);
        QVERIFY(candidate);
        QCOMPARE(candidate->confidence, 1.0);
        QCOMPARE(candidate->year, std::nullopt);
        // QJsonObject::keys() is sorted, hence the alphabetical list. The null year and the
        // unknown member are gone, and optional members without a value are left out instead of
        // being written as null.
        QCOMPARE(candidate->toJson().keys(), (QStringList{"artworkAvailable", "confidence", "id", "source"}));

        // Initialised by position, so the values must follow the order in which the struct
        // declares its members. All the optional ones are filled, to let the round trip below
        // notice a member that encoding or decoding forgets.
        EnrichmentCandidate full{"id-1",
                                 "Beatport",
                                 "Title",
                                 "Artist",
                                 "Album",
                                 "House",
                                 2019,
                                 "Label",
                                 "https://img/1.jpg",
                                 true,
                                 0.93,
                                 412,
                                 1400,
                                 "GBXYZ1900001",
                                 "https://beatport/1",
                                 QStringList{"iTunes"}};
        QCOMPARE(EnrichmentCandidate::fromJson(full.toJson()), full);
        EnrichmentCandidate other = full;
        other.confidence = 0.94;
        QVERIFY(other != full);
    }

    void sourcesText_data()
    {
        // The column holds a QJsonValue so that a row can tell an absent member (Undefined) from
        // an empty array.
        QTest::addColumn<QJsonValue>("otherSources");
        QTest::addColumn<QString>("text");
        const QString dot = QStringLiteral(" \u00B7 ");
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << "Beatport";
        QTest::newRow("empty") << QJsonValue(QJsonArray{}) << "Beatport";
        QTest::newRow("in given order") << QJsonValue(QJsonArray{"Deezer", "iTunes"})
                                        << "Beatport" + dot + "Deezer" + dot + "iTunes";
        // The text joins the candidate's own source and the others as they come: no sorting and no
        // removal of duplicates, so "Deezer" given twice appears twice.
        QTest::newRow("repeats kept") << QJsonValue(QJsonArray{"Deezer", "Deezer"})
                                      << "Beatport" + dot + "Deezer" + dot + "Deezer";
    }

    void sourcesText()
    {
        QFETCH(QJsonValue, otherSources);
        QFETCH(QString, text);
        QJsonObject json{{"id", "1"}, {"source", "Beatport"}, {"artworkAvailable", false}, {"confidence", 0.5}};
        // Undefined stands for leaving the member out, which is a different input from an empty
        // array.
        if (!otherSources.isUndefined())
            json.insert(u"otherSources", otherSources);
        const auto candidate = EnrichmentCandidate::fromJson(json);
        QVERIFY(candidate);
        QCOMPARE(candidate->sourcesText(), text);
    }

    void resultRoundTrip()
    {
        const auto empty = EnrichmentResult::fromJson(
            object(R"({"trackID":"42","candidates":[],"searchedAt":"2025-03-01T12:00:00Z"})"));
        QVERIFY(empty);
        QCOMPARE(empty->error, std::nullopt);
        // Without an error the member is omitted, while the empty candidates list is still
        // written, as decoding requires it.
        QCOMPARE(empty->toJson().keys(), (QStringList{"candidates", "searchedAt", "trackID"}));

        const auto result = EnrichmentResult::fromJson(
            object(R"({"trackID":"42","searchedAt":"2025-03-01T12:00:00Z","error":"No matches.","candidates":[)"
                   + kCandidate + "]}"));
        QVERIFY(result);
        QCOMPARE(result->candidates.size(), 1);
        QCOMPARE(result->candidates.first().id, QStringLiteral("6F1C"));
        QCOMPARE(EnrichmentResult::fromJson(result->toJson()), result);
        // Two separately decoded but equal results must hash alike, or a QSet or QHash would treat
        // them as different keys.
        QCOMPARE(qHash(*EnrichmentResult::fromJson(result->toJson())), qHash(*result));
    }

    void metadataField_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("symbol");
        QTest::newRow("title") << "title"
                               << "Title"
                               << "textformat";
        QTest::newRow("artist") << "artist"
                                << "Artist"
                                << "person";
        QTest::newRow("album") << "album"
                               << "Album"
                               << "opticaldisc";
        QTest::newRow("genre") << "genre"
                               << "Genre"
                               << "guitars";
        QTest::newRow("artwork") << "artwork"
                                 << "Artwork"
                                 << "photo";
    }

    void metadataField()
    {
        QFETCH(QString, raw);
        QFETCH(QString, label);
        QFETCH(QString, symbol);
        const auto field = metadataFieldFromJson(raw);
        QVERIFY(field);
        QCOMPARE(rawValue(*field), raw);
        // The local variable that QFETCH declares hides the function of the same name, hence the
        // leading colons.
        QCOMPARE(::label(*field), label);
        QCOMPARE(symbolName(*field), symbol);
        QCOMPARE(toJson(*field), QJsonValue(raw));
    }

    void metadataFieldRejects_data()
    {
        QTest::addColumn<QJsonValue>("json");
        QTest::newRow("capitals") << QJsonValue("Title");
        // A candidate has a year member, but it is not one of the metadata fields.
        QTest::newRow("unknown") << QJsonValue("year");
        QTest::newRow("empty") << QJsonValue("");
        QTest::newRow("number") << QJsonValue(0);
    }

    void metadataFieldRejects()
    {
        QFETCH(QJsonValue, json);
        QVERIFY(!metadataFieldFromJson(json));
        // QJsonValue::toString() does not convert numbers, so for the number row this line repeats
        // the empty-text case; the type check itself is covered by the line above.
        QCOMPARE(metadataFieldFromRawValue(json.toString()), std::nullopt);
    }

    void metadataFieldOrder()
    {
        // Compares the whole list, so a new, removed or moved field fails here until the expected
        // order is changed as well.
        QCOMPARE(allMetadataFields(),
                 (QList<MetadataField>{MetadataField::title, MetadataField::artist, MetadataField::album,
                                       MetadataField::genre, MetadataField::artwork}));
    }
};

// Runs with a QCoreApplication but no GUI. The .moc include below is needed because the Q_OBJECT
// class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestEnrichment)
#include "tst_enrichment.moc"
