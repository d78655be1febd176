import QtQuick
import QtQuick.Controls
import TavrinUI

// The inline rename field of a chip: a pencil and the name as typed. Every
// keystroke goes into the plan; Return and Escape end the rename and keep the
// text (Escape does not close the assistant).
Row {
    id: root

    required property OnboardingWizardModel wizard
    required property string actionID
    required property string name
    // Takes the keyboard focus away from the field.
    required property Item focusSink

    spacing: 5

    Icon {
        anchors.verticalCenter: parent.verticalCenter
        name: "pencil"
        size: 10
        color: "#ffffff"
    }
    TextField {
        id: field
        objectName: "renameField_" + root.actionID
        anchors.verticalCenter: parent.verticalCenter
        readonly property bool wanted: root.wizard.focusedAction === root.actionID
        // Its ideal width; the chip grows with it.
        implicitWidth: 110
        padding: 0
        leftPadding: 0
        rightPadding: 0
        background: null
        placeholderText: "Name"
        placeholderTextColor: Qt.rgba(1, 1, 1, 0.6)
        color: "#ffffff"
        selectionColor: Qt.rgba(1, 1, 1, 0.35)
        font: Theme.caption
        text: root.name
        onTextEdited: root.wizard.setActionName(text, root.actionID)
        onWantedChanged: syncFocus()
        onVisibleChanged: syncFocus()
        Component.onCompleted: syncFocus()
        function syncFocus() {
            if (wanted && visible && !activeFocus)
                forceActiveFocus()
            else if (!wanted && activeFocus)
                root.focusSink.forceActiveFocus()
        }
        onActiveFocusChanged: {
            if (activeFocus)
                root.wizard.focusedAction = root.actionID
            else if (root.wizard.focusedAction === root.actionID)
                root.wizard.focusedAction = ""
        }
        Keys.onReturnPressed: event => { event.accepted = true; root.wizard.finishRename() }
        Keys.onEnterPressed: event => { event.accepted = true; root.wizard.finishRename() }
        Keys.onEscapePressed: event => { event.accepted = true; root.wizard.finishRename() }
    }
}
