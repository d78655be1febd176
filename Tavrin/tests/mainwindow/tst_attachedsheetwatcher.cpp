// The main window's sheet flag: set while a sheet, dialog or alert shows over
// the window, not for a popover, and cleared when it closes.
#include "AttachedSheetWatcher.h"
#include "QuickItems.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace {

// The button row sits at the top left. The centred sheet covers x 100 to 300 and y 100 to 200, the
// popover y 50 to 100, so a click at (390, 290) falls outside both. Only the sheet is modal.
const QByteArray windowQml = R"(
import QtQuick
import QtQuick.Controls
ApplicationWindow {
    width: 400; height: 300; visible: true
    Row {
        Button { objectName: "openSheet"; text: "Sheet"; width: 100; height: 40; onClicked: sheet.open() }
        Button { objectName: "openPopover"; text: "Popover"; width: 100; height: 40; onClicked: popover.open() }
    }
    Dialog { id: sheet; objectName: "sheet"; modal: true; anchors.centerIn: parent; width: 200; height: 100; closePolicy: Popup.CloseOnPressOutside }
    Popup { id: popover; objectName: "popover"; y: 50; width: 100; height: 50; closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside }
}
)";

} // namespace

class TestAttachedSheetWatcher : public QObject
{
    Q_OBJECT

private slots:
    void flagFollowsModalPopups_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("popup");
        QTest::addColumn<bool>("attached");
        QTest::newRow("sheet") << "openSheet"
                               << "sheet" << true;
        QTest::newRow("popover") << "openPopover"
                                 << "popover" << false;
    }

    // Each row opens its popup with a real click, then closes it with a click outside, and checks
    // both the callback's history and the getter at each stage.
    void flagFollowsModalPopups()
    {
        QFETCH(QString, button);
        QFETCH(QString, popup);
        QFETCH(bool, attached);
        QQmlApplicationEngine engine;
        // The kit's style the test runner selects lives in the resources.
        engine.addImportPath(QStringLiteral("qrc:/"));
        engine.loadData(windowQml);
        // If the QML fails to load, the list of roots is empty and value(0) gives null, so the
        // next check fails instead of crashing.
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // Declared before the watcher, whose callback holds a reference to it, so it outlives the
        // watcher.
        QList<bool> reported;
        AttachedSheetWatcher watcher(window, [&reported](bool on) { reported << on; });
        QVERIFY(!watcher.hasAttachedSheet());

        auto *control = window->findChild<QQuickItem *>(button);
        QVERIFY(control);
        QTest::mouseClick(window, Qt::LeftButton, {}, QuickItems::centre(control));
        QObject *shown = window->findChild<QObject *>(popup);
        QVERIFY(shown);
        // A popup counts as opened once its enter transition has ended, so the flag is read in a
        // settled state.
        QTRY_VERIFY(shown->property("opened").toBool());
        QCOMPARE(reported, attached ? QList<bool>{true} : QList<bool>{});
        QCOMPARE(watcher.hasAttachedSheet(), attached);

        QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(390, 290));
        // The list keeps the earlier entry: the sheet's history is true, then false, while the
        // popover's stays empty. A repeated report would fail the comparison too.
        const QList<bool> closed = attached ? QList<bool>{true, false} : QList<bool>{};
        QTRY_VERIFY(!shown->property("visible").toBool());
        QCOMPARE(reported, closed);
        QVERIFY(!watcher.hasAttachedSheet());
    }
};

QTEST_MAIN(TestAttachedSheetWatcher)
#include "tst_attachedsheetwatcher.moc"
