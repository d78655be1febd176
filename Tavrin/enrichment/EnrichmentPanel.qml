pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TavrinUI
import Tavrin

// The online look-up of one track, shown in the card's popover: the track and
// its cover, then the look-up's answer or its candidates; for the chosen one a
// box per field it offers. Apply hands the ticked fields to the card, then
// asks to close; Escape asks to close. The rules live in EnrichmentPanelModel.
FocusScope {
    id: panel

    required property EnrichmentPanelModel model
    // The card's cover as an image source; empty: the placeholder.
    property string currentArtwork: ""
    signal closeRequested()

    readonly property int popoverWidth: 440
    readonly property int popoverHeight: 540
    readonly property bool hasCandidates: panel.model.candidates.length > 0

    implicitWidth: popoverWidth
    implicitHeight: popoverHeight
    focus: true

    Keys.onEscapePressed: panel.closeRequested()
    Component.onCompleted: panel.model.load()

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: Theme.spacingL
        spacing: Theme.spacingM

        // The track as it is now.
        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingM

            Item {
                Layout.preferredWidth: 56
                Layout.preferredHeight: 56
                Rectangle {
                    anchors.fill: parent
                    radius: Theme.smallRadius
                    color: Theme.quaternaryLabel
                    visible: artworkImage.status !== Image.Ready
                    Icon { anchors.centerIn: parent; name: "music.note"; size: 22; color: Theme.secondaryLabel }
                }
                Image {
                    id: artworkImage
                    objectName: "enrichmentCurrentArtwork"
                    anchors.fill: parent
                    source: panel.currentArtwork
                    sourceSize.width: 112
                    sourceSize.height: 112
                    fillMode: Image.PreserveAspectCrop
                    asynchronous: true
                    visible: status === Image.Ready
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Label {
                    Layout.fillWidth: true
                    text: AppCopy.lookUpInfo
                    font: Theme.caption
                    color: Theme.secondaryLabel
                }
                Label {
                    objectName: "enrichmentTrackTitle"
                    Layout.fillWidth: true
                    text: panel.model.trackTitle
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font: Theme.headline
                    color: Theme.label
                }
                Label {
                    Layout.fillWidth: true
                    text: panel.model.trackArtist
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font: Theme.callout
                    color: Theme.secondaryLabel
                }
                Label {
                    Layout.fillWidth: true
                    visible: panel.model.currentArtworkEdgeText !== ""
                    text: DeckCopy.artworkSize.arg(panel.model.currentArtworkEdgeText)
                    font: Theme.caption
                    color: Theme.tertiaryLabel
                }
            }

            GlassButton {
                objectName: "enrichmentSearchAgain"
                Layout.alignment: Qt.AlignTop
                text: DeckCopy.searchAgain
                systemImage: "arrow.clockwise"
                enabled: !panel.model.loading
                onClicked: panel.model.searchAgain()
            }
        }

        Rectangle { Layout.fillWidth: true; Layout.preferredHeight: 1; color: Theme.separator }

        // Looking up.
        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: panel.model.loading
            spacing: Theme.spacingS
            Item { Layout.fillHeight: true }
            BusyIndicator {
                objectName: "enrichmentSpinner"
                Layout.alignment: Qt.AlignHCenter
                running: panel.model.loading
                implicitWidth: 28
                implicitHeight: 28
            }
            Label {
                Layout.alignment: Qt.AlignHCenter
                text: DeckCopy.lookingUp
                font: Theme.callout
                color: Theme.secondaryLabel
            }
            Item { Layout.fillHeight: true }
        }

        // Nothing found, and why.
        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: !panel.model.loading && !panel.hasCandidates
            spacing: Theme.spacingS
            Item { Layout.fillHeight: true }
            Icon {
                Layout.alignment: Qt.AlignHCenter
                name: panel.model.errorText !== "" ? "info.circle" : "magnifyingglass"
                size: 28
                color: Theme.secondaryLabel
            }
            Label {
                Layout.alignment: Qt.AlignHCenter
                text: AppCopy.noMatches
                font: Theme.headline
                color: Theme.label
            }
            Label {
                objectName: "enrichmentMessage"
                Layout.fillWidth: true
                Layout.leftMargin: Theme.spacingXL
                Layout.rightMargin: Theme.spacingXL
                text: panel.model.errorText !== "" ? panel.model.errorText
                                                  : DeckCopy.noCatalogueMatch
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                font: Theme.callout
                color: Theme.secondaryLabel
            }
            Item { Layout.fillHeight: true }
        }

        // The candidates.
        ListView {
            id: candidateList
            objectName: "enrichmentCandidates"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: 120
            visible: !panel.model.loading && panel.hasCandidates
            clip: true
            spacing: Theme.spacingXS
            model: panel.model.candidates
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}

            delegate: ItemDelegate {
                id: row
                required property var modelData
                required property int index
                readonly property bool chosen: panel.model.chosenIndex === index
                objectName: "enrichmentCandidate_" + index
                width: candidateList.width
                padding: Theme.spacingS
                hoverEnabled: true
                onClicked: panel.model.choose(index)

                background: Rectangle {
                    radius: Theme.buttonRadius
                    color: row.chosen ? Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.14)
                                      : (row.hovered ? Theme.fill : "transparent")
                    border.width: row.chosen ? 1 : 0
                    border.color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.5)
                }

                contentItem: RowLayout {
                    spacing: Theme.spacingS
                    Icon {
                        Layout.alignment: Qt.AlignTop
                        name: row.chosen ? "checkmark.circle.fill" : "circle.dashed"
                        size: 16
                        color: row.chosen ? Theme.accent : Theme.tertiaryLabel
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 1
                        Label {
                            Layout.fillWidth: true
                            text: row.modelData.title !== "" ? row.modelData.title : DeckCopy.untitled
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font: Theme.bodySemibold
                            color: Theme.label
                        }
                        Label {
                            Layout.fillWidth: true
                            text: row.modelData.artist
                            visible: text !== ""
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font: Theme.callout
                            color: Theme.secondaryLabel
                        }
                        Label {
                            Layout.fillWidth: true
                            text: [row.modelData.album, row.modelData.genre, row.modelData.year]
                                  .filter(part => part !== "").join(" · ")
                            visible: text !== ""
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font: Theme.caption
                            color: Theme.tertiaryLabel
                        }
                    }
                    ColumnLayout {
                        Layout.alignment: Qt.AlignTop
                        spacing: 1
                        Label {
                            Layout.alignment: Qt.AlignRight
                            text: row.modelData.sources
                            textFormat: Text.PlainText
                            font: Theme.caption
                            color: Theme.secondaryLabel
                        }
                        Label {
                            Layout.alignment: Qt.AlignRight
                            text: row.modelData.confidence
                            font: Theme.caption
                            color: Theme.tertiaryLabel
                        }
                    }
                }
            }
        }

        // What to take over from the chosen candidate.
        ColumnLayout {
            Layout.fillWidth: true
            visible: panel.model.fieldRows.length > 0
            spacing: 0
            Label {
                text: DeckCopy.takeOver
                font: Theme.subheadlineSemibold
                color: Theme.secondaryLabel
                bottomPadding: Theme.spacingXS
            }
            Repeater {
                model: panel.model.fieldRows
                delegate: CheckBox {
                    id: box
                    required property var modelData
                    objectName: "enrichmentField_" + modelData.field
                    Layout.fillWidth: true
                    text: modelData.label
                    checked: panel.model.checkedFields.indexOf(modelData.field) >= 0
                    onToggled: panel.model.setFieldChecked(modelData.field, checked)
                    font: Theme.body
                    contentItem: RowLayout {
                        spacing: Theme.spacingS
                        Item { Layout.preferredWidth: box.indicator.width + Theme.spacingXS }
                        Icon { name: box.modelData.symbol; size: 14; color: Theme.secondaryLabel }
                        Label {
                            text: box.modelData.label
                            font: Theme.body
                            color: Theme.label
                        }
                        Label {
                            Layout.fillWidth: true
                            text: box.modelData.value
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            horizontalAlignment: Text.AlignRight
                            font: Theme.callout
                            color: Theme.secondaryLabel
                        }
                    }
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingS
            Item { Layout.fillWidth: true }
            GlassButton {
                objectName: "enrichmentCancel"
                text: AppCopy.cancel
                onClicked: panel.closeRequested()
            }
            GlassProminentButton {
                objectName: "enrichmentApply"
                text: AppCopy.apply
                enabled: panel.model.canApply
                onClicked: {
                    if (panel.model.apply())
                        panel.closeRequested()
                }
            }
        }
    }
}
