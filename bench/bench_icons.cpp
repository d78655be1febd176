// Icons: making and drawing 500 of them (names cycling through the table, three
// colours, two sizes), and a frame of a window already showing them.
#include "FrameBench.h"

#include <QtQml/qqmlextensionplugin.h>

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
    FrameBench bench{scene, QStringLiteral("qrc:/bench/IconScene.qml")};
    QObject *icons = bench.window()->property("icons").value<QObject *>();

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
        state.SetIterationTime(s.bench.frame([&] { s.setCount(500); }));
        s.bench.frame([&] { s.setCount(0); });
    }
}

void BM_FrameWith500Icons(benchmark::State &state)
{
    Scene &s = sceneOf();
    s.bench.frame([&] { s.setCount(500); });
    for (auto _ : state)
        state.SetIterationTime(s.bench.frame([] {}));
    s.bench.frame([&] { s.setCount(0); });
}

} // namespace

BENCHMARK(BM_MakeAndDraw500Icons)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameWith500Icons)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runFrameBenchmarks(argc, argv);
}
