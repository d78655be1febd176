// Frames of the window with the kit's materials: a list of review-sized cards
// scrolling, alone and under an open popover whose material blurs it, and the
// popover over a still list. Each must stay within a frame (16 ms). A frame is
// timed as the window draws it on screen, from the change (a scroll step, or
// none) to the swap, with no read-back. The software renderer draws no
// materials: run with OpenGL.
#include "FrameBench.h"

#include <QQuickItem>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(TavrinUIPlugin)

namespace {

constexpr char scene[] = R"(
import QtQuick
import QtQuick.Controls
import TavrinUI

ApplicationWindow {
    width: Theme.windowWidth
    height: Theme.windowHeight
    visible: true
    color: Theme.windowBackground
    property alias list: list
    property alias popover: popover
    ListView {
        id: list
        anchors.fill: parent
        model: 2000
        spacing: 12
        delegate: Rectangle {
            required property int index
            x: 20
            width: ListView.view.width - 40
            height: 140
            radius: Theme.cardRadius
            color: Theme.regularMaterial
            Column {
                x: 16; y: 12; spacing: 6
                Repeater {
                    model: 5
                    Text { required property int index; text: "Track " + index + " \u00B7 Artist \u00B7 128 BPM"; font: Theme.body; color: Theme.label }
                }
            }
        }
    }
    Popup {
        id: popover
        x: 480; y: 160; width: 320; height: 300
        closePolicy: Popup.NoAutoClose
        background: MaterialSurface {}
        contentItem: Column {
            spacing: 8
            Repeater { model: 10; Label { required property int index; text: "Row " + index; font: Theme.body } }
        }
    }
}
)";

struct Scene {
    FrameBench bench{scene, QStringLiteral("qrc:/bench/MaterialScene.qml")};
    QQuickItem *list = bench.window()->property("list").value<QQuickItem *>();
    QObject *popover = bench.window()->property("popover").value<QObject *>();

    void scroll()
    {
        const qreal y = list->property("contentY").toReal();
        list->setProperty("contentY", y > 200000 ? 0.0 : y + 7);
    }
};

Scene &sceneOf()
{
    static Scene s;
    return s;
}

void BM_ScrollCards(benchmark::State &state)
{
    Scene &s = sceneOf();
    QMetaObject::invokeMethod(s.popover, "close");
    for (auto _ : state)
        state.SetIterationTime(s.bench.frame([&] { s.scroll(); }));
}

void BM_ScrollCardsUnderPopover(benchmark::State &state)
{
    Scene &s = sceneOf();
    QMetaObject::invokeMethod(s.popover, "open");
    s.bench.frame([] {});
    for (auto _ : state)
        state.SetIterationTime(s.bench.frame([&] { s.scroll(); }));
    QMetaObject::invokeMethod(s.popover, "close");
}

void BM_PopoverOverStillCards(benchmark::State &state)
{
    Scene &s = sceneOf();
    QMetaObject::invokeMethod(s.popover, "open");
    s.bench.frame([] {});
    for (auto _ : state)
        state.SetIterationTime(s.bench.frame([] {}));
    QMetaObject::invokeMethod(s.popover, "close");
}

} // namespace

BENCHMARK(BM_ScrollCards)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollCardsUnderPopover)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PopoverOverStillCards)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runFrameBenchmarks(argc, argv);
}
