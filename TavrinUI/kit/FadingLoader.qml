import QtQuick

// A loader whose item is there while it shows and while it fades out: it
// fades in when `shown`, and once faded out its item goes.
//   FadingLoader { shown: model.locked; fadeDuration: Theme.durationDeckOverlay; source: "Lock.qml" }
Loader {
    id: loader

    property bool shown: false
    property int fadeDuration: 0

    active: shown || opacity > 0
    visible: opacity > 0
    opacity: shown ? 1 : 0
    Behavior on opacity { NumberAnimation { duration: loader.fadeDuration; easing.type: Easing.InOutQuad } }
}
