/*
 * Fixes the JSON form of a journal entry and of the small types around it: raw names, key sets,
 * error paths, UTC stamps and origins. Two matching samples, one a C++ value and one a JSON
 * object, are the shared starting point, and tests vary a single aspect of a copy. Encoding is
 * checked by decoding the result again, decoding by the path of the field that fails. The expected
 * stamps for local times hold only because the process time zone is set before the other tests
 * run.
 */
#include "model/JournalEntry.h"
#include "model/JournalOp.h"
#include "model/JournalOrigin.h"
#include "model/LossyJournalEntries.h"
#include "model/RemovalReason.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTest>
#include <ctime>

namespace {

// Kept in upper case because the encoding test compares the written id with this exact text, while
// a decoding row feeds in its lower-case form.
const QString kID = QStringLiteral("6F9619FF-8B86-D011-B42D-00CF4FC964FF");

// Filled by position, so the order of the initialisers must follow the members of JournalEntry;
// two swapped strings would still compile. The three optionals at the end are absent, which is why
// encoding this entry gives just the eight required keys.
JournalEntry sampleEntry()
{
    return JournalEntry{QUuid::fromString(kID),
                        QStringLiteral("2026-03-01T09:15:42Z"),
                        QStringLiteral("42"),
                        JournalOp::setGenre,
                        QStringLiteral("House"),
                        QStringLiteral("Techno"),
                        QStringLiteral("Title"),
                        QStringLiteral("Artist"),
                        std::nullopt,
                        std::nullopt,
                        std::nullopt};
}

// JSON counterpart of sampleEntry(). The two must be changed together, since decodingText() and
// lossyArray() expect this object to decode to exactly that entry.
QJsonObject sampleObject()
{
    return QJsonObject{
        {"id", kID},
        {"ts", "2026-03-01T09:15:42Z"},
        {"trackID", "42"},
        {"op", "setGenre"},
        {"value", "House"},
        {"prev", "Techno"},
        {"trackTitle", "Title"},
        {"trackArtist", "Artist"},
    };
}

// Takes the object by value, so the caller's base stays as it was and calls can be nested to
// change several keys. Undefined means the key is taken out, whereas Null is stored as an explicit
// null; the decoding rows rely on that difference between a missing and a null field.
QJsonObject with(QJsonObject object, const QString &key, const QJsonValue &value)
{
    if (value.isUndefined())
        object.remove(key);
    else
        object.insert(key, value);
    return object;
}

} // namespace

