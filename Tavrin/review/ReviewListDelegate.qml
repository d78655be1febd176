import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TavrinUI

// One item of the review's flat list: a card's header, one of its rows or
// its end. A plain stand-in until the review cards take over: every card is
// one rounded surface drawn in slices, rows fold away with their card.
Item {
    id: item

    required property int index
    required property string kind
    required property string cardKey
    required property string entryID
    required property string trackID
    required property string title
    required property string artist
    required property string text
    required property string iconName
    required property string tint
    required property string swatch
    required property string timeText
    required property bool touchesFile
    required property int count
    required property string reason
    required property string path
    required property bool hasLocalFile
    required property int otherChanges
    required property bool firstInCard
    required property bool expanded

    signal toggleCard(string cardKey)
    signal deleteEntry(string entryID)
    signal discardTrack(string trackID)
    signal unflag(string trackID)

    readonly property bool isHeader: kind.endsWith("Header")
    readonly property bool isEnd: kind.endsWith("End")
    readonly property bool isRow: !isHeader && !isEnd
    readonly property real cardRadius: 16
    readonly property color cardBorder: kind.startsWith("library") ? Qt.rgba(Brand.violet.r, Brand.violet.g, Brand.violet.b, 0.4)
                                        : kind.startsWith("removal") ? Qt.rgba(Theme.red.r, Theme.red.g, Theme.red.b, 0.4)
                                        : Theme.separator
    readonly property real rowHeight: kind === "removalRow" ? 52 : 40

    function tintColor(name) {
        const named = { green: Theme.green, red: Theme.red, yellow: Theme.yellow, orange: Theme.orange,
                        blue: Theme.blue, purple: Theme.purple }
        return named[name] ?? Theme.secondaryLabel
    }

    height: isHeader ? 56 : isEnd ? cardRadius + 12 : (expanded ? rowHeight : 0)
    clip: true
    Behavior on height { NumberAnimation { duration: 180; easing.type: Easing.InOutQuad } }

    // The card's surface, cut to this item's slice.
    Item {
        id: slice
        anchors.left: parent.left
        anchors.right: parent.right
        height: item.isEnd ? item.cardRadius : parent.height
        clip: true

        Rectangle {
            x: 0
            width: parent.width
            y: item.isEnd ? -item.cardRadius : 0
            height: item.isHeader ? parent.height + item.cardRadius
                    : item.isEnd ? 2 * item.cardRadius : parent.height
            radius: item.isRow ? 0 : item.cardRadius
            color: Theme.regularMaterial
            border.width: item.isRow ? 0 : 1
            border.color: item.cardBorder
        }
        // Side borders of a row slice.
        Rectangle { visible: item.isRow; width: 1; height: parent.height; color: item.cardBorder }
        Rectangle { visible: item.isRow; anchors.right: parent.right; width: 1; height: parent.height; color: item.cardBorder }
        // Divider between rows, inset 52 and 16.
        Rectangle {
            visible: item.isRow && !item.firstInCard
            x: 52
            width: parent.width - 52 - 16
            height: 1
            color: Theme.separator
        }
        // Divider under an open card's header.
        Rectangle {
            visible: item.isHeader && item.expanded
            anchors.bottom: parent.bottom
            x: 1
            width: parent.width - 2
            height: 1
            color: Theme.separator
        }
    }

    HoverHandler { id: hover; enabled: item.isRow }

    // Header.
    RowLayout {
        visible: item.isHeader
        anchors.fill: parent
        anchors.leftMargin: Theme.spacingL
        anchors.rightMargin: Theme.spacingM
        spacing: Theme.spacingM

        Rectangle {
            Layout.preferredWidth: 32
            Layout.preferredHeight: 32
            radius: 8
            color: item.kind === "libraryHeader" ? Qt.rgba(Brand.violet.r, Brand.violet.g, Brand.violet.b, 0.18)
                   : item.kind === "removalsHeader" ? Qt.rgba(Theme.red.r, Theme.red.g, Theme.red.b, 0.18) : Theme.fill
            Icon {
                anchors.centerIn: parent
                name: item.kind === "libraryHeader" ? "tag.fill" : item.kind === "removalsHeader" ? "trash" : "music.note"
                color: item.kind === "libraryHeader" ? Brand.violet : item.kind === "removalsHeader" ? Theme.red : Theme.secondaryLabel
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 1
            Label {
                Layout.fillWidth: true
                text: item.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: Theme.headline
                color: Theme.label
            }
            Label {
                Layout.fillWidth: true
                visible: text !== ""
                text: item.kind === "removalsHeader" ? item.text : item.artist
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: Theme.callout
                color: Theme.secondaryLabel
            }
        }
        Label {
            text: item.count
            font: Theme.caption
            color: Theme.secondaryLabel
            leftPadding: 9
            rightPadding: 9
            topPadding: 3
            bottomPadding: 3
            background: Rectangle { radius: height / 2; color: Theme.fill }
        }
        ToolButton {
            objectName: "discardTrackButton"
            visible: item.kind === "trackHeader"
            implicitWidth: 26
            implicitHeight: 26
            icon.color: Theme.secondaryLabel
            contentItem: Icon { name: "trash"; color: Theme.secondaryLabel; size: 14 }
            ToolTip.visible: hovered
            ToolTip.text: item.count === 1 ? "Discard This Track\u2019s Change" : "Discard All " + item.count + " Changes for This Track"
            onClicked: item.discardTrack(item.trackID)
        }
        ToolButton {
            objectName: "cardToggle"
            implicitWidth: 26
            implicitHeight: 26
            contentItem: Icon {
                name: "chevron.down"
                color: Theme.secondaryLabel
                size: 14
                rotation: item.expanded ? 0 : -90
                Behavior on rotation { NumberAnimation { duration: 180; easing.type: Easing.InOutQuad } }
            }
            onClicked: item.toggleCard(item.cardKey)
        }
    }

    // Row of an entry or of a removal.
    RowLayout {
        visible: item.isRow
        anchors.fill: parent
        anchors.leftMargin: Theme.spacingL
        anchors.rightMargin: Theme.spacingM
        spacing: Theme.spacingS

        Rectangle {
            Layout.preferredWidth: 26
            Layout.preferredHeight: 26
            radius: 13
            readonly property color tinted: item.kind === "removalRow" ? Theme.red : item.tintColor(item.tint)
            color: Qt.rgba(tinted.r, tinted.g, tinted.b, 0.15)
            Icon {
                anchors.centerIn: parent
                size: 13
                name: item.kind === "removalRow"
                      ? (item.reason === "defective" ? "exclamationmark.triangle" : item.reason === "duplicate" ? "doc.on.doc" : "trash")
                      : item.iconName
                color: parent.tinted
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 1
            Label {
                objectName: "rowText"
                Layout.fillWidth: true
                text: item.kind === "removalRow" ? item.title + (item.artist !== "" ? " \u00B7 " + item.artist : "") : item.text
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: Theme.body
                color: Theme.label
            }
            Label {
                Layout.fillWidth: true
                visible: item.kind === "removalRow"
                text: item.path !== "" ? item.path : (item.hasLocalFile ? "" : "Streaming, no file")
                textFormat: Text.PlainText
                elide: Text.ElideMiddle
                font: Theme.caption
                color: Theme.secondaryLabel
            }
        }
        Rectangle {
            visible: item.swatch !== ""
            Layout.preferredWidth: 12
            Layout.preferredHeight: 12
            radius: 6
            color: item.swatch !== "" ? item.swatch : "transparent"
        }
        Label {
            visible: item.touchesFile
            text: "File"
            font: Theme.caption
            color: Theme.orange
            leftPadding: 6
            rightPadding: 6
            topPadding: 1
            bottomPadding: 1
            background: Rectangle { radius: 4; color: Qt.rgba(Theme.orange.r, Theme.orange.g, Theme.orange.b, 0.15) }
        }
        Label {
            visible: item.timeText !== ""
            text: item.timeText
            font: Theme.caption
            color: Theme.secondaryLabel
        }
        Item {
            Layout.preferredWidth: 24
            Layout.preferredHeight: 24
            ToolButton {
                objectName: "deleteEntryButton"
                anchors.fill: parent
                visible: item.kind !== "removalRow" && hover.hovered
                contentItem: Icon { name: "xmark.circle.fill"; color: Theme.secondaryLabel; size: 14 }
                ToolTip.visible: hovered
                ToolTip.text: "Delete Entry"
                onClicked: item.deleteEntry(item.entryID)
            }
        }
        GlassButton {
            objectName: "unflagButton"
            visible: item.kind === "removalRow"
            text: "Unmark"
            onClicked: item.unflag(item.trackID)
        }
    }
}
