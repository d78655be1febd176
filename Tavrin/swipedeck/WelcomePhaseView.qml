import QtQuick
import Tavrin

// The welcome screen as the deck view's phase, bound to the deck view's model
// and runner.
WelcomeView {
    required property SwipeDeckView view

    app: view.mainModel
    runner: view.setupRunner
}
