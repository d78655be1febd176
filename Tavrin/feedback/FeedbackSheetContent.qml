import QtQuick
import TavrinUI
import Tavrin

// The feedback sheet's form, built afresh for each form the sheet's model starts.
FeedbackView {
    id: content

    required property MainWindowSheet sheet
    required property FeedbackSheetModel sheetModel

    focus: true
    form: content.sheetModel.form
    diagnosticsSummary: content.sheetModel.diagnosticsSummary
    onCloseRequested: content.sheet.close()
}
