import QtQuick.Controls
import QtQml.Models
import TavrinUI

// The filter menu: Quick Filters, My Tags (only with categories), Music and
// Library. Every entry hands one criterion (its JSON object) to `add`, or asks
// for the custom BPM range or the date popover. It marks, hides and disables
// nothing that is already active: what `add` does is the host's business.
Menu {
    id: menu

    // {categories: [{id, name, tags: [{id, name}]}], genres, keys, energies}.
    property var options: ({})
    property bool offersCustomBPM: false
    property bool offersDateAdded: false

    signal add(var criterion)
    signal customBPM()
    signal dateAdded()

    readonly property FilterMenuContent content: FilterMenuContent {
        options: menu.options
    }

    // Empty submenus (disabled) drop out.
    delegate: PlainMenuItem {
        id: row
        shown: !row.subMenu || row.subMenu.enabled
    }

    MenuSectionHeader { text: qsTr("Quick Filters") }
    PlainMenuItem {
        objectName: "untagged"
        text: qsTr("Untagged")
        shown: menu.content.hasCategories
        onTriggered: menu.add(menu.content.untaggedCriterion)
    }
    PlainMenuItem {
        text: qsTr("No Rating")
        onTriggered: menu.add(menu.content.noRatingCriterion)
    }
    PlainMenuItem {
        text: qsTr("No Color")
        onTriggered: menu.add(menu.content.noColorCriterion)
    }
    PlainMenuItem {
        objectName: "addedLast30Days"
        text: qsTr("Added Last 30 Days")
        onTriggered: menu.add(menu.content.addedLast30DaysCriterion())
    }

    MenuDivider { shown: menu.content.hasCategories }
    MenuSectionHeader {
        objectName: "myTagsHeader"
        text: qsTr("My Tags")
        shown: menu.content.hasCategories
    }
    Menu {
        id: hasTagMenu
        objectName: "hasTagMenu"
        title: qsTr("Has Tag")
        enabled: menu.content.hasCategories
        delegate: PlainMenuItem {}

        Instantiator {
            model: menu.content.categories
            delegate: CriterionMenu {
                required property var modelData
                title: modelData.label
                entries: modelData.tags
                onChosen: (criterion) => menu.add(criterion)
            }
            onObjectAdded: (index, object) => hasTagMenu.insertMenu(index, object)
            onObjectRemoved: (index, object) => hasTagMenu.removeMenu(object)
        }
    }
    CriterionMenu {
        title: qsTr("No Tag In")
        enabled: menu.content.hasCategories
        entries: menu.content.noTagIn
        onChosen: (criterion) => menu.add(criterion)
    }

    MenuDivider {}
    MenuSectionHeader { text: qsTr("Music") }
    CriterionMenu {
        objectName: "genreMenu"
        title: qsTr("Genre")
        enabled: menu.content.genres.length > 0
        entries: menu.content.genres
        onChosen: (criterion) => menu.add(criterion)
    }
    CriterionMenu {
        objectName: "bpmMenu"
        title: qsTr("BPM")
        entries: menu.content.bpmRanges
        onChosen: (criterion) => menu.add(criterion)

        MenuDivider { shown: menu.offersCustomBPM }
        PlainMenuItem {
            objectName: "customRange"
            text: qsTr("Custom Range\u2026")
            shown: menu.offersCustomBPM
            onTriggered: menu.customBPM()
        }
    }
    CriterionMenu {
        objectName: "keyMenu"
        title: qsTr("Key")
        enabled: menu.content.keys.length > 0
        entries: menu.content.keys
        onChosen: (criterion) => menu.add(criterion)
    }
    CriterionMenu {
        objectName: "energyMenu"
        title: qsTr("Energy")
        enabled: menu.content.energies.length > 0
        entries: menu.content.energies
        onChosen: (criterion) => menu.add(criterion)
    }

    MenuDivider {}
    MenuSectionHeader { text: qsTr("Library") }
    CriterionMenu {
        title: qsTr("Rating")
        entries: menu.content.ratings
        onChosen: (criterion) => menu.add(criterion)
    }
    CriterionMenu {
        title: qsTr("Color")
        entries: menu.content.colors
        onChosen: (criterion) => menu.add(criterion)

        MenuDivider {}
        PlainMenuItem {
            text: qsTr("No Color")
            onTriggered: menu.add(menu.content.noColorCriterion)
        }
    }
    PlainMenuItem {
        objectName: "dateAdded"
        text: qsTr("Date Added\u2026")
        shown: menu.offersDateAdded
        onTriggered: menu.dateAdded()
    }
    CriterionMenu {
        objectName: "missingMenu"
        title: qsTr("Missing Info")
        entries: menu.content.missing
        onChosen: (criterion) => menu.add(criterion)

        MenuDivider {}
        PlainMenuItem {
            text: menu.content.missingExtras[0].label
            onTriggered: menu.add(menu.content.missingExtras[0].criterion)
        }
        PlainMenuItem {
            text: menu.content.missingExtras[1].label
            onTriggered: menu.add(menu.content.missingExtras[1].criterion)
        }
    }
}
