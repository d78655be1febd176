pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TavrinUI

// The feedback form: kind, message, e-mail address and the diagnostics
// attachment, then Send; or the screen that tells how the message fared.
// The rules live in FeedbackFormModel; the sheet gives the form and closes it.
FocusScope {
    id: root
    objectName: "feedbackView"

    required property FeedbackFormModel form
    property string diagnosticsSummary
    signal closeRequested()

    readonly property bool showsResult: form.resultScreen !== FeedbackFormModel.NoResult
    readonly property real sidePadding: 22

    implicitWidth: 580
    implicitHeight: 640
    focus: true

    Component.onCompleted: root.form.loadDiagnosticsIfNeeded()

    // Escape closes at any time; Return presses Done on the result screen and
    // never sends (the editor takes it as a line break).
    Keys.onEscapePressed: root.closeRequested()
    Keys.onReturnPressed: event => { if (root.showsResult) root.closeRequested(); else event.accepted = false }
    Keys.onEnterPressed: event => { if (root.showsResult) root.closeRequested(); else event.accepted = false }

    // Takes the focus when the model clears it, so that no input keeps it.
    Item {
        id: focusSink
        objectName: "feedbackFocusSink"
        focus: true
    }

    Connections { // qmllint disable
        target: root.form // qmllint disable
        function onFocusChanged() {
            if (root.form.focus === FeedbackFormModel.TextField && !editor.activeFocus)
                editor.forceActiveFocus()
            else if (root.form.focus === FeedbackFormModel.NoField && (editor.activeFocus || emailField.activeFocus))
                focusSink.forceActiveFocus()
        }
        function onStateChanged() {
            if (root.showsResult)
                focusSink.forceActiveFocus()
        }
        function onShowsPreviewChanged() {
            if (root.form.showsPreview)
                scroller.revealsEnd = true
        }
    }

    ColumnLayout {
        id: formScreen
        objectName: "feedbackForm"
        anchors.fill: parent
        spacing: 0
        visible: opacity > 0
        opacity: root.showsResult ? 0 : 1
        Behavior on opacity { NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } } // qmllint disable

        // Header
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: root.sidePadding
            Layout.rightMargin: root.sidePadding
            Layout.topMargin: 14
            Layout.bottomMargin: 14
            spacing: 12
            GradientSymbol {
                Layout.alignment: Qt.AlignTop // qmllint disable
                name: "bubble.left.and.text.bubble.right"
                size: 22
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop // qmllint disable
                spacing: 3
                Text {
                    text: FeedbackCopy.title
                    textFormat: Text.PlainText
                    font: Theme.headline
                    color: Theme.label
                }
                Text {
                    Layout.fillWidth: true
                    text: FeedbackCopy.intro
                    textFormat: Text.PlainText
                    font: Theme.callout
                    color: Theme.secondaryLabel
                    wrapMode: Text.Wrap
                }
            }
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.separator; opacity: 0.4 }

        ScrollView {
            id: scroller
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth
            clip: true
            ScrollBar.vertical.policy: ScrollBar.AsNeeded

            // The preview's box is the form's last part, under the footer
            // when it opens: the form scrolls to its end once the box has
            // its height, so the box shows whole and not as its first lines.
            property bool revealsEnd: false
            onContentHeightChanged: {
                if (revealsEnd) {
                    revealsEnd = false
                    contentItem.contentY = Math.max(0, contentHeight - availableHeight) // qmllint disable
                }
            }

            ColumnLayout {
                width: scroller.availableWidth
                spacing: 18

                Item { Layout.preferredHeight: 0 }

                // Kind
                ColumnLayout {
                    Layout.leftMargin: root.sidePadding
                    Layout.rightMargin: root.sidePadding
                    spacing: 6
                    Text {
                        text: FeedbackCopy.kindLabel
                        textFormat: Text.PlainText
                        font: Theme.subheadlineSemibold
                        color: Theme.label
                    }
                    Rectangle {
                        objectName: "kindPicker"
                        implicitWidth: kindRow.implicitWidth + 4
                        implicitHeight: Theme.controlHeight
                        radius: Theme.smallRadius
                        color: Theme.fill
                        Accessible.role: Accessible.PageTabList
                        Accessible.name: FeedbackCopy.kindLabel
                        Row {
                            id: kindRow
                            anchors.centerIn: parent
                            spacing: 2
                            Repeater {
                                model: FeedbackCopy.kindLabels
                                delegate: AbstractButton {
                                    id: segment
                                    required property string modelData
                                    required property int index
                                    objectName: "kind_" + modelData
                                    // One of a group: the model's kind marks it.
                                    checked: root.form.kind === index
                                    implicitWidth: Math.max(72, segmentLabel.implicitWidth + 24)
                                    implicitHeight: Theme.controlHeight - 4
                                    text: modelData
                                    Accessible.role: Accessible.PageTab
                                    onClicked: root.form.kind = index
                                    background: Rectangle {
                                        radius: Theme.smallRadius - 1
                                        color: segment.checked ? Theme.controlBackground : "transparent"
                                        border.width: segment.checked ? 1 : 0
                                        border.color: Theme.separator
                                    }
                                    contentItem: Text { // qmllint disable
                                        id: segmentLabel
                                        text: segment.text
                                        textFormat: Text.PlainText
                                        font: Theme.body
                                        color: Theme.label
                                        horizontalAlignment: Text.AlignHCenter
                                        verticalAlignment: Text.AlignVCenter
                                    }
                                }
                            }
                        }
                    }
                }

                // Message
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.leftMargin: root.sidePadding
                    Layout.rightMargin: root.sidePadding
                    spacing: 6
                    Rectangle {
                        id: messageBox
                        objectName: "messageBox"
                        readonly property bool hasError: root.form.textError !== ""
                        Layout.fillWidth: true
                        Layout.preferredHeight: Math.max(150, Math.min(220, editor.contentHeight + 2 * editor.topPadding + 4))
                        radius: 10
                        color: Qt.rgba(Theme.quaternaryLabel.r, Theme.quaternaryLabel.g, Theme.quaternaryLabel.b,
                                       Theme.quaternaryLabel.a * 0.35)
                        border.width: 1
                        border.color: hasError ? Qt.rgba(Theme.red.r, Theme.red.g, Theme.red.b, 0.7)
                                               : Qt.rgba(Theme.primaryLabel.r, Theme.primaryLabel.g, Theme.primaryLabel.b, 0.08)

                        ScrollView {
                            anchors.fill: parent
                            anchors.margins: 1
                            clip: true
                            TextArea {
                                id: editor
                                objectName: "messageEditor"
                                text: root.form.text
                                font: Theme.body
                                color: Theme.label
                                selectionColor: Theme.accent
                                wrapMode: TextEdit.Wrap
                                padding: 6
                                leftPadding: 10
                                rightPadding: 10
                                background: null
                                Accessible.name: "Message"
                                onTextChanged: root.form.text = text
                                onActiveFocusChanged: {
                                    if (activeFocus)
                                        root.form.focus = FeedbackFormModel.TextField
                                    else if (root.form.focus === FeedbackFormModel.TextField)
                                        root.form.focus = FeedbackFormModel.NoField
                                }
                            }
                        }
                        Text {
                            objectName: "messagePlaceholder"
                            x: 11
                            y: 7
                            width: parent.width - 22
                            visible: root.form.text === ""
                            text: FeedbackCopy.messagePlaceholder
                            textFormat: Text.PlainText
                            font: Theme.body
                            color: Theme.tertiaryLabel
                            wrapMode: Text.Wrap
                        }
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        Text {
                            objectName: "textError"
                            Layout.fillWidth: true
                            visible: messageBox.hasError
                            text: root.form.textError
                            textFormat: Text.PlainText
                            font: Theme.caption
                            color: Theme.red
                            wrapMode: Text.Wrap
                        }
                        Item { Layout.fillWidth: true; visible: !messageBox.hasError }
                        Text {
                            objectName: "characterCount"
                            text: root.form.characterCount
                            textFormat: Text.PlainText
                            font.family: Theme.digitsFamily
                            font.pixelSize: Theme.captionSize
                            color: root.form.isOverLimit ? Theme.red : Theme.tertiaryLabel
                        }
                    }
                }

                // E-mail
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.leftMargin: root.sidePadding
                    Layout.rightMargin: root.sidePadding
                    spacing: 6
                    Text {
                        text: FeedbackCopy.emailLabel
                        textFormat: Text.PlainText
                        font: Theme.subheadlineSemibold
                        color: Theme.label
                    }
                    TextField {
                        id: emailField
                        objectName: "emailField"
                        Layout.fillWidth: true
                        text: root.form.email
                        placeholderText: FeedbackCopy.emailPlaceholder
                        placeholderTextColor: Theme.tertiaryLabel
                        font: Theme.body
                        color: Theme.label
                        selectionColor: Theme.accent
                        inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase // qmllint disable
                        Accessible.name: FeedbackCopy.emailLabel
                        leftPadding: 8
                        rightPadding: 8
                        topPadding: 5
                        bottomPadding: 5
                        background: Rectangle {
                            radius: Theme.smallRadius
                            color: Theme.controlBackground
                            border.width: emailField.activeFocus ? 2 : 1
                            border.color: emailField.activeFocus ? Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.6)
                                                                 : Theme.separator
                        }
                        onTextChanged: root.form.email = text
                        onActiveFocusChanged: {
                            if (activeFocus)
                                root.form.focus = FeedbackFormModel.EmailField
                            else if (root.form.focus === FeedbackFormModel.EmailField)
                                root.form.focus = FeedbackFormModel.NoField
                        }
                    }
                    Text {
                        objectName: "emailNote"
                        Layout.fillWidth: true
                        text: root.form.emailError !== "" ? root.form.emailError : FeedbackCopy.emailHint
                        textFormat: Text.PlainText
                        font: Theme.caption
                        color: root.form.emailError !== "" ? Theme.red : Theme.secondaryLabel
                        wrapMode: Text.Wrap
                    }
                }

                // Diagnostics
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.leftMargin: root.sidePadding
                    Layout.rightMargin: root.sidePadding
                    Layout.bottomMargin: 18
                    spacing: 6
                    CheckBox {
                        id: attachToggle
                        objectName: "attachDiagnostics"
                        text: FeedbackCopy.attachDiagnostics
                        checked: root.form.attachDiagnostics
                        font: Theme.body
                        padding: 0
                        onToggled: root.form.attachDiagnostics = checked
                    }
                    Text {
                        Layout.fillWidth: true
                        text: root.diagnosticsSummary
                        textFormat: Text.PlainText
                        font: Theme.caption
                        color: Theme.secondaryLabel
                        wrapMode: Text.Wrap
                    }
                    AbstractButton {
                        id: previewHeader
                        objectName: "previewDisclosure"
                        visible: root.form.attachDiagnostics
                        implicitWidth: previewRow.implicitWidth
                        implicitHeight: previewRow.implicitHeight + 4
                        Accessible.role: Accessible.Button
                        Accessible.name: FeedbackCopy.previewDiagnostics
                        onClicked: root.form.showsPreview = !root.form.showsPreview
                        contentItem: Row { // qmllint disable
                            id: previewRow
                            spacing: Theme.spacingXS
                            Icon {
                                anchors.verticalCenter: parent.verticalCenter
                                name: "chevron.right"
                                size: 10
                                color: Theme.secondaryLabel
                                rotation: root.form.showsPreview ? 90 : 0
                                Behavior on rotation { NumberAnimation { duration: Theme.durationFast } }
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: FeedbackCopy.previewDiagnostics
                                textFormat: Text.PlainText
                                font: Theme.callout
                                color: Theme.label
                            }
                        }
                        background: null
                    }
                    Rectangle {
                        objectName: "diagnosticsPreview"
                        visible: root.form.attachDiagnostics && root.form.showsPreview
                        Layout.fillWidth: true
                        Layout.topMargin: 4
                        Layout.preferredHeight: 170
                        radius: 8
                        color: Qt.rgba(Theme.quaternaryLabel.r, Theme.quaternaryLabel.g, Theme.quaternaryLabel.b,
                                       Theme.quaternaryLabel.a * 0.3)
                        ScrollView {
                            anchors.fill: parent
                            anchors.margins: 8
                            visible: root.form.hasDiagnostics
                            clip: true
                            contentWidth: availableWidth
                            ScrollBar.vertical.policy: ScrollBar.AlwaysOn
                            TextEdit {
                                objectName: "diagnosticsText"
                                width: parent ? parent.width : 0
                                text: root.form.diagnostics
                                textFormat: TextEdit.PlainText
                                readOnly: true
                                selectByMouse: true
                                wrapMode: TextEdit.WrapAnywhere
                                font.family: Theme.monoFamily
                                font.pixelSize: Theme.captionSize
                                color: Theme.label
                                selectionColor: Theme.accent
                            }
                        }
                        Row {
                            objectName: "collectingDiagnostics"
                            anchors.left: parent.left
                            anchors.top: parent.top
                            anchors.margins: 8
                            visible: !root.form.hasDiagnostics
                            spacing: 8
                            SmallSpinner {
                                anchors.verticalCenter: parent.verticalCenter
                                running: parent.visible
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: FeedbackCopy.collectingDiagnostics
                                textFormat: Text.PlainText
                                font: Theme.caption
                                color: Theme.secondaryLabel
                            }
                        }
                    }
                }
            }
        }

        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.separator; opacity: 0.4 }

        // Footer
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: root.sidePadding
            Layout.rightMargin: root.sidePadding
            Layout.topMargin: 12
            Layout.bottomMargin: 12
            spacing: 10
            RowLayout {
                objectName: "errorNote"
                visible: root.form.errorText !== ""
                Layout.fillWidth: true
                spacing: 6
                Icon {
                    Layout.alignment: Qt.AlignTop // qmllint disable
                    name: "exclamationmark.triangle.fill"
                    size: 12
                    color: Theme.red
                }
                Text {
                    Layout.fillWidth: true
                    text: root.form.errorText
                    textFormat: Text.PlainText
                    font: Theme.caption
                    color: Theme.red
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
            }
            Item { Layout.fillWidth: true; Layout.minimumWidth: 8; visible: root.form.errorText === "" }
            GlassButton {
                objectName: "cancelButton"
                text: FeedbackCopy.cancel
                large: true
                implicitWidth: Math.max(110, implicitContentWidth + leftPadding + rightPadding)
                onClicked: root.closeRequested()
            }
            GlassProminentButton {
                id: sendButton
                objectName: "sendButton"
                large: true
                tint: Brand.violet
                fontWeight: Font.DemiBold
                text: root.form.isSending ? FeedbackCopy.sending : FeedbackCopy.send
                enabled: root.form.canSend
                implicitWidth: Math.max(110, implicitContentWidth + leftPadding + rightPadding)
                onClicked: root.form.send()
                contentItem: Row {
                    spacing: 6
                    SmallSpinner {
                        anchors.verticalCenter: parent.verticalCenter
                        visible: root.form.isSending
                        running: visible
                        width: 14
                        height: 14
                        tint: sendButton.labelColor
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.max(implicitWidth, 110 - 2 * Theme.buttonPaddingH
                                        - (root.form.isSending ? 20 : 0))
                        horizontalAlignment: Text.AlignHCenter
                        text: sendButton.text
                        textFormat: Text.PlainText
                        font: sendButton.font
                        color: sendButton.labelColor
                    }
                }
            }
        }
    }

    // The result screen
    ColumnLayout {
        id: resultScreen
        objectName: "feedbackResult"
        anchors.fill: parent
        anchors.margins: 24
        spacing: 14
        visible: opacity > 0
        opacity: root.showsResult ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } } // qmllint disable

        readonly property bool queued: root.form.resultScreen === FeedbackFormModel.QueuedScreen

        Item { Layout.fillHeight: true; Layout.minimumHeight: 20 }
        Item {
            Layout.alignment: Qt.AlignHCenter // qmllint disable
            implicitWidth: 46
            implicitHeight: 46
            Icon {
                anchors.fill: parent
                visible: !resultScreen.queued
                name: "checkmark.circle.fill"
                size: 46
                color: Theme.green
            }
            GradientSymbol {
                anchors.fill: parent
                visible: resultScreen.queued
                name: "tray.and.arrow.up.fill"
                size: 46
            }
        }
        Text {
            objectName: "resultTitle"
            Layout.alignment: Qt.AlignHCenter // qmllint disable
            text: resultScreen.queued ? FeedbackCopy.queuedTitle : FeedbackCopy.sentTitle
            textFormat: Text.PlainText
            font: Theme.title3Semibold
            color: Theme.label
            horizontalAlignment: Text.AlignHCenter
        }
        Text {
            objectName: "resultMessage"
            Layout.alignment: Qt.AlignHCenter // qmllint disable
            Layout.maximumWidth: 380
            Layout.fillWidth: true
            text: resultScreen.queued ? FeedbackCopy.queuedMessage : FeedbackCopy.sentMessage
            textFormat: Text.PlainText
            font: Theme.callout
            color: Theme.secondaryLabel
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        GlassProminentButton {
            objectName: "doneButton"
            Layout.alignment: Qt.AlignHCenter // qmllint disable
            Layout.topMargin: 6
            large: true
            tint: Brand.violet
            fontWeight: Font.DemiBold
            text: FeedbackCopy.done
            implicitWidth: Math.max(110, implicitContentWidth + leftPadding + rightPadding)
            onClicked: root.closeRequested()
        }
        Item { Layout.fillHeight: true; Layout.minimumHeight: 20 }
    }
}
