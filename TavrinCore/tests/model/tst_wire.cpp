/*
 * Checks how three small wire types are read from JSON and written back. FilterSyncState is
 * strict: a bad member makes the parse fail with an error whose path names that member, except
 * that single unreadable criteria are dropped. RemoteWireInfo and MyTagsWireFlag are lenient and
 * turn bad members into absent values. Slots ending in _data fill a table, and Qt Test runs the
 * slot of the same name once per row, so column names and types must agree between the two. Rows
 * hold JSON as text, which the json() helper turns into the value given to the parser.
 */
#include "model/FilterSyncState.h"
#include "model/MyTagsWireFlag.h"
#include "model/RemoteWireInfo.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

namespace {

// Malformed text gives no parse error here: the document comes out null, its array empty, and
// at(0) then returns an Undefined value. A typo in a row therefore reaches the parser as
// Undefined, which can look like a legitimate failure.
QJsonValue json(const char *text)
{
    // Wrapped so that bare values (strings, numbers, null) parse too.
    return QJsonDocument::fromJson(QByteArray("[") + text + "]").array().at(0);
}

} // namespace

class TestWire : public QObject
{
    Q_OBJECT

private slots:
    // One unreadable criterion must not cost the user the whole filter. Of the eight entries the
    // first and the last survive, in their order; the empty object, the object with two keys, the
    // bare string and the null are among those dropped.
    void filterStateDropsUnreadableCriteria()
    {
        const auto state = FilterSyncState::fromJson(json(R"({"revision":7,"combinator":"or","criteria":[
            {"rating":{"_0":3}}, {}, {"tempoBand":{"_0":"fast"}}, {"key":{"_0":"8A"},"energy":{"_0":5}},
            {"bpmExact":{"_0":124.5}}, "missing", null, {"missing":{"_0":"artwork"}}]})"));
        // The message is picked by the same test as the check, so error() is read only when the
        // parse failed and really holds an error.
        QVERIFY2(state, state ? "" : qPrintable(state.error().text()));
        QCOMPARE(state->revision, 7);
        QCOMPARE(state->combinator, FilterCombinator::or_);
        QCOMPARE(state->criteria,
                 (QList<FilterCriterion>{FilterCriterion::rating(3), FilterCriterion::missing(MissingField::artwork)}));
        // An absent rev is no error; it reads as no value.
        QCOMPARE(state->rev, std::nullopt);
    }

    void filterStateFailures_data()
    {
        QTest::addColumn<QByteArray>("text");
        // Path of the member expected to be blamed; empty when the value as a whole is wrong.
        QTest::addColumn<QString>("path");
        QTest::newRow("not an object") << QByteArray(R"([1])") << "";
        QTest::newRow("no revision") << QByteArray(R"({"combinator":"and","criteria":[]})") << "revision";
        // Numbers with a fraction are refused, not rounded: 1.5 becomes neither 1 nor 2.
        QTest::newRow("revision with fraction")
            << QByteArray(R"({"revision":1.5,"combinator":"and","criteria":[]})") << "revision";
        QTest::newRow("revision as text")
            << QByteArray(R"({"revision":"1","combinator":"and","criteria":[]})") << "revision";
        QTest::newRow("no combinator") << QByteArray(R"({"revision":1,"criteria":[]})") << "combinator";
        // Combinator names are matched with case, so "AND" fails although "and" is valid.
        QTest::newRow("combinator AND") << QByteArray(R"({"revision":1,"combinator":"AND","criteria":[]})")
                                        << "combinator";
        QTest::newRow("combinator xor") << QByteArray(R"({"revision":1,"combinator":"xor","criteria":[]})")
                                        << "combinator";
        QTest::newRow("no criteria") << QByteArray(R"({"revision":1,"combinator":"and"})") << "criteria";
        // Null does not stand for an empty list here, unlike rev, where null is accepted as
        // absent.
        QTest::newRow("criteria null") << QByteArray(R"({"revision":1,"combinator":"and","criteria":null})")
                                       << "criteria";
        QTest::newRow("criteria an object")
            << QByteArray(R"({"revision":1,"combinator":"and","criteria":{"rating":{"_0":1}}})") << "criteria";
        // Being optional does not make rev lenient: a value of the wrong type fails the parse.
        QTest::newRow("rev a number") << QByteArray(R"({"revision":1,"combinator":"and","criteria":[],"rev":2})")
                                      << "rev";
    }

    void filterStateFailures()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, path);
        const auto state = FilterSyncState::fromJson(json(text.constData()));
        // Has to come before the path check, because QVERIFY leaves the slot on failure and
        // error() is then not read from a successful result.
        QVERIFY(!state);
        QCOMPARE(state.error().path, path);
    }

    void filterStateRoundTrip_data()
    {
        QTest::addColumn<QByteArray>("text");
        // Member names expected after encoding, in alphabetical order because QJsonObject::keys()
        // returns them sorted, whatever their order in the text.
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("empty criteria, no rev") << QByteArray(R"({"revision":0,"combinator":"and","criteria":[]})")
                                                << QStringList{"combinator", "criteria", "revision"};
        // A null rev reads as none and is left out on writing, so three members go in besides rev
        // and the same three come out.
        QTest::newRow("rev null") << QByteArray(R"({"revision":3,"combinator":"and","criteria":[],"rev":null})")
                                  << QStringList{"combinator", "criteria", "revision"};
        QTest::newRow("rev and criteria") << QByteArray(R"({"revision":12,"combinator":"or","rev":"r-12","criteria":[
                {"playlist":{"id":"5","name":"Folder: Techno"}},{"bpmRange":{"min":120,"max":128}},
                {"color":{}},{"duplicates":{}},{"searchText":{"_0":"Dub"}}]})")
                                          << QStringList{"combinator", "criteria", "rev", "revision"};
    }

    void filterStateRoundTrip()
    {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, keys);
        const auto state = FilterSyncState::fromJson(json(text.constData()));
        QVERIFY2(state, state ? "" : qPrintable(state.error().text()));
        const QJsonObject encoded = state->toJson();
        // Compares the complete key list, so a superfluous member, such as a null rev, fails as
        // surely as a lost one.
        QCOMPARE(encoded.keys(), keys);
        // The round trip is judged on the parsed states and not on the text, since encoding may
        // drop a null rev or reorder members.
        QCOMPARE(FilterSyncState::fromJson(encoded), state);
        QCOMPARE(encoded.value(u"criteria").toArray().size(), state->criteria.size());
    }

    void remoteWireInfo_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("state");   // empty: absent
        QTest::addColumn<QString>("relayID"); // empty: absent
        QTest::newRow("starting") << QByteArray(R"({"state":"starting"})") << "starting"
                                  << "";
        QTest::newRow("on with relay") << QByteArray(R"({"state":"on","relayID":"r-91"})") << "on"
                                       << "r-91";
        // Members fail independently: an unknown state is dropped while the relay id beside it is
        // kept.
        QTest::newRow("unknown state") << QByteArray(R"({"state":"paused","relayID":"r"})") << ""
                                       << "r";
        QTest::newRow("state in capitals") << QByteArray(R"({"state":"On"})") << ""
                                           << "";
        QTest::newRow("state a number") << QByteArray(R"({"state":1})") << ""
                                        << "";
        // An empty relay id counts as none, which is what lets the payload write "" for a missing
        // id.
        QTest::newRow("empty relay id") << QByteArray(R"({"state":"off","relayID":""})") << "off"
                                        << "";
        QTest::newRow("relay id a number") << QByteArray(R"({"relayID":5})") << ""
                                           << "";
        QTest::newRow("null members") << QByteArray(R"({"state":null,"relayID":null})") << ""
                                      << "";
        // From here on the value is no object at all; that gives an info with both members absent
        // and not an error.
        QTest::newRow("a string") << QByteArray(R"("on")") << ""
                                  << "";
        QTest::newRow("an array") << QByteArray(R"([{"state":"on"}])") << ""
                                  << "";
        QTest::newRow("null") << QByteArray("null") << ""
                              << "";
    }

    void remoteWireInfo()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, state);
        QFETCH(QString, relayID);
        const RemoteWireInfo info = RemoteWireInfo::fromJson(json(text.constData()));
        // The optional is tested before it is dereferenced; an absent state becomes an empty
        // string to match the table.
        QCOMPARE(info.state ? rawValue(*info.state) : QString(), state);
        QCOMPARE(info.relayID.value_or(QString()), relayID);
        // Needed besides the line above, where an absent id and a present but empty one would both
        // compare as "". Here the empty one fails, as the id has to be absent.
        QCOMPARE(info.relayID.has_value(), !relayID.isEmpty());
    }

    void remotePayload()
    {
        // A missing relay id is written as an empty string, so the member is present in the
        // payload even when remote access is off.
        QCOMPARE(RemoteWireInfo::payload(RemoteAccessState::off, std::nullopt),
                 json(R"({"state":"off","relayID":""})").toObject());
        const QJsonObject on = RemoteWireInfo::payload(RemoteAccessState::on, QStringLiteral("r-7"));
        QCOMPARE(on, json(R"({"state":"on","relayID":"r-7"})").toObject());
        // What the server writes reads back the same, the empty id as none.
        QCOMPARE(RemoteWireInfo::fromJson(on), (RemoteWireInfo{RemoteAccessState::on, QStringLiteral("r-7")}));
        QCOMPARE(RemoteWireInfo::fromJson(RemoteWireInfo::payload(RemoteAccessState::starting, QString())),
                 (RemoteWireInfo{RemoteAccessState::starting, std::nullopt}));
        QCOMPARE(RemoteWireInfo::key, u"remote");
    }

    // Only a JSON false switches the flag off. The text "false", the number 0, null and a missing
    // member all leave it on, so a garbled answer never hides the feature.
    void myTagsFlag_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("false") << QByteArray(R"({"myTagsEnabled":false})") << false;
        QTest::newRow("true") << QByteArray(R"({"myTagsEnabled":true})") << true;
        QTest::newRow("a string") << QByteArray(R"({"myTagsEnabled":"false"})") << true;
        QTest::newRow("a number") << QByteArray(R"({"myTagsEnabled":0})") << true;
        QTest::newRow("an object") << QByteArray(R"({"myTagsEnabled":{"value":false}})") << true;
        QTest::newRow("null") << QByteArray(R"({"myTagsEnabled":null})") << true;
        QTest::newRow("no member") << QByteArray(R"({"remote":{}})") << true;
    }

    void myTagsFlag()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, enabled);
        const QJsonObject object = json(answer.constData()).toObject();
        const QJsonValue member = object.value(MyTagsWireFlag::key);
        std::optional<MyTagsWireFlag> flag;
        // A missing member gives Undefined and leaves the optional empty, whereas a null member is
        // present and does go through fromJson. Both must end up enabled, but by different paths.
        if (!member.isUndefined())
            flag = MyTagsWireFlag::fromJson(member);
        QCOMPARE(MyTagsWireFlag::isEnabled(flag), enabled);
        // Wrong types still yield a flag, just one without a value; a boolean of either kind gives
        // it one.
        if (flag)
            QCOMPARE(flag->value.has_value(), member.isBool());
    }

    void remoteAccessStateText()
    {
        for (const char *text : {"on", "starting", "off"}) {
            const auto state = remoteAccessStateFromRawValue(QString::fromLatin1(text));
            // Guards the dereferences below: an unknown text would leave state empty.
            QVERIFY(state);
            QCOMPARE(rawValue(*state), QString::fromLatin1(text));
            QCOMPARE(remoteAccessStateFromJson(toJson(*state)).value(), *state);
        }
        // State names are matched with case too, here and in RemoteWireInfo.
        QCOMPARE(remoteAccessStateFromRawValue("OFF"), std::nullopt);
        QVERIFY(!remoteAccessStateFromJson(QJsonValue("idle")));
    }
};

// Supplies main() with a QCoreApplication, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestWire)
#include "tst_wire.moc"
