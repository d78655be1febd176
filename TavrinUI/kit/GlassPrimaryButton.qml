import QtQuick
import QtQuick.Layouts
import TavrinUI

// A full-width prominent button, semibold, large, always violet.
KitButton {
    prominent: true
    large: true
    tint: Brand.violet
    fontWeight: Font.DemiBold
    extraVerticalPadding: 6
    Layout.fillWidth: true
}
