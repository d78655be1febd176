pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TavrinUI

// The tag manager: rekordbox's My Tag categories as a grid of cards under a
// header, a line on when changes reach rekordbox, a banner while My Tags are
// off and the confirmation of a deletion. Knows only values: every change
// leaves through `actions`.
// ("qmllint disable" marks lines with Qt namespace values this qmllint lacks.)
Item {
    id: root
    objectName: "tagManagerView"

    // [{id, name, seq, tags: [{id, name, seq}]}] in display order.
    required property var categories
    // tag id -> tracks carrying it; a missing id counts 0
    property var usage: ({})
    // ids of tags only created in the Change List
    property var newTagIDs: []
    // tag id -> names of the intelligent playlists filtering by it; null when unknown
    property var smartPlaylists: null
    required property TagManagerActions actions
    // The header's Done button (and Escape) and the banner, each with its signal.
    property bool showsDone: false
    property bool showsReenable: false
    property bool automaticDrag: true

    // The tag awaiting confirmation and its card's category: {tag, categoryID}, or null.
    property var deleteCandidate: null
    property real gridWidth: 0
    readonly property int columns: TagManagerGrid.columns(gridWidth, categories.length)
    readonly property var rows: TagManagerGrid.rows(categories.length, columns)
    readonly property real cellWidth: TagManagerGrid.cellWidth(gridWidth, columns)

    signal textInput(bool active)
    signal close()
    signal reenableMyTags()
    // A refused deletion, for the card of its category.
    signal deleteRefused(string categoryID, string text)

    function confirmDelete() {
        const candidate = root.deleteCandidate
        if (!candidate)
            return
        const refusal = root.actions.deleteTag(candidate.tag.id)
        root.deleteCandidate = null
        if (refusal !== "")
            root.deleteRefused(candidate.categoryID, refusal)
    }

    // The alert is shown exactly while a candidate waits.
    onDeleteCandidateChanged: deleteCandidate !== null ? alert.open() : alert.close()
    onVisibleChanged: if (!visible) textInput(false)
    Component.onDestruction: textInput(false)

    Shortcut {
        sequences: [StandardKey.Cancel] // qmllint disable
        enabled: root.showsDone && root.deleteCandidate === null
        onActivated: root.close()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // Header.
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: Theme.tagManagerPadding
            Layout.rightMargin: Theme.tagManagerPadding
            Layout.topMargin: Theme.spacingM
            Layout.bottomMargin: Theme.spacingM
            spacing: Theme.spacingS
            Icon {
                name: "tag.square"
                color: Theme.label
            }
            Label {
                text: TagManagerCopy.title
                font: Theme.headline
                color: Theme.label
            }
            Item { Layout.fillWidth: true }
            GlassButton {
                objectName: "doneButton"
                visible: root.showsDone
                text: "Done"
                focusPolicy: Qt.NoFocus // qmllint disable
                onClicked: root.close()
            }
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.separator
            opacity: Theme.tagManagerDividerOpacity
        }

        // The banner while My Tags are off.
        Rectangle {
            id: banner
            objectName: "disabledBanner"
            visible: root.showsReenable
            Layout.fillWidth: true
            implicitHeight: bannerGrid.implicitHeight + 2 * Theme.spacingM
            color: Qt.rgba(Brand.violet.r, Brand.violet.g, Brand.violet.b, Theme.tagManagerBannerOpacity)

            readonly property real availableWidth: width - 2 * Theme.tagManagerPadding
            readonly property bool horizontal: bannerIcon.implicitWidth + Theme.spacingM + bannerDetailMeasure.implicitWidth
                                               + Theme.spacingS + Theme.spacingM + reenableButton.implicitWidth <= availableWidth

            // The detail's unwrapped width decides whether the row fits.
            Label {
                id: bannerDetailMeasure
                visible: false
                text: TagManagerCopy.disabledDetail
                font: Theme.caption
            }

            GridLayout {
                id: bannerGrid
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                anchors.leftMargin: Theme.tagManagerPadding
                anchors.rightMargin: Theme.tagManagerPadding
                flow: banner.horizontal ? GridLayout.LeftToRight : GridLayout.TopToBottom
                columns: banner.horizontal ? 3 : 1
                rowSpacing: Theme.tagManagerBannerVerticalSpacing
                columnSpacing: Theme.spacingM

                RowLayout {
                    Layout.fillWidth: !banner.horizontal
                    spacing: Theme.spacingM
                    Icon {
                        id: bannerIcon
                        Layout.alignment: Qt.AlignTop // qmllint disable
                        name: "tag.slash"
                        color: Brand.violet
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: Theme.tagManagerBannerTitleSpacing
                        Label {
                            text: TagManagerCopy.disabledTitle
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.calloutSize
                            font.weight: Font.DemiBold
                            color: Theme.label
                        }
                        Label {
                            Layout.fillWidth: true
                            text: TagManagerCopy.disabledDetail
                            wrapMode: Text.Wrap
                            font: Theme.caption
                            color: Theme.secondaryLabel
                        }
                    }
                }
                Item {
                    visible: banner.horizontal
                    Layout.fillWidth: true
                    Layout.minimumWidth: Theme.spacingS
                }
                GlassProminentButton {
                    id: reenableButton
                    objectName: "reenableButton"
                    text: TagManagerCopy.reenableButton
                    tint: Brand.violet
                    focusPolicy: Qt.NoFocus // qmllint disable
                    onClicked: root.reenableMyTags()
                }
            }
        }

        // No categories.
        ColumnLayout {
            objectName: "emptyState"
            visible: root.categories.length === 0
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.margins: Theme.tagManagerEmptyPadding
            spacing: Theme.tagManagerEmptySpacing
            Item { Layout.fillHeight: true }
            Icon {
                Layout.alignment: Qt.AlignHCenter // qmllint disable
                name: "tag.slash"
                size: Theme.tagManagerIconLarge
                color: Theme.secondaryLabel
            }
            Label {
                Layout.alignment: Qt.AlignHCenter // qmllint disable
                text: TagManagerCopy.emptyTitle
                font: Theme.title3Semibold
                color: Theme.label
            }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: TagManagerCopy.emptyDetail
                wrapMode: Text.Wrap
                font: Theme.body
                color: Theme.secondaryLabel
            }
            Item { Layout.fillHeight: true }
        }

        ScrollView {
            id: scroll
            objectName: "tagManagerScroll"
            visible: root.categories.length > 0
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth
            ScrollBar.vertical.policy: ScrollBar.AlwaysOn
            ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

            Column {
                id: scrolled
                x: Theme.tagManagerPadding
                y: Theme.tagManagerPadding
                width: scroll.availableWidth - 2 * Theme.tagManagerPadding
                height: implicitHeight + Theme.tagManagerPadding
                spacing: Theme.spacingL

                RowLayout {
                    width: parent.width
                    spacing: Theme.spacingS
                    Icon {
                        Layout.alignment: Qt.AlignTop // qmllint disable
                        name: "clock.arrow.circlepath"
                        size: Theme.calloutSize + 2
                        color: Theme.secondaryLabel
                    }
                    Label {
                        Layout.fillWidth: true
                        text: TagManagerCopy.intro
                        wrapMode: Text.Wrap
                        font: Theme.callout
                        color: Theme.secondaryLabel
                    }
                }

                Column {
                    id: grid
                    objectName: "cardGrid"
                    width: parent.width
                    spacing: TagManagerGrid.spacing
                    onWidthChanged: root.gridWidth = width
                    Component.onCompleted: root.gridWidth = width

                    Repeater {
                        model: root.rows.length
                        delegate: Row {
                            id: gridRow
                            required property int index
                            readonly property var row: root.rows[index] ?? { "start": 0, "count": 0, "fillers": 0 }
                            spacing: TagManagerGrid.spacing

                            Repeater {
                                model: gridRow.row.count
                                delegate: TagManagerCategoryCard {
                                    id: card
                                    required property int index
                                    objectName: "categoryCard_" + categoryID
                                    width: root.cellWidth
                                    category: root.categories[gridRow.row.start + index] ?? null
                                    usage: root.usage
                                    newTagIDs: root.newTagIDs
                                    actions: root.actions
                                    automaticDrag: root.automaticDrag
                                    onTextInput: active => root.textInput(active)
                                    onRequestDelete: tag => root.deleteCandidate = { "tag": tag, "categoryID": card.categoryID }
                                    readonly property var takeRefusal: (categoryID, text) => card.showErrorFor(categoryID, text)
                                    Component.onCompleted: root.deleteRefused.connect(card.takeRefusal)
                                    Component.onDestruction: root.deleteRefused.disconnect(card.takeRefusal)
                                }
                            }
                            Repeater {
                                model: gridRow.row.fillers
                                delegate: Item {
                                    width: root.cellWidth
                                    height: 1
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    Dialog {
        id: alert
        objectName: "deleteAlert"
        modal: true
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(420, root.width - 2 * Theme.tagManagerPadding)
        padding: Theme.spacingXL
        closePolicy: Popup.CloseOnEscape
        // Any dismissal clears the candidate; the buttons have already done their part.
        onClosed: root.deleteCandidate = null

        readonly property string tagName: root.deleteCandidate ? root.deleteCandidate.tag.name : ""
        readonly property string message: root.deleteCandidate
            ? TagManagerCopy.deleteMessage(root.usage[root.deleteCandidate.tag.id] ?? 0,
                                           root.smartPlaylists === null ? null
                                               : (root.smartPlaylists[root.deleteCandidate.tag.id] ?? []))
            : ""

        background: Rectangle {
            color: Theme.windowBackground
            radius: Theme.panelRadius
            border.width: 1
            border.color: Theme.separator
        }
        Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.35) }

        contentItem: ColumnLayout {
            spacing: Theme.spacingM
            Label {
                objectName: "deleteTitle"
                Layout.fillWidth: true
                text: TagManagerCopy.deleteTitle(alert.tagName)
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.title3Semibold
                color: Theme.label
            }
            Label {
                objectName: "deleteMessage"
                Layout.fillWidth: true
                text: alert.message
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.callout
                color: Theme.secondaryLabel
            }
            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: Theme.spacingS
                spacing: Theme.spacingS
                Item { Layout.fillWidth: true }
                GlassButton {
                    objectName: "deleteCancel"
                    text: "Cancel"
                    onClicked: root.deleteCandidate = null
                }
                GlassProminentButton {
                    objectName: "deleteConfirm"
                    text: TagManagerCopy.deleteButton
                    tint: Theme.red
                    onClicked: root.confirmDelete()
                }
            }
        }
    }
}
