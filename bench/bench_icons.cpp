// Icons: making and drawing 500 of them (names cycling through the table, three
// colours, two sizes), and a frame of a window already showing them. A frame is
// timed from the change through polish, sync and render to the swap. Run on a
// display with OpenGL (for example under Xvfb), as the application draws.
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSurfaceFormat>
#include <QtCore/qtestsupport_core.h>
#include <QtQml/qqmlextensionplugin.h>
#include <benchmark/benchmark.h>
#include <memory>

Q_IMPORT_QML_PLUGIN(TavrinUIPlugin)

namespace {

constexpr char scene[] = R"(
import QtQuick
import TavrinUI

Window {
    width: 1000
    height: 700
    visible: true
    color: Theme.windowBackground
    property alias icons: icons
    readonly property var names: SymbolNames.names()
    readonly property var colors: [Theme.label, Brand.violet, Theme.secondaryLabel]
    Flow {
        anchors.fill: parent
        anchors.margins: 8
        spacing: 4
        Repeater {
            id: icons
            model: 0
            Icon {
                required property int index
                name: names[index % names.length]
                color: colors[index % 3]
                size: index % 2 ? 16 : 13
            }
        }
    }
}
)";

struct Scene {
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    QObject *icons = nullptr;
    QAtomicInt swapped;

    Scene()
    {
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        component.setData(scene, QUrl(QStringLiteral("qrc:/bench/IconScene.qml")));
        window.reset(qobject_cast<QQuickWindow *>(component.create()));
        if (!window)
            qFatal("%s", qPrintable(component.errorString()));
        icons = window->property("icons").value<QObject *>();
        QObject::connect(
            window.get(), &QQuickWindow::frameSwapped, window.get(), [this] { ++swapped; }, Qt::DirectConnection);
        frame([] {});
    }
    // Seconds from `change` to the swap of the frame that shows it.
    template <typename Change>
    double frame(Change change)
    {
        const int before = swapped.loadAcquire();
        QElapsedTimer timer;
        timer.start();
        change();
        window->update();
        if (!QTest::qWaitFor([&] { return swapped.loadAcquire() > before; }, 10000))
            qFatal("no frame drawn");
        return timer.nsecsElapsed() / 1e9;
    }
    void setCount(int count) { icons->setProperty("model", count); }
};

Scene &sceneOf()
{
    static Scene s;
    return s;
}

void BM_MakeAndDraw500Icons(benchmark::State &state)
{
    Scene &s = sceneOf();
    for (auto _ : state) {
        state.SetIterationTime(s.frame([&] { s.setCount(500); }));
        s.frame([&] { s.setCount(0); });
    }
}

void BM_FrameWith500Icons(benchmark::State &state)
{
    Scene &s = sceneOf();
    s.frame([&] { s.setCount(500); });
    for (auto _ : state)
        state.SetIterationTime(s.frame([] {}));
    s.frame([&] { s.setCount(0); });
}

} // namespace

BENCHMARK(BM_MakeAndDraw500Icons)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameWith500Icons)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QQuickStyle::setStyle(QStringLiteral("TavrinStyle"));
    // Frames as fast as they are drawn, not paced by the display.
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setSwapInterval(0);
    QSurfaceFormat::setDefaultFormat(format);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
