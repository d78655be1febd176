import TavrinUI
// The prominent look of the default action ("Apply", "Close"), tinted violet
// unless `tint` says otherwise.
KitButton {
    prominent: true
}
