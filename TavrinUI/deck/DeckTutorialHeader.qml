pragma ComponentBehavior: Bound
import QtQuick
import TavrinUI

// The tutorial's title and explanation. A new step cross-fades in over the
// old one (also when motion is reduced: it is a fade, not a movement).
Item {
    id: header

    required property int step
    required property int platform
    required property bool sortOutAvailable
    required property bool accessibilitySize

    property int outgoingStep: 0
    property int lastStep: 0

    Component.onCompleted: lastStep = step
    onStepChanged: {
        outgoingStep = lastStep
        lastStep = step
        fade.stop()
        outgoing.opacity = 1
        current.opacity = 0
        fade.start()
    }

    implicitHeight: current.implicitHeight

    component StepTexts: Column {
        id: texts
        required property int shownStep
        required property string namePrefix
        required property int platform
        required property bool sortOutAvailable
        required property bool accessibilitySize
        spacing: Theme.tutorialHeaderSpacing

        Text {
            id: titleText
            objectName: texts.namePrefix + "Title"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: DeckTutorialCopy.stepTitle(texts.shownStep)
            textFormat: Text.PlainText
            font: Theme.title3Semibold
            color: Theme.primaryLabel
            wrapMode: texts.accessibilitySize ? Text.WordWrap : Text.NoWrap
            maximumLineCount: texts.accessibilitySize ? 3 : 1
            // Shrinks to 0.8 of its size before it elides.
            fontSizeMode: texts.accessibilitySize ? Text.FixedSize : Text.HorizontalFit
            minimumPixelSize: Math.round(Theme.title3Size * 0.8)
            elide: Text.ElideRight
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            id: bodyText
            objectName: texts.namePrefix + "Body"
            readonly property real twoLines: 2 * font.pixelSize * 1.25
            width: parent.width
            height: texts.accessibilitySize ? implicitHeight : Math.max(implicitHeight, twoLines)
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignTop
            text: DeckTutorialCopy.shownBody(texts.shownStep, texts.platform, texts.sortOutAvailable)
            textFormat: Text.PlainText
            font: Theme.callout
            lineHeight: 1.1
            color: Theme.secondaryLabel
            wrapMode: Text.WordWrap
            maximumLineCount: texts.accessibilitySize ? 20 : 2
            elide: Text.ElideRight
        }
    }

    StepTexts {
        id: outgoing
        objectName: "outgoingHeader"
        namePrefix: "outgoing"
        width: header.width
        platform: header.platform
        sortOutAvailable: header.sortOutAvailable
        accessibilitySize: header.accessibilitySize
        shownStep: header.outgoingStep
        opacity: 0
        visible: opacity > 0
        Accessible.ignored: true
    }
    StepTexts {
        id: current
        objectName: "tutorialHeader"
        namePrefix: "tutorial"
        width: header.width
        platform: header.platform
        sortOutAvailable: header.sortOutAvailable
        accessibilitySize: header.accessibilitySize
        shownStep: header.step
    }

    ParallelAnimation {
        id: fade
        EaseInOutAnimation { target: outgoing; property: "opacity"; to: 0; duration: Theme.tutorialHeaderFade }
        EaseInOutAnimation { target: current; property: "opacity"; to: 1; duration: Theme.tutorialHeaderFade }
    }
}
