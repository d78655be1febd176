pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TavrinUI

// One My Tag category of the tag manager: its name and how many of its 50
// places are used, its tags in order with their track counts, and a field for
// a new tag. Renames, adds and moves go out through `actions`; a deletion is
// only asked for (`requestDelete`). Rules and state live in the controller.
// ("qmllint disable" marks lines with Qt namespace values and drag hot spots
// this qmllint lacks.)
FocusScope {
    id: root

    // {id, name, seq, tags: [{id, name, seq}]}, tags in display order.
    required property var category
    // tag id -> tracks carrying it
    property var usage: ({})
    // ids of tags only created in the Change List
    property var newTagIDs: []
    required property TagManagerActions actions
    // The platform's drag and drop (other programs get the payload as plain
    // text); off, a drag stays inside the scene.
    property bool automaticDrag: true

    readonly property var tags: root.category && root.category.tags ? root.category.tags : []
    readonly property string categoryID: root.category ? root.category.id : ""
    readonly property string categoryName: root.category ? root.category.name : ""

    // Whether one of the card's text fields has the keyboard.
    signal textInput(bool active)
    signal requestDelete(var tag)

    // A refusal from elsewhere (a deletion) shown at the bottom of the card.
    function showError(text: string) { controller.showError(text) }
    // The same, when it concerns this card's category.
    function showErrorFor(categoryID: string, text: string) {
        if (categoryID === root.categoryID)
            controller.showError(text)
    }

    implicitWidth: 280
    implicitHeight: content.implicitHeight

    TagManagerCardController {
        id: controller
        actions: root.actions
        categoryID: root.categoryID
        tagIDs: root.tags.map(tag => tag.id)
        onAddFocusRequested: addField.forceActiveFocus()
        // The label keeps its last text while it fades out.
        onErrorTextChanged: if (errorText !== "") errorRow.shownText = errorText
    }

    onActiveFocusChanged: {
        root.textInput(activeFocus)
        if (!activeFocus)
            controller.focusLeft()
    }

    Rectangle {
        anchors.fill: parent
        radius: Theme.tagCardRadius
        color: Qt.rgba(Theme.underPageBackground.r, Theme.underPageBackground.g, Theme.underPageBackground.b,
                       Theme.tagCardBackgroundOpacity)
        border.width: 1
        border.color: Theme.quaternaryLabel
    }

    component IconButton: AbstractButton {
        id: iconButton
        property string symbol
        property string help
        property real side: Theme.tagRowButton
        property color tint: Theme.secondaryLabel
        implicitWidth: side
        implicitHeight: side
        focusPolicy: Qt.NoFocus // qmllint disable
        hoverEnabled: true
        Accessible.role: Accessible.Button
        ToolTip.visible: hovered && help !== ""
        ToolTip.delay: Theme.tooltipDelay
        ToolTip.text: help
        background: Rectangle {
            radius: Theme.smallRadius
            color: iconButton.down ? Theme.fill : (iconButton.hovered ? Theme.secondaryFill : "transparent")
        }
        contentItem: Item {
            Icon {
                anchors.centerIn: parent
                name: iconButton.symbol
                size: Theme.captionSize + 2
                color: iconButton.tint
            }
        }
    }

    component Divider: Rectangle {
        Layout.fillWidth: true
        implicitHeight: 1
        color: Theme.separator
        opacity: Theme.tagCardDividerOpacity
    }

    component Editor: TextField {
        id: editor
        // Escape: the edit ends without a rename.
        signal cancelled()
        Layout.fillWidth: true
        Layout.minimumWidth: Theme.tagEditorMinWidth
        selectByMouse: true
        leftPadding: Theme.spacingS
        rightPadding: Theme.spacingS
        topPadding: Theme.spacingXS
        bottomPadding: Theme.spacingXS
        color: Theme.label
        placeholderTextColor: Theme.tertiaryLabel
        // Escape ends the edit here instead of closing the window.
        Keys.onShortcutOverride: event => event.accepted = event.key === Qt.Key_Escape
        Keys.onEscapePressed: editor.cancelled()
        onVisibleChanged: if (visible) forceActiveFocus()
        background: Rectangle {
            radius: Theme.smallRadius
            color: Theme.controlBackground
            border.width: editor.activeFocus ? 2 : 1
            border.color: editor.activeFocus ? Theme.accent : Theme.separator
        }
    }

    ColumnLayout {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 0

        // Header: the name (or its editor), the pencil and the tag count.
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: Theme.spacingM
            Layout.rightMargin: Theme.spacingM
            Layout.topMargin: Theme.tagCardHeaderPaddingV
            Layout.bottomMargin: Theme.tagCardHeaderPaddingV
            spacing: Theme.spacingS

            Editor {
                objectName: "categoryEditor"
                visible: controller.editingCategory
                placeholderText: "Category"
                font: Theme.subheadlineSemibold
                text: controller.draft
                onTextEdited: controller.draft = text
                onAccepted: controller.commitRename(root.categoryID)
                onCancelled: controller.cancelEdit()
            }
            Label {
                objectName: "categoryName"
                visible: !controller.editingCategory
                Layout.fillWidth: false
                Layout.maximumWidth: content.width - badge.implicitWidth - Theme.tagCardHeaderButton - 4 * Theme.spacingM
                text: root.categoryName === "" ? "(unnamed)" : root.categoryName.toUpperCase()
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font: Theme.subheadlineSemibold
                color: root.categoryName === "" ? Theme.secondaryLabel : Theme.primaryLabel
            }
            IconButton {
                objectName: "renameCategoryButton"
                visible: !controller.editingCategory
                side: Theme.tagCardHeaderButton
                symbol: "pencil"
                help: "Rename category"
                Accessible.name: "Rename category " + root.categoryName
                onClicked: controller.beginCategoryEdit(root.categoryName)
            }
            Item {
                Layout.fillWidth: !controller.editingCategory
                Layout.minimumWidth: Theme.spacingXS
            }
            Label {
                id: badge
                objectName: "tagCountBadge"
                text: TagManagerCopy.tagCount(root.tags.length)
                font.family: Theme.digitsFamily
                font.pixelSize: Theme.captionSize
                font.weight: Font.DemiBold
                color: controller.full ? Theme.orange : Theme.secondaryLabel
                leftPadding: Theme.tagCardBadgePaddingH
                rightPadding: Theme.tagCardBadgePaddingH
                topPadding: Theme.tagCardBadgePaddingV
                bottomPadding: Theme.tagCardBadgePaddingV
                Accessible.name: TagManagerCopy.tagCountLabel(root.tags.length)
                background: Rectangle {
                    radius: height / 2
                    color: Theme.quaternaryLabel
                    opacity: Theme.tagCardBadgeFillOpacity
                }
            }
        }

        Divider {}

        Label {
            objectName: "noTagsYet"
            visible: root.tags.length === 0
            Layout.margins: Theme.spacingM
            text: "No tags yet"
            font: Theme.callout
            color: Theme.tertiaryLabel
        }

        Column {
            id: tagList
            objectName: "tagList"
            visible: root.tags.length > 0
            Layout.fillWidth: true
            Layout.topMargin: Theme.spacingXS
            Layout.bottomMargin: Theme.spacingXS

            // Counted, not keyed: rows stay while the library changes around them.
            Repeater {
                model: root.tags.length
                delegate: tagRow
            }
        }

        Divider {}

        // Add row.
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: Theme.spacingM
            Layout.rightMargin: Theme.spacingM
            Layout.topMargin: Theme.spacingS
            Layout.bottomMargin: Theme.spacingS
            Layout.minimumHeight: Theme.tagAddRowMinHeight - 2 * Theme.spacingS
            spacing: Theme.spacingS

            Icon {
                Layout.preferredWidth: Theme.tagRowGripWidth
                name: "plus"
                size: Theme.captionSize + 2
                color: controller.full ? Theme.tertiaryLabel : Brand.violet
            }
            TextField {
                id: addField
                objectName: "addField"
                Layout.fillWidth: true
                enabled: !controller.full
                text: controller.newName
                onTextEdited: controller.newName = text
                onAccepted: controller.commitAdd()
                placeholderText: controller.full ? TagManagerCopy.limitReached : TagManagerCopy.newTagPlaceholder
                placeholderTextColor: Theme.tertiaryLabel
                color: Theme.label
                font: Theme.callout
                selectByMouse: true
                leftPadding: 0
                rightPadding: 0
                background: null
            }
            GlassButton {
                objectName: "addButton"
                visible: controller.canAdd
                text: "Add"
                font.pixelSize: Theme.captionSize
                implicitHeight: Theme.tagRowButton
                focusPolicy: Qt.NoFocus // qmllint disable
                onClicked: controller.commitAdd()
            }
        }

        // The last refusal, until an editor opens or an edit is taken.
        RowLayout {
            id: errorRow
            objectName: "errorRow"
            property string shownText: ""
            Layout.fillWidth: true
            Layout.leftMargin: Theme.tagErrorPaddingH
            Layout.rightMargin: Theme.tagErrorPaddingH
            Layout.bottomMargin: Theme.tagErrorPaddingBottom
            spacing: Theme.spacingXS + 2
            opacity: controller.errorText !== "" ? 1 : 0
            visible: opacity > 0
            Behavior on opacity { NumberAnimation { duration: Theme.durationFast } }

            Icon {
                Layout.alignment: Qt.AlignTop // qmllint disable
                name: "exclamationmark.triangle.fill"
                size: Theme.captionSize + 2
                color: Theme.red
            }
            Label {
                objectName: "errorText"
                Layout.fillWidth: true
                text: errorRow.shownText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.caption
                color: Theme.red
            }
        }
    }

    Component {
        id: tagRow

        Item {
            id: row

            required property int index
            readonly property var tag: root.tags[index] ?? { "id": "", "name": "", "seq": 0 }
            readonly property string tagID: tag.id
            readonly property bool editing: controller.editingTagID !== "" && controller.editingTagID === tagID
            readonly property int count: root.usage[tagID] ?? 0
            readonly property string payload: MyTagDragPayload.make(root.categoryID, tagID)

            objectName: "tagRow_" + tagID
            width: tagList.width
            implicitHeight: Math.max(Theme.tagRowMinHeight, rowLayout.implicitHeight + 2 * Theme.spacingXS)

            function menuEnabled(item: int): bool { return controller.isMenuEnabled(item, row.index) }

            // The insertion mark while a drag hovers this row.
            Rectangle {
                objectName: "insertionMark"
                anchors.top: parent.top
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.leftMargin: Theme.tagInsertionMarkInset
                anchors.rightMargin: Theme.tagInsertionMarkInset
                height: Theme.tagInsertionMarkHeight
                radius: height / 2
                color: Brand.violet
                visible: controller.dropTargetID !== "" && controller.dropTargetID === row.tagID
            }

            // The whole row is the drag source (the scroll view may not steal
            // it), opens its menu on a right click and its editor on a double
            // click on the name; the buttons above it take their own clicks.
            MouseArea {
                id: pointer
                anchors.fill: parent
                acceptedButtons: Qt.LeftButton | Qt.RightButton // qmllint disable
                preventStealing: true
                drag.target: ghost
                // The capsule follows the pointer exactly, so the drop lands where the pointer is.
                drag.smoothed: false
                onClicked: mouse => {
                    if (mouse.button === Qt.RightButton) // qmllint disable
                        menu.popup()
                }
                onDoubleClicked: mouse => {
                    const inChip = chip.contains(mapToItem(chip, mouse.x, mouse.y))
                    if (mouse.button === Qt.LeftButton && inChip && !row.editing) // qmllint disable
                        controller.beginTagEdit(row.tagID, row.tag.name)
                }
            }

            RowLayout {
                id: rowLayout
                anchors.fill: parent
                anchors.leftMargin: Theme.spacingM
                anchors.rightMargin: Theme.spacingM
                spacing: Theme.spacingS

                Icon {
                    Layout.preferredWidth: Theme.tagRowGripWidth
                    name: "line.3.horizontal"
                    size: Theme.captionSize + 2
                    color: Theme.tertiaryLabel
                }
                Editor {
                    objectName: "tagEditor"
                    visible: row.editing
                    placeholderText: "Tag"
                    font: Theme.callout
                    text: controller.draft
                    onTextEdited: controller.draft = text
                    onAccepted: controller.commitRename(row.tagID)
                    onCancelled: controller.cancelEdit()
                }
                Rectangle {
                    id: chip
                    objectName: "tagChip"
                    visible: !row.editing
                    Layout.fillWidth: true
                    Layout.minimumWidth: Theme.tagChipMinWidth
                    Layout.maximumWidth: chipRow.implicitWidth + 2 * Theme.tagChipPaddingH
                    implicitHeight: chipRow.implicitHeight + 2 * Theme.spacingXS
                    radius: height / 2
                    color: Theme.quaternaryLabel

                    RowLayout {
                        id: chipRow
                        anchors.fill: parent
                        anchors.leftMargin: Theme.tagChipPaddingH
                        anchors.rightMargin: Theme.tagChipPaddingH
                        spacing: Theme.tagChipSpacing
                        Label {
                            Layout.fillWidth: true
                            text: row.tag.name
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            font: Theme.callout
                            color: Theme.label
                        }
                        Rectangle {
                            objectName: "newDot"
                            visible: root.newTagIDs.indexOf(row.tagID) >= 0
                            implicitWidth: Theme.tagNewDotSize
                            implicitHeight: Theme.tagNewDotSize
                            radius: width / 2
                            color: Theme.orange
                            Accessible.name: "new, pending"
                        }
                    }
                }
                Item {
                    Layout.fillWidth: true
                    Layout.minimumWidth: Theme.spacingXS
                    visible: !row.editing
                }
                Label {
                    objectName: "usageCount"
                    text: TagManagerCopy.usageCount(row.count)
                    font.family: Theme.digitsFamily
                    font.pixelSize: Theme.captionSize
                    color: Theme.tertiaryLabel
                    Accessible.name: TagManagerCopy.trackCount(row.count)
                    HoverHandler { id: countHover }
                    ToolTip.visible: countHover.hovered
                    ToolTip.delay: Theme.tooltipDelay
                    ToolTip.text: TagManagerCopy.trackCount(row.count)
                }
                IconButton {
                    objectName: "renameTagButton"
                    symbol: "pencil"
                    help: "Rename"
                    Accessible.name: "Rename " + row.tag.name
                    onClicked: controller.beginTagEdit(row.tagID, row.tag.name)
                }
                IconButton {
                    objectName: "deleteTagButton"
                    symbol: "trash"
                    help: "Delete tag…"
                    Accessible.name: "Delete " + row.tag.name
                    onClicked: root.requestDelete(row.tag)
                }
            }


            Menu {
                id: menu
                objectName: "tagMenu"
                MenuItem {
                    objectName: "menuRename"
                    text: "Rename"
                    onTriggered: controller.beginTagEdit(row.tagID, row.tag.name)
                }
                MenuSeparator {}
                MenuItem {
                    objectName: "menuMoveUp"
                    text: "Move Up"
                    enabled: row.menuEnabled(TagManagerCardController.MoveUp)
                    onTriggered: controller.moveByMenu(TagManagerCardController.MoveUp, row.index)
                }
                MenuItem {
                    objectName: "menuMoveDown"
                    text: "Move Down"
                    enabled: row.menuEnabled(TagManagerCardController.MoveDown)
                    onTriggered: controller.moveByMenu(TagManagerCardController.MoveDown, row.index)
                }
                MenuItem {
                    objectName: "menuMoveToTop"
                    text: "Move to Top"
                    enabled: row.menuEnabled(TagManagerCardController.MoveToTop)
                    onTriggered: controller.moveByMenu(TagManagerCardController.MoveToTop, row.index)
                }
                MenuItem {
                    objectName: "menuMoveToBottom"
                    text: "Move to Bottom"
                    enabled: row.menuEnabled(TagManagerCardController.MoveToBottom)
                    onTriggered: controller.moveByMenu(TagManagerCardController.MoveToBottom, row.index)
                }
                MenuSeparator {}
                MenuItem {
                    id: deleteItem
                    objectName: "menuDelete"
                    text: "Delete…"
                    onTriggered: root.requestDelete(row.tag)
                    contentItem: Label {
                        text: deleteItem.text
                        font: deleteItem.font
                        color: Theme.red
                        leftPadding: deleteItem.indicator ? deleteItem.indicator.width : 0
                    }
                }
            }

            // The dragged capsule: the drag image, and in the scene the item
            // that travels to the drop.
            Rectangle {
                id: ghost
                objectName: "dragGhost"
                readonly property string dragText: row.payload
                // At rest it sits on the row's grip, centred in its height.
                readonly property real restX: Theme.spacingM
                readonly property real restY: (row.height - height) / 2
                x: restX
                y: restY
                width: ghostLabel.implicitWidth + 2 * Theme.tagChipPaddingH
                height: ghostLabel.implicitHeight + 2 * Theme.spacingXS
                radius: height / 2
                color: Theme.thickMaterial
                border.width: 1
                border.color: Theme.quaternaryLabel
                visible: pointer.drag.active && !root.automaticDrag
                Drag.dragType: root.automaticDrag ? Drag.Automatic : Drag.Internal
                Drag.supportedActions: Qt.MoveAction // qmllint disable
                Drag.mimeData: ({ "text/plain": row.payload })
                Drag.keys: ["text/plain"]
                Drag.hotSpot.x: width / 2 // qmllint disable
                Drag.hotSpot.y: height / 2 // qmllint disable

                Label {
                    id: ghostLabel
                    anchors.centerIn: parent
                    text: row.tag.name
                    textFormat: Text.PlainText
                    font: Theme.callout
                    color: Theme.label
                }
            }

            // The drag image is grabbed while the pointer rests on the row,
            // so it is ready when a drag starts.
            HoverHandler {
                onHoveredChanged: {
                    if (hovered && root.automaticDrag)
                        ghost.grabToImage(result => { ghost.Drag.imageSource = result.url })
                }
            }

            // Ends the drag here, so an in-scene drop happens before the drag ends.
            // No binding carries this: the system drag runs its own event loop,
            // in which the pointer lets go, and a binding would be re-entered.
            Connections {
                target: pointer.drag
                function onActiveChanged() {
                    if (pointer.drag.active) {
                        // Started after the pointer's own event, never inside it.
                        if (root.automaticDrag)
                            systemDragStart.start()
                        else
                            ghost.Drag.active = true
                        return
                    }
                    if (!root.automaticDrag)
                        ghost.Drag.drop()
                    ghost.x = ghost.restX
                    ghost.y = ghost.restY
                }
            }
            Timer {
                id: systemDragStart
                interval: 0
                onTriggered: {
                    if (!pointer.pressed)
                        return
                    ghost.Drag.active = false
                    ghost.Drag.active = true
                }
            }

            DropArea {
                anchors.fill: parent
                onEntered: controller.dragEntered(row.tagID)
                onExited: controller.dragExited(row.tagID)
                onDropped: drop => {
                    // Text from any program is offered; only our own payload is taken.
                    // A drag inside the scene carries no text: its source holds it.
                    const source = drop.source
                    const inScene = source && source.dragText !== undefined ? [source.dragText] : [] // qmllint disable
                    const values = drop.hasText ? [drop.text] : inScene
                    drop.accepted = controller.drop(values, row.tagID, row.index)
                }
            }
        }
    }
}
