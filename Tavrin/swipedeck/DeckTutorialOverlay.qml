import QtQuick
import TavrinUI
import Tavrin

// The deck's tutorial over the deck, bound to the deck's controller.
DeckTutorialView {
    required property SwipeDeckController controller

    objectName: "deckTutorial"
    step: controller.tutorialStep
    trackTitle: controller.tutorialTitle
    trackArtist: controller.tutorialArtist
    artworkSource: controller.tutorialArtworkSource
    platform: DeckTutorial.Mac
    animates: true
    sortOutAvailable: true
    onStepEdited: (step) => controller.tutorialStep = step
    onFinish: controller.finishTutorial()
}
