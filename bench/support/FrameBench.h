// A window made from QML text for the frame benchmarks, and the time of its
// frames: from a change through polish, sync and render to the swap, which
// does not wait for the display. Run on a display with OpenGL (for example
// under Xvfb), as the application draws.
#pragma once

#include <QAtomicInt>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSurfaceFormat>
#include <QtCore/qtestsupport_core.h>
#include <benchmark/benchmark.h>

#include <memory>

class FrameBench
{
public:
    // `url` names the text for the engine; its root must be a window.
    FrameBench(const char *qml, const QString &url)
    {
        m_engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&m_engine);
        component.setData(qml, QUrl(url));
        m_window.reset(qobject_cast<QQuickWindow *>(component.create()));
        if (!m_window)
            qFatal("%s", qPrintable(component.errorString()));
        QObject::connect(
            m_window.get(), &QQuickWindow::frameSwapped, m_window.get(), [this] { ++m_swapped; }, Qt::DirectConnection);
        frame([] {});
    }

    [[nodiscard]] QQuickWindow *window() const { return m_window.get(); }

    // Seconds from `change` to the swap of the frame that shows it.
    template <typename Change>
    double frame(Change change)
    {
        const int before = m_swapped.loadAcquire();
        QElapsedTimer timer;
        timer.start();
        change();
        m_window->update();
        if (!QTest::qWaitFor([&] { return m_swapped.loadAcquire() > before; }, 10000))
            qFatal("no frame drawn");
        return timer.nsecsElapsed() / 1e9;
    }

private:
    QQmlEngine m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    QAtomicInt m_swapped;
};

// The benchmarks' main: the kit's style, frames as fast as they are drawn.
inline int runFrameBenchmarks(int argc, char **argv)
{
    QQuickStyle::setStyle(QStringLiteral("TavrinStyle"));
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setSwapInterval(0);
    QSurfaceFormat::setDefaultFormat(format);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
