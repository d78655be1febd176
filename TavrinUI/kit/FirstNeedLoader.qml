import QtQuick

// A loader that makes its item the first time it is wanted and then keeps it,
// so what a view rarely shows costs nothing at start. Only a wish that holds
// once its owner is complete counts: bindings may read true on the way there.
//   FirstNeedLoader { wanted: model.showsIt; sourceComponent: Component { Rare {} } }
Loader {
    id: loader

    property bool wanted: false
    property bool complete: false

    active: false
    onWantedChanged: if (wanted && complete) active = true
    Component.onCompleted: {
        complete = true
        if (wanted)
            active = true
    }
}
