import TavrinUI
// The plain look of an action button ("Cancel", "Done").
KitButton {
    prominent: false
}
