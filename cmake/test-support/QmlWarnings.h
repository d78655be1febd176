// Every QML warning or error an engine reports fails the running test, unless
// the test expects it (ignoreWarning / QTest::ignoreMessage). Call watch() on
// each engine a test runner makes, before it loads anything.
#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QQmlError>
#include <QRegularExpression>
#include <QTest>
#include <cstdio>

namespace QmlWarnings {

inline void watch(QQmlEngine *engine)
{
    engine->setOutputWarningsToStandardError(true);
    QObject::connect(engine, &QQmlEngine::warnings, engine, [](const QList<QQmlError> &errors) {
        for (const QQmlError &error : errors) {
            const QByteArray text = error.toString().toUtf8();
            if (QTest::currentTestFunction()) {
                // The engine logs the text right after this signal; the test log
                // swallows it if expected and fails the test otherwise.
                QTest::failOnWarning(text.constData());
            } else {
                // No test runs, so nothing can expect it.
                std::fprintf(stderr, "QML warning outside a test function: %s\n", text.constData());
                QTest::qFail("QML warning outside a test function", __FILE__, __LINE__);
            }
        }
    });
}

} // namespace QmlWarnings

namespace QmlWarnings {

// For a QtTest test whose engine is made inside the code under test: call in
// init(); any logged line that points into a QML file fails the test function.
inline void failOnLoggedQmlWarnings()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(R"(\.qml:\d+|^<Unknown File>)")));
}

} // namespace QmlWarnings
