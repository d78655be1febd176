pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TavrinUI
import Tavrin

// The about box: icon, name, version and tagline, what Tavrin does, the way
// to the web site, help and legal notices, and the footer.
ColumnLayout {
    id: root
    objectName: "aboutContent"

    property string versionLine: ""
    property string copyrightLine: ""
    property string disclaimer: ""
    signal acknowledgements()
    signal linkRequested(string url)

    readonly property var highlights: [
        { symbol: "lock.shield", title: PlatformTerms.localized(AppCopy.aboutLibraryTitle),
          text: AppCopy.aboutLibraryText },
        { symbol: "tag", title: AppCopy.aboutTagsTitle,
          text: AppCopy.aboutTagsText },
        { symbol: "macbook.and.iphone", title: AppCopy.aboutAnywhereTitle,
          text: AppCopy.aboutAnywhereText }
    ]

    width: 520
    spacing: 0

    ColumnLayout {
        Layout.fillWidth: true
        Layout.topMargin: 28
        Layout.bottomMargin: 20
        Layout.leftMargin: 28
        Layout.rightMargin: 28
        spacing: 6
        BrandMark { Layout.alignment: Qt.AlignHCenter; Layout.preferredWidth: 96; Layout.preferredHeight: 96 }
        Text {
            Layout.alignment: Qt.AlignHCenter
            text: AppCopy.appName
            font: Theme.title2Semibold
            color: Theme.label
        }
        TextEdit {
            objectName: "versionLine"
            Layout.alignment: Qt.AlignHCenter
            readOnly: true
            selectByMouse: true
            text: root.versionLine
            textFormat: TextEdit.PlainText
            font.family: Theme.digitsFamily
            font.pixelSize: Theme.calloutSize
            color: Theme.secondaryLabel
        }
        Text {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 10
            text: AppCopy.tagline
            font: Theme.headline
            color: Theme.label
        }
        Text {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: AppCopy.makerNote
            font: Theme.callout
            color: Theme.secondaryLabel
        }
        Row {
            objectName: "socialLink"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 2
            spacing: 4
            Accessible.role: Accessible.Link
            Accessible.name: socialLabel.text
            Icon { anchors.verticalCenter: parent.verticalCenter; name: "camera"; size: Theme.calloutSize + 2; color: Brand.violet }
            Text {
                id: socialLabel
                text: AppCopy.onInstagram.arg(SocialLinks.handle)
                textFormat: Text.PlainText
                font: Theme.calloutMedium
                color: Brand.violet
            }
            TapHandler { onTapped: root.linkRequested(SocialLinks.profileURL) }
            HoverHandler { cursorShape: Qt.PointingHandCursor }
        }
    }
    Rectangle { Layout.fillWidth: true; height: 1; color: Theme.separator; opacity: 0.5 }
    ColumnLayout {
        Layout.fillWidth: true
        Layout.margins: 28
        Layout.topMargin: 18
        Layout.bottomMargin: 18
        spacing: 14
        Repeater {
            model: root.highlights
            delegate: RowLayout {
                id: delegateRow
                required property var modelData
                Layout.fillWidth: true
                spacing: 12
                Icon { Layout.alignment: Qt.AlignTop; Layout.preferredWidth: 28; name: parent.modelData.symbol; color: Brand.violet; size: 20 }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Text { text: delegateRow.modelData.title; textFormat: Text.PlainText; font: Theme.calloutMedium; color: Theme.label }
                    Text {
                        Layout.fillWidth: true
                        text: delegateRow.modelData.text
                        textFormat: Text.PlainText
                        font: Theme.callout
                        color: Theme.secondaryLabel
                        elide: Text.ElideRight
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: Math.floor(Theme.calloutSize * 0.9)
                    }
                }
            }
        }
    }
    RowLayout {
        // The three share the row's width equally, whatever their titles:
        // equal preferred widths, all filling.
        Layout.fillWidth: true
        Layout.leftMargin: 28
        Layout.rightMargin: 28
        Layout.bottomMargin: 18
        spacing: 10
        GlassButton { objectName: "websiteButton"; Layout.fillWidth: true; Layout.preferredWidth: 1; large: true; text: AppCopy.website; onClicked: root.linkRequested("https://tavrin.com") }
        GlassButton { objectName: "helpButton"; Layout.fillWidth: true; Layout.preferredWidth: 1; large: true; text: AppCopy.help; onClicked: root.linkRequested("https://tavrin.com/help") }
        GlassButton { objectName: "legalButton"; Layout.fillWidth: true; Layout.preferredWidth: 1; large: true; text: LegalCopy.noticesTitle; onClicked: root.acknowledgements() }
    }
    Rectangle { Layout.fillWidth: true; height: 1; color: Theme.separator; opacity: 0.5 }
    ColumnLayout {
        Layout.fillWidth: true
        Layout.topMargin: 14
        Layout.bottomMargin: 14
        Layout.leftMargin: 28
        Layout.rightMargin: 28
        spacing: 6
        Row {
            Layout.alignment: Qt.AlignHCenter
            spacing: 6
            Text { objectName: "copyrightLine"; text: root.copyrightLine; textFormat: Text.PlainText; font: Theme.caption; color: Theme.secondaryLabel }
            Text { text: "·"; font: Theme.caption; color: Theme.tertiaryLabel }
            Text {
                text: AppCopy.privacy; font: Theme.caption; color: Theme.accent
                MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: root.linkRequested("https://tavrin.com/privacy") }
            }
            Text { text: "·"; font: Theme.caption; color: Theme.tertiaryLabel }
            Text {
                text: AppCopy.terms; font: Theme.caption; color: Theme.accent
                MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: root.linkRequested("https://tavrin.com/terms") }
            }
        }
        Text {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: root.disclaimer
            textFormat: Text.PlainText
            font: Theme.caption2
            color: Theme.tertiaryLabel
        }
    }
}
