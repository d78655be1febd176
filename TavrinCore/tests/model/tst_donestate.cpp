#include "model/DoneState.h"

#include <QJsonDocument>
#include <QTest>

using StringMap = QHash<QString, QString>;

class TestDoneState : public QObject
{
    Q_OBJECT

private slots:
    void decoding_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<qint64>("version");
        QTest::addColumn<StringMap>("done");
        QTest::newRow("empty object") << QByteArray("{}") << qint64(1) << StringMap{};
        QTest::newRow("wrong types") << QByteArray(R"({"version":"2","done":["a"]})") << qint64(1) << StringMap{};
        QTest::newRow("nulls") << QByteArray(R"({"version":null,"done":null})") << qint64(1) << StringMap{};
        QTest::newRow("fractional version") << QByteArray(R"({"version":2.5})") << qint64(1) << StringMap{};
        QTest::newRow("one numeric value spoils the map")
            << QByteArray(R"({"version":3,"done":{"a":"x","b":2,"c":"y"}})") << qint64(3) << StringMap{};
        QTest::newRow("full") << QByteArray(R"({"version":7,"done":{"a":"x","b":""},"other":1})") << qint64(7)
                              << StringMap{{"a", "x"}, {"b", ""}};
        QTest::newRow("large version") << QByteArray(R"({"version":9007199254740993})") << qint64(9007199254740993)
                                       << StringMap{};
    }

    void decoding()
    {
        QFETCH(QByteArray, text);
        QFETCH(qint64, version);
        QFETCH(StringMap, done);
        const auto state = DoneState::fromJsonText(text);
        QVERIFY(state);
        QCOMPARE(state->version, version);
        QCOMPARE(state->done, done);
    }

    void onlyObjectsDecode()
    {
        QVERIFY(!DoneState::fromJsonText("[]"));
        QVERIFY(!DoneState::fromJsonText("[{\"version\":1}]"));
        QVERIFY(!DoneState::fromJsonText("not json"));
        QVERIFY(!DoneState::fromJson(QJsonValue(5)));
    }

    void encodingWritesBothKeys()
    {
        const DoneState empty;
        const QJsonObject json = empty.toJson();
        QCOMPARE(json.value("version").toInteger(), 1);
        QVERIFY(json.value("done").isObject());
        QCOMPARE(json.size(), 2);

        DoneState state;
        state.version = 4;
        state.done = {{"1", "a"}, {"2", "b"}};
        QCOMPARE(DoneState::fromJson(state.toJson()).value(), state);
    }

    void setFinished_data()
    {
        QTest::addColumn<StringMap>("before");
        QTest::addColumn<QSet<QString>>("ids");
        QTest::addColumn<StringMap>("after");
        QTest::newRow("replace set") << StringMap{{"A", "x"}, {"C", "y"}} << QSet<QString>{"A", "B"}
                                     << StringMap{{"A", "x"}, {"B", "z"}};
        QTest::newRow("empty set empties") << StringMap{{"A", "x"}} << QSet<QString>{} << StringMap{};
        QTest::newRow("same keys unchanged")
            << StringMap{{"A", "x"}, {"B", "y"}} << QSet<QString>{"A", "B"} << StringMap{{"A", "x"}, {"B", "y"}};
    }

    void setFinished()
    {
        QFETCH(StringMap, before);
        QFETCH(QSet<QString>, ids);
        QFETCH(StringMap, after);
        DoneState state;
        state.version = 2;
        state.done = before;
        const DoneState old = state;
        state.setFinished(ids, "z");
        QCOMPARE(state.done, after);
        QCOMPARE(state.version, 2);
        QCOMPARE(state == old, before == after);
    }
};

QTEST_GUILESS_MAIN(TestDoneState)
#include "tst_donestate.moc"
