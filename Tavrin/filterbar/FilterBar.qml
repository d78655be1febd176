pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQml.Models
import QtQuick.Layouts
import TavrinUI
import Tavrin

// The bar above the deck's cards: the omnibox with its suggestion panel, the
// scope, filter and sort menus, and the chips of the live filter. It holds no
// filter of its own: FilterBarController reads and changes the main model.
FocusScope {
    id: bar

    // The main model.
    required property AppState appState
    // Width of one deck card; the search row is exactly that wide.
    property real cardWidth: Theme.defaultCardWidth
    readonly property alias controller: ctl
    // The filter menu (its rows hold every tag, genre and key of the library)
    // is made when it first opens, not with every deck the tab switch builds.
    property bool filterMenuUsed: false
    // So are the BPM and date popovers, when first asked for.
    property bool bpmPopoverUsed: false
    property bool datePopoverUsed: false

    // Text or popover editing ended: the deck may take the keys back.
    signal editingEnded()

    implicitHeight: column.implicitHeight
    implicitWidth: cardWidth

    FilterBarController {
        id: ctl
        appState: bar.appState
        onEditingEnded: bar.editingEnded()
        onFocusRequested: field.forceActiveFocus()
        onFocusReleaseRequested: field.focus = false
        onBpmPopoverChanged: {
            bar.bpmPopoverUsed = bar.bpmPopoverUsed || ctl.showBPMPopover
            if (bpmPopover.object)
                ctl.showBPMPopover ? (bpmPopover.object as Popup).open() : (bpmPopover.object as Popup).close()
        }
        onDatePopoverChanged: {
            bar.datePopoverUsed = bar.datePopoverUsed || ctl.showDatePopover
            if (datePopover.object)
                ctl.showDatePopover ? (datePopover.object as Popup).open() : (datePopover.object as Popup).close()
        }
    }

    // No input name of the bar may keep the deck's keys off once it is gone.
    Component.onDestruction: ctl.disappeared()

    Column {
        id: column
        width: parent.width
        spacing: Theme.filterBarSpacing

        Item {
            id: searchRowHost
            width: parent.width
            height: searchRow.height
            z: 5

            Column {
                id: searchRow
                width: bar.cardWidth
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: Theme.filterBarSpacing

                // The omnibox pill.
                Rectangle {
                    id: omnibox
                    objectName: "omnibox"
                    width: parent.width
                    height: Theme.toolbarPillHeight
                    radius: height / 2
                    color: Qt.rgba(Theme.quaternaryLabel.r, Theme.quaternaryLabel.g, Theme.quaternaryLabel.b,
                                   Theme.quaternaryLabel.a * Theme.toolbarPillFillOpacity)
                    border.width: 1
                    border.color: field.activeFocus ? Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.7) : "transparent"
                    z: 1

                    // The long help wraps at the pill's width.
                    ToolTip {
                        parent: omnibox
                        visible: pillHover.hovered && !field.activeFocus
                        delay: Theme.tooltipDelay
                        width: Math.min(implicitWidth, omnibox.width)
                        // Centred by its own width: the style centres the unwrapped one.
                        x: (omnibox.width - width) / 2
                        text: FilterBarCopy.searchHelp
                    }

                    HoverHandler { id: pillHover }
                    TapHandler { onTapped: field.forceActiveFocus() }

                    RowLayout {
                        anchors.fill: parent
                        anchors.leftMargin: Theme.toolbarPillPadding
                        anchors.rightMargin: Theme.toolbarPillPadding
                        spacing: 6

                        Icon {
                            name: "magnifyingglass"
                            size: Theme.calloutSize
                            color: Theme.secondaryLabel
                        }
                        TextField {
                            id: field
                            objectName: "omniboxField"
                            Layout.fillWidth: true
                            Layout.fillHeight: true
                            background: null
                            leftPadding: 0
                            rightPadding: 0
                            topPadding: 0
                            bottomPadding: 0
                            verticalAlignment: TextInput.AlignVCenter
                            font: Theme.body
                            color: Theme.label
                            placeholderText: FilterBarCopy.searchPlaceholder
                            placeholderTextColor: Theme.tertiaryLabel
                            text: ctl.query
                            selectByMouse: true
                            onTextEdited: ctl.query = text
                            onActiveFocusChanged: ctl.searchFocused = activeFocus
                            Keys.onPressed: (event) => {
                                if (event.key === Qt.Key_Up || event.key === Qt.Key_Down)
                                    event.accepted = ctl.moveSelection(event.key === Qt.Key_Up ? -1 : 1)
                                else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                                    ctl.submitOmnibox()
                                    event.accepted = true
                                } else if (event.key === Qt.Key_Escape) {
                                    ctl.handleOmniboxEscape()
                                    event.accepted = true
                                } else if (event.key === Qt.Key_Backspace && !event.isAutoRepeat)
                                    event.accepted = ctl.handleOmniboxDelete()
                            }
                        }
                    }
                }

                RowLayout {
                    width: parent.width
                    spacing: Theme.filterBarSpacing

                    ToolbarPill {
                        id: scopePill
                        objectName: "scopePill"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        helpText: FilterBarCopy.scopeHelp
                        onClicked: {
                            ctl.refreshMenus()
                            scopeTree.rebuild()
                            scopeMenu.popup(scopePill, 0, scopePill.height + 4)
                        }
                        contentItem: RowLayout {
                            spacing: 6
                            Icon {
                                name: "music.note.list"
                                size: Theme.calloutSize
                                color: ctl.isWholeCollection ? Theme.secondaryLabel : Theme.accent
                            }
                            Text {
                                objectName: "scopeTitle"
                                Layout.fillWidth: true
                                text: ctl.scopeTitle
                                textFormat: Text.PlainText
                                elide: Text.ElideMiddle
                                maximumLineCount: 1
                                font: Theme.body
                                color: Theme.label
                            }
                            Icon { name: "chevron.down"; size: Theme.caption2Size; color: Theme.secondaryLabel }
                        }
                    }

                    ToolbarPill {
                        id: filterPill
                        objectName: "filterPill"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        helpText: FilterBarCopy.filterHelp
                        onClicked: {
                            ctl.refreshMenus()
                            bar.filterMenuUsed = true
                            const menu = filterMenu.object as Menu
                            menu.popup(filterPill, 0, filterPill.height + 4)
                        }
                        contentItem: RowLayout {
                            spacing: 6
                            Icon { name: "line.3.horizontal.decrease"; size: Theme.calloutSize; color: Theme.label }
                            Text {
                                Layout.fillWidth: true
                                text: FilterBarCopy.filter
                                font: Theme.body
                                color: Theme.label
                                elide: Text.ElideRight
                            }
                            Rectangle {
                                objectName: "filterBadge"
                                visible: ctl.chipCount > 0
                                implicitWidth: Math.max(Theme.filterBadgeSize, badgeText.implicitWidth + 12)
                                implicitHeight: Theme.filterBadgeSize
                                radius: height / 2
                                color: Theme.accent
                                Text {
                                    id: badgeText
                                    anchors.centerIn: parent
                                    text: ctl.chipCount
                                    font.family: Theme.fontFamily
                                    font.pixelSize: Theme.captionSize
                                    font.bold: true
                                    color: "white"
                                }
                            }
                            Icon { name: "chevron.down"; size: Theme.caption2Size; color: Theme.secondaryLabel }
                        }
                    }

                    ToolbarPill {
                        id: sortPill
                        objectName: "sortPill"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        helpText: ctl.sortHelp
                        onClicked: sortMenu.popup(sortPill, 0, sortPill.height + 4)
                        contentItem: RowLayout {
                            spacing: 5
                            Icon { name: "arrow.up.arrow.down"; size: Theme.calloutSize; color: Theme.label }
                            Text {
                                objectName: "sortLabel"
                                Layout.fillWidth: true
                                text: ctl.sortShortLabel
                                font: Theme.body
                                color: Theme.label
                                elide: Text.ElideRight
                            }
                            Icon { name: "chevron.down"; size: Theme.caption2Size; color: Theme.secondaryLabel }
                        }
                    }
                }
            }

            OmniboxPanel {
                id: panel
                objectName: "suggestionPanel"
                x: searchRow.x
                y: searchRow.y + Theme.omniboxPanelOffset
                z: 10
                visible: ctl.showsSuggestionPanel
                rows: ctl.suggestions
                highlightedIndex: ctl.highlightedIndex
                matchLine: ctl.matchLine
                availableWidth: searchRow.width
                onHovered: (index) => ctl.selectedIndex = index
                onChosen: (index) => ctl.commitAt(index)
            }
        }

        // Made with the first chip, then kept.
        FirstNeedLoader {
            objectName: "chipsRow"
            width: parent.width
            visible: ctl.chipCount > 0
            wanted: visible
            Component.onCompleted: setSource(Qt.resolvedUrl("FilterChipsRow.qml"), { controller: ctl })
        }
    }

    Behavior on implicitHeight { NumberAnimation { duration: Theme.durationFilterBar; easing.type: Easing.InOutQuad } }

    Menu {
        id: scopeMenu
        objectName: "scopeMenu"
        delegate: PlainMenuItem {}

        PlainMenuItem {
            objectName: "allTracks"
            text: FilterBarCopy.allTracks
            checkmark: ctl.isWholeCollection
            onTriggered: ctl.selectAllTracks()
        }
        MenuSeparator {}
    }
    PlaylistMenuItems {
        id: scopeTree
        menu: scopeMenu
        start: 2
        folderEntries: true
        nodes: ctl.scopeNodes
        onSelected: (node) => ctl.selectScope(node.id, node.name, node.isFolder)
    }

    Instantiator {
        id: filterMenu
        active: bar.filterMenuUsed
        delegate: FilterMenuItems {
            objectName: "filterMenu"
            options: ctl.filterOptions
            offersCustomBPM: true
            offersDateAdded: true
            onAdd: (criterion) => ctl.addCriterion(criterion)
            onCustomBPM: ctl.showBPMPopover = true
            onDateAdded: ctl.showDatePopover = true
        }
    }

    Menu {
        id: sortMenu
        objectName: "sortMenu"
        delegate: PlainMenuItem {}

        Instantiator {
            model: ctl.sortLabels
            delegate: PlainMenuItem {
                required property string modelData
                required property int index
                text: modelData
                checkmark: index === ctl.sortIndex
                onTriggered: ctl.sortIndex = index
            }
            onObjectAdded: (index, object) => sortMenu.insertItem(index, object)
            onObjectRemoved: (index, object) => sortMenu.removeItem(object)
        }
    }

    Instantiator {
        id: bpmPopover
        active: bar.bpmPopoverUsed
        delegate: BpmRangePopover {
            parent: filterPill
            controller: ctl
            x: (filterPill.width - width) / 2
            y: filterPill.height + 6
            onClosed: ctl.showBPMPopover = false
        }
    }

    Instantiator {
        id: datePopover
        active: bar.datePopoverUsed
        delegate: DateAddedPopover {
            parent: filterPill
            controller: ctl
            x: (filterPill.width - width) / 2
            y: filterPill.height + 6
            onClosed: ctl.showDatePopover = false
        }
    }
}
