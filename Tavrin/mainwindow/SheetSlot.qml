import QtQuick

// A sheet of the root view, made from its file the first time it is wanted
// and then kept: a sheet that is never presented costs nothing at start.
// The sheet binds itself to the root view it is given.
QtObject {
    id: slot

    // The root view (an Item to the view that declares the slot).
    required property Item rootView
    required property string file
    required property bool wanted
    property QtObject sheet: null

    function make() {
        if (wanted && !sheet)
            sheet = Qt.createComponent(file).createObject(rootView, { rootView: rootView })
    }
    onWantedChanged: make()
    Component.onCompleted: make()
}
