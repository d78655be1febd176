pragma ComponentBehavior: Bound
import QtQuick
import TavrinUI

// The rows of one finding list on their card, a divider above every row but
// the first; a row's Fix reports its finding's id.
Item {
    id: findingList
    required property HealthFindingListModel findings
    property bool prominent: false
    signal fix(string findingId)
    implicitHeight: rows.implicitHeight
    HealthCardBackground {
        anchors.fill: parent
        prominent: findingList.prominent
    }
    Column {
        id: rows
        width: parent.width
        Repeater {
            model: findingList.findings
            delegate: Column {
                id: entry
                required property string findingId
                required property bool showsDivider
                required property int rank
                required property bool prominent
                required property string severity
                required property string title
                required property string symbol
                required property string detail
                required property string explanation
                required property var variantLines
                required property bool showsButton
                required property string actionTitle
                required property string actionSymbol
                required property string hintText
                objectName: "finding_" + findingId
                width: findingList.width
                Rectangle {
                    objectName: "rowDivider"
                    visible: entry.showsDivider
                    x: Theme.healthDividerIndent
                    width: parent.width - x
                    height: 1
                    color: Theme.separator
                    opacity: Theme.healthDividerOpacity
                }
                HealthFindingRow {
                    width: parent.width
                    rank: entry.rank
                    prominent: entry.prominent
                    severity: entry.severity
                    title: entry.title
                    symbol: entry.symbol
                    detail: entry.detail
                    explanation: entry.explanation
                    variantLines: entry.variantLines
                    showsButton: entry.showsButton
                    actionTitle: entry.actionTitle
                    actionSymbol: entry.actionSymbol
                    hintText: entry.hintText
                    onFix: findingList.fix(entry.findingId)
                }
            }
        }
    }
}
