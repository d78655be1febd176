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

        state.setAsideUndo = "/data/undo/1/undo-plan.json";
        state.setAside = {{"3", "c"}};
        QCOMPARE(DoneState::fromJson(state.toJson()).value(), state);
    }

    // Set-aside tracks belong to one undo: without its manifest they are dropped.
    void setAsideNeedsItsUndo_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<StringMap>("setAside");
        QTest::newRow("with undo") << QByteArray(R"({"setAside":{"undo":"/u/p.json","done":{"a":"x"}}})")
                                   << StringMap{{"a", "x"}};
        QTest::newRow("no undo") << QByteArray(R"({"setAside":{"done":{"a":"x"}}})") << StringMap{};
        QTest::newRow("not an object") << QByteArray(R"({"setAside":["a"]})") << StringMap{};
        QTest::newRow("numeric value") << QByteArray(R"({"setAside":{"undo":"/u/p.json","done":{"a":1}}})")
                                       << StringMap{};
    }

    void setAsideNeedsItsUndo()
    {
        QFETCH(QByteArray, text);
        QFETCH(StringMap, setAside);
        const auto state = DoneState::fromJsonText(text);
        QVERIFY(state);
        QCOMPARE(state->setAside, setAside);
        QCOMPARE(state->setAsideUndo.isEmpty(), setAside.isEmpty());
    }

    void reconcile_data()
    {
        QTest::addColumn<StringMap>("done");
        QTest::addColumn<StringMap>("setAside");
        QTest::addColumn<QString>("setAsideUndo");
        QTest::addColumn<QSet<QString>>("present");
        QTest::addColumn<QString>("undo"); // empty: no undo exists
        QTest::addColumn<StringMap>("doneAfter");
        QTest::addColumn<StringMap>("setAsideAfter");
        QTest::addColumn<QString>("setAsideUndoAfter");
        QTest::addColumn<QSet<QString>>("back");
        QTest::newRow("removed by an apply with an undo")
            << StringMap{{"A", "x"}, {"B", "y"}} << StringMap{} << "" << QSet<QString>{"A"} << "M"
            << StringMap{{"A", "x"}} << StringMap{{"B", "y"}} << "M" << QSet<QString>{};
        QTest::newRow("removed without an undo")
            << StringMap{{"A", "x"}, {"B", "y"}} << StringMap{} << "" << QSet<QString>{"A"} << ""
            << StringMap{{"A", "x"}} << StringMap{} << "" << QSet<QString>{};
        QTest::newRow("brought back by the undo")
            << StringMap{{"A", "x"}} << StringMap{{"B", "y"}} << "M" << QSet<QString>{"A", "B"} << ""
            << StringMap{{"A", "x"}, {"B", "y"}} << StringMap{} << "" << QSet<QString>{"B"};
        QTest::newRow("a plain reload keeps them aside")
            << StringMap{{"A", "x"}} << StringMap{{"B", "y"}} << "M" << QSet<QString>{"A"} << "M"
            << StringMap{{"A", "x"}} << StringMap{{"B", "y"}} << "M" << QSet<QString>{};
        QTest::newRow("a later apply replaces them")
            << StringMap{{"A", "x"}, {"C", "z"}} << StringMap{{"B", "y"}} << "M" << QSet<QString>{"A"} << "N"
            << StringMap{{"A", "x"}} << StringMap{{"C", "z"}} << "N" << QSet<QString>{};
        QTest::newRow("undo gone, tracks still gone")
            << StringMap{{"A", "x"}} << StringMap{{"B", "y"}} << "M" << QSet<QString>{"A"} << ""
            << StringMap{{"A", "x"}} << StringMap{} << "" << QSet<QString>{};
    }

    void reconcile()
    {
        QFETCH(StringMap, done);
        QFETCH(StringMap, setAside);
        QFETCH(QString, setAsideUndo);
        QFETCH(QSet<QString>, present);
        QFETCH(QString, undo);
        DoneState state;
        state.done = done;
        state.setAside = setAside;
        state.setAsideUndo = setAsideUndo;
        const QSet<QString> back = state.reconcile([&present](const QString &id) { return present.contains(id); },
                                                   undo.isEmpty() ? std::nullopt : std::optional<QString>(undo));
        QTEST(state.done, "doneAfter");
        QTEST(state.setAside, "setAsideAfter");
        QTEST(state.setAsideUndo, "setAsideUndoAfter");
        QTEST(back, "back");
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
