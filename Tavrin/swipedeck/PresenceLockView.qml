import QtQuick
import TavrinUI
import Tavrin

// The deck while a phone or tablet holds it.
LockLayer {
    id: lock
    required property SwipeDeckController controller

    PresenceLockPanel {
        anchors.centerIn: parent
        deviceKind: lock.controller.companionDeviceKind
        hasTrack: lock.controller.hasCompanionTrack
        trackTitle: lock.controller.companionTrackTitle
        trackArtist: lock.controller.companionTrackArtist
        coverSource: lock.controller.companionCoverSource
        changeCount: lock.controller.changeCount
        onTakeOver: lock.controller.claimDeck()
    }
}