class TestJournalEntry : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once before the other slots. POSIX counts the offset westwards, so
    // "-5:30" puts local time 5 hours 30 minutes ahead of UTC: 10:15:42 local is 04:45:42Z, as the
    // timestamp rows expect.
    void initTestCase()
    {
        // Stamps must not depend on the zone of the process.
        qputenv("TZ", "IST-5:30"); // POSIX form: needs no time-zone database
        // Makes the C library read TZ again; changing the environment alone need not affect a zone
        // it has already loaded.
        tzset();
    }

    // Ties three things together for each operation: its place in allJournalOps, its numeric value
    // and its raw name. Inserting or reordering an operation therefore fails here unless the name
    // list changes in the same way.
    void opNamesRoundTrip()
    {
        const QStringList names{"addTag",     "removeTag", "setRating",     "setColor",    "setGenre",
                                "setArtist",  "setTitle",  "addToPlaylist", "removeTrack", "setAlbum",
                                "setArtwork", "createTag", "renameTag",     "moveTag",     "deleteTag"};
        // A failing QCOMPARE leaves the function, so the loop below never indexes past the end of
        // names.
        QCOMPARE(allJournalOps.size(), std::size_t(names.size()));
        for (std::size_t i = 0; i < allJournalOps.size(); ++i) {
            const JournalOp op = allJournalOps[i];
            QCOMPARE(int(op), int(i));
            QCOMPARE(rawValue(op), names[int(i)]);
            QCOMPARE(journalOpFromRawValue(names[int(i)]), op);
            QCOMPARE(journalOpFromJson(toJson(op)).value(), op);
        }
        // Matching is exact: letter case counts, and a leading space is not trimmed away.
        for (const char *bad : {"SetGenre", "settitle", "", " addTag", "unknown"})
            QVERIFY2(!journalOpFromRawValue(QString::fromLatin1(bad)), bad);
        // An operation is carried in JSON by name, so a number is refused even though 3 is the
        // numeric value of an existing operation, setColor.
        QVERIFY(!journalOpFromJson(QJsonValue(3)));
    }

    void opProperties_data()
    {
        QTest::addColumn<JournalOp>("op");
        QTest::addColumn<bool>("setStyle");
        QTest::addColumn<bool>("fileTags");
        QTest::addColumn<bool>("tagLibrary");
        // In these rows an operation that writes file tags is also set-style, but not the reverse:
        // setRating, setColor, setArtwork and removeTrack are set-style without touching file
        // tags. The tag library operations are neither. The table isn't checked against
        // allJournalOps, so a new operation needs its row added by hand.
        const QList<std::tuple<JournalOp, bool, bool, bool>> rows{
            {JournalOp::addTag, false, false, false},     {JournalOp::removeTag, false, false, false},
            {JournalOp::setRating, true, false, false},   {JournalOp::setColor, true, false, false},
            {JournalOp::setGenre, true, true, false},     {JournalOp::setArtist, true, true, false},
            {JournalOp::setTitle, true, true, false},     {JournalOp::addToPlaylist, false, false, false},
            {JournalOp::removeTrack, true, false, false}, {JournalOp::setAlbum, true, true, false},
            {JournalOp::setArtwork, true, false, false},  {JournalOp::createTag, false, false, true},
            {JournalOp::renameTag, false, false, true},   {JournalOp::moveTag, false, false, true},
            {JournalOp::deleteTag, false, false, true},
        };
        for (const auto &[op, s, f, t] : rows)
            QTest::newRow(qPrintable(rawValue(op))) << op << s << f << t;
    }

    void opProperties()
    {
        QFETCH(JournalOp, op);
        QFETCH(bool, setStyle);
        QFETCH(bool, fileTags);
        QFETCH(bool, tagLibrary);
        QCOMPARE(isSetStyle(op), setStyle);
        QCOMPARE(writesFileTags(op), fileTags);
        QCOMPARE(isTagLibraryOp(op), tagLibrary);
    }

    void encoding_data()
    {
        QTest::addColumn<JournalEntry>("entry");
        QTest::addColumn<QStringList>("keys");
        const QStringList required{"id", "op", "prev", "trackArtist", "trackID", "trackTitle", "ts", "value"};

        JournalEntry plain = sampleEntry();
        QTest::newRow("no optionals: eight keys") << plain << required;

        JournalEntry mac = plain;
        mac.origin = JournalOrigin::mac();
        QTest::newRow("origin mac: nine keys") << mac << (QStringList(required) << "origin");

        // An optional holding an empty text is still present, so tagID is written and the count
        // rises to nine keys. The emptied required fields stay in the object as well.
        JournalEntry empties = plain;
        empties.value.clear();
        empties.prev.clear();
        empties.trackArtist.clear();
        empties.tagID = QString();
        QTest::newRow("empty texts kept") << empties << (QStringList(required) << "tagID");

        JournalEntry all = plain;
        all.op = JournalOp::createTag;
        all.tagID = "900";
        all.origin = JournalOrigin::device("token");
        all.clientOpID = "op-1";
        QTest::newRow("all eleven") << all
                                    << (QStringList(required) << "clientOpID"
                                                              << "origin"
                                                              << "tagID");
    }

    // Compares the exact key set, so an absent optional must leave its key out instead of writing
    // null. The final round trip then shows that nothing was lost, including the difference
    // between an absent and an empty optional.
    void encoding()
    {
        QFETCH(JournalEntry, entry);
        QFETCH(QStringList, keys);
        const QJsonObject json = entry.toJson();
        QStringList written = json.keys();
        written.sort();
        keys.sort();
        QCOMPARE(written, keys);
        QCOMPARE(json.value("id").toString(), kID);
        QCOMPARE(json.value("op").toString(), rawValue(entry.op));
        // Every value is written as a string, trackID included: it is "42", and the decoder turns
        // down the number 42.
        for (const QString &key : keys)
            QVERIFY2(json.value(key).isString(), qPrintable(key));
        QCOMPARE(JournalEntry::fromJson(json).value(), entry);
    }

    // QUuid prints lower-case digits in braces by default, so the upper-case, 36-character form
    // (32 digits and 4 hyphens) has to be produced on purpose.
    void idIsUpperCase()
    {
        JournalEntry entry = sampleEntry();
        entry.id = QUuid::createUuid();
        const QString id = entry.toJson().value("id").toString();
        QCOMPARE(id.size(), 36);
        QCOMPARE(id, id.toUpper());
        QCOMPARE(id, entry.idText());
        QCOMPARE(QUuid::fromString(id), entry.id);
        // A random id may happen to lack some letters; this one contains each hexadecimal digit
        // twice, so the case of all of them is covered on each run.
        const QString every = QStringLiteral("01234567-89AB-CDEF-FEDC-BA9876543210");
        QCOMPARE(JournalEntry::uuidText(QUuid::fromString(every)), every);
    }

    void decoding_data()
    {
        QTest::addColumn<QJsonValue>("json");
        QTest::addColumn<QString>("failingKey"); // empty: decodes

        const QJsonObject base = sampleObject();
        QTest::newRow("valid") << QJsonValue(base) << QString();
        QTest::newRow("lower-case id") << QJsonValue(with(base, "id", kID.toLower())) << QString();
        // An explicit null in an optional field counts as absent. In a required field it is an
        // error, as the "ts null" row shows.
        QTest::newRow("optionals null") << QJsonValue(with(
            with(with(base, "tagID", QJsonValue::Null), "origin", QJsonValue::Null), "clientOpID", QJsonValue::Null))
                                        << QString();
        QTest::newRow("unknown key ignored") << QJsonValue(with(base, "extra", 1)) << QString();
        QTest::newRow("removeTrack withdrawing")
            << QJsonValue(with(with(base, "op", "removeTrack"), "value", "")) << QString();

        QTest::newRow("not an object") << QJsonValue(QJsonArray{1}) << QString("");
        QTest::newRow("prev missing") << QJsonValue(with(base, "prev", QJsonValue::Undefined)) << "prev";
        QTest::newRow("ts null") << QJsonValue(with(base, "ts", QJsonValue::Null)) << "ts";
        QTest::newRow("trackID number") << QJsonValue(with(base, "trackID", 42)) << "trackID";
        // QUuid::fromString would accept the braces, so the decoder has to check the shape of the
        // text itself before relying on it.
        QTest::newRow("id braced") << QJsonValue(with(base, "id", "{" + kID + "}")) << "id";
        QTest::newRow("id short") << QJsonValue(with(base, "id", kID.left(35))) << "id";
        QTest::newRow("id not hex") << QJsonValue(with(base, "id", "G" + kID.mid(1))) << "id";
        QTest::newRow("op wrong case") << QJsonValue(with(base, "op", "SetGenre")) << "op";
        QTest::newRow("op unknown") << QJsonValue(with(base, "op", "setBpm")) << "op";
        QTest::newRow("origin number") << QJsonValue(with(base, "origin", 1)) << "origin";
        // Two fields are wrong here, and the error names ts because it is decoded before
        // trackTitle. Reordering the decoding steps would change which path is reported.
        QTest::newRow("first bad field in field order")
            << QJsonValue(with(with(base, "trackTitle", QJsonValue::Undefined), "ts", 5)) << "ts";
    }

    void decoding()
    {
        QFETCH(QJsonValue, json);
        QFETCH(QString, failingKey);
        const auto decoded = JournalEntry::fromJson(json);
        // The choice hangs on null, not on empty: a path that is empty but not null still belongs
        // to a row that must fail, with the error placed at the entry itself and not at one of its
        // keys.
        if (failingKey.isNull()) {
            // The message may be evaluated even when the check passes, so error() is called only
            // if there is no value.
            QVERIFY2(decoded.has_value(), qPrintable(decoded ? QString() : decoded.error().text()));
            QVERIFY(!decoded->tagID && !decoded->clientOpID);
            QCOMPARE(decoded->id, QUuid::fromString(kID));
        } else {
            QVERIFY(!decoded.has_value());
            QCOMPARE(decoded.error().path, failingKey);
        }
    }

    // The text form must give the same entry as the object form, and it must fail both on broken
    // JSON and on well-formed JSON whose top level is not an object.
    void decodingText()
    {
        const QByteArray line = QJsonDocument(sampleObject()).toJson(QJsonDocument::Compact);
        QCOMPARE(JournalEntry::fromJsonText(line).value(), sampleEntry());
        QVERIFY(!JournalEntry::fromJsonText("{\"id\":"));
        QVERIFY(!JournalEntry::fromJsonText("[]"));
    }

    // Equal entries must share a hash, or lookups in a QSet or QHash would miss them. Different
    // hashes for unequal entries are not demanded, since collisions are allowed.
    void equalityAndHash()
    {
        JournalEntry a = sampleEntry();
        JournalEntry b = a;
        QCOMPARE(a, b);
        QCOMPARE(qHash(a), qHash(b));
        b.origin = JournalOrigin::mac();
        QVERIFY(a != b); // absent differs from "mac"
        // The origin is now present but holds an empty text, which must differ from "mac" just as
        // an absent one does.
        a.origin = QString();
        QVERIFY(a != b);
        a.origin = std::nullopt;
        a.tagID = QString();
        b = sampleEntry();
        QVERIFY(a != b); // absent differs from empty
    }

    // An absent origin counts as the Mac here, although equality keeps absent and "mac" apart. Two
    // entries can thus be unequal and both come from the Mac. The comparison is case-sensitive, so
    // "Mac" is not accepted.
    void isFromMac_data()
    {
        QTest::addColumn<std::optional<QString>>("origin");
        QTest::addColumn<bool>("fromMac");
        QTest::newRow("absent") << std::optional<QString>() << true;
        QTest::newRow("mac") << std::optional<QString>("mac") << true;
        QTest::newRow("Mac") << std::optional<QString>("Mac") << false;
        QTest::newRow("empty") << std::optional<QString>("") << false;
        QTest::newRow("device") << std::optional<QString>(JournalOrigin::device("t")) << false;
    }

    void isFromMac()
    {
        QFETCH(std::optional<QString>, origin);
        QFETCH(bool, fromMac);
        JournalEntry entry = sampleEntry();
        entry.origin = origin;
        QCOMPARE(entry.isFromMac(), fromMac);
    }

    // The expected origins are written out as literals, so any change in how a token is turned
    // into an origin fails here, even if the new result were consistent with itself.
    void deviceOrigin_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("origin");
        QTest::newRow("empty") << QString() << "device:e3b0c442";
        QTest::newRow("abc") << "abc"
                             << "device:ba7816bf";
        QTest::newRow("non-ASCII as UTF-8") << QString::fromUtf8("tok-é漢") << "device:7a64358f";
        QTest::newRow("long") << QString(100, u'A') << "device:d82c6aa1";
    }

    void deviceOrigin()
    {
        QFETCH(QString, token);
        QFETCH(QString, origin);
        QCOMPARE(JournalOrigin::device(token), origin);
        QCOMPARE(JournalOrigin::device(token), JournalOrigin::device(token));
        // Seven characters of "device:" plus eight digits, whatever the token's length: the empty
        // token and the one of 100 letters both give 15.
        QCOMPARE(origin.size(), 15);
        QCOMPARE(JournalOrigin::mac(), QStringLiteral("mac"));
    }

    void timestamp_data()
    {
        QTest::addColumn<QDateTime>("moment");
        QTest::addColumn<QString>("stamp");
        QTest::newRow("local time, fraction dropped")
            << QDateTime(QDate(2026, 3, 1), QTime(10, 15, 42, 789), Qt::LocalTime) << "2026-03-01T04:45:42Z";
        // 02:00 on 1 January minus 5:30 is 20:30 on 31 December, so the date and the year have to
        // be converted along with the time.
        QTest::newRow("local time across midnight")
            << QDateTime(QDate(2026, 1, 1), QTime(2, 0, 0), Qt::LocalTime) << "2025-12-31T20:30:00Z";
        // 23:59:59.999 at seven hours behind UTC is 06:59:59.999 on the next day. The fraction is
        // cut off; rounding would give 07:00:00Z.
        QTest::newRow("offset") << QDateTime(QDate(2026, 7, 4), QTime(23, 59, 59, 999), Qt::OffsetFromUTC, -7 * 3600)
                                << "2026-07-05T06:59:59Z";
        // The year is padded to four digits, which keeps the stamps at one fixed width.
        QTest::newRow("utc") << QDateTime(QDate(999, 5, 6), QTime(1, 2, 3), Qt::UTC) << "0999-05-06T01:02:03Z";
    }

    void timestamp()
    {
        QFETCH(QDateTime, moment);
        QFETCH(QString, stamp);
        QCOMPARE(JournalEntry::timestamp(moment), stamp);
    }

    // The current time can't be compared with a fixed text, so only the shape is checked.
    void timestampOfNow()
    {
        static const QRegularExpression shape(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ$"));
        const QString stamp = JournalEntry::timestamp(QDateTime::currentDateTime());
        QVERIFY2(shape.match(stamp).hasMatch(), qPrintable(stamp));
    }

    // Elements that don't decode are skipped and counted, whether they are of the wrong type or
    // have a bad field: a valid entry, 42 and a bad operation give 1 entry and 2 skipped. A text
    // that isn't a JSON array fails as a whole, which the rows mark with -1.
    void lossyArray_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("skipped");
        const QByteArray valid = QJsonDocument(sampleObject()).toJson(QJsonDocument::Compact);
        const QByteArray badOp = QJsonDocument(with(sampleObject(), "op", "SetGenre")).toJson(QJsonDocument::Compact);
        QTest::newRow("entry, 42, bad op") << "[" + valid + ",42," + badOp + "]" << 1 << 2;
        QTest::newRow("empty") << QByteArray("[]") << 0 << 0;
        QTest::newRow("two valid") << "[" + valid + "," + valid + "]" << 2 << 0;
        QTest::newRow("object fails") << valid << -1 << -1;
        QTest::newRow("not JSON fails") << QByteArray("[") << -1 << -1;
    }

    void lossyArray()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, entries);
        QFETCH(int, skipped);
        const auto decoded = LossyJournalEntries::fromJsonText(text);
        if (entries < 0) {
            QVERIFY(!decoded);
            return;
        }
        QVERIFY(decoded);
        QCOMPARE(decoded->entries.size(), entries);
        QCOMPARE(decoded->skippedCount, skipped);
        // Each surviving entry must equal the sample, so a skipped element can't leave a
        // default-built entry behind in the list.
        for (const JournalEntry &entry : decoded->entries)
            QCOMPARE(entry, sampleEntry());
    }

    // The rows must stand in the order of allRemovalReasons, because they are matched by index.
    // The size check comes first so that the loop stays inside the table.
    void removalReasons()
    {
        const QList<std::tuple<RemovalReason, QString, QString, QString, QString>> rows{
            {RemovalReason::unwanted, "unwanted", "Sort Out", "Unwanted", "trash"},
            {RemovalReason::defective, "defective", "Sort Out: Defective", "Defective", "exclamationmark.triangle"},
            {RemovalReason::duplicate, "duplicate", "Sort Out: Duplicate", "Duplicate", "doc.on.doc"},
        };
        QCOMPARE(allRemovalReasons.size(), std::size_t(rows.size()));
        for (std::size_t i = 0; i < allRemovalReasons.size(); ++i) {
            const auto &[reason, raw, action, text, symbol] = rows[int(i)];
            QCOMPARE(allRemovalReasons[i], reason);
            QCOMPARE(rawValue(reason), raw);
            QCOMPARE(removalReasonFromRawValue(raw), reason);
            QCOMPARE(removalReasonFromJson(toJson(reason)).value(), reason);
            QCOMPARE(actionLabel(reason), action);
            QCOMPARE(label(reason), text);
            QCOMPARE(symbolName(reason), symbol);
        }
        // As with the operations, raw names match exactly: the label "Unwanted" and a trailing
        // space are both refused.
        for (const char *bad : {"", "Unwanted", "removed", "duplicate "})
            QVERIFY2(!removalReasonFromRawValue(QString::fromLatin1(bad)), bad);
    }
};

// Runs the tests under a QCoreApplication, so no display is needed. The moc include below it is
// required because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestJournalEntry)
#include "tst_journalentry.moc"
