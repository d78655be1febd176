// One category card's rules and state: menu moves, drops, editors, the add
// field and the error shown.
#include "MyTagDragPayload.h"
#include "TagManagerActions.h"
#include "TagManagerCardController.h"
#include "TagManagerPreviewFixture.h"

#include <QSignalSpy>
#include <QtTest>

using namespace Qt::StringLiterals;
using Card = TagManagerCardController;

namespace {

// Actions that note every call and answer with `reply` (empty: taken).
struct RecordingActions {
    TagManagerActions actions;
    QStringList calls;
    // Read at the time of each call, so a test can switch between taken and refused without
    // building a new card.
    QString reply;

    // The handlers capture this, so the object must stay at one address: a copy's handlers would
    // still write to the first object's calls.
    RecordingActions()
    {
        // The return type is spelled out because the two returns, nullopt and a QString, would
        // otherwise deduce different types.
        const auto answer = [this]() -> TagManagerActions::Reply {
            if (reply.isEmpty())
                return std::nullopt;
            return reply;
        };
        actions.onCreate = [this, answer](const QString &c, const QString &n) {
            // Both values go in with a single arg call, so a "%1" inside a typed name is not
            // replaced.
            calls.append(u"create %1 %2"_s.arg(c, n));
            return answer();
        };
        actions.onRename = [this, answer](const QString &id, const QString &n) {
            calls.append(u"rename %1 %2"_s.arg(id, n));
            return answer();
        };
        actions.onMove = [this, answer](const QString &id, int p) {
            calls.append(u"move %1 %2"_s.arg(id).arg(p));
            return answer();
        };
        actions.onDelete = [this, answer](const QString &id) {
            calls.append(u"delete "_s + id);
            return answer();
        };
    }
};

// The order matters: the tests' indexes 0 to 3 stand for these ids, so index 1 is "2001".
QStringList phaseTagIDs()
{
    return {u"2000"_s, u"2001"_s, u"2002"_s, u"2003"_s};
}

} // namespace

class TestTagManagerCardController : public QObject
{
    Q_OBJECT

    std::unique_ptr<RecordingActions> m_record;
    // Declared after m_record so that it is destroyed first, since it was given the address of the
    // actions held there.
    std::unique_ptr<Card> m_card;

private slots:
    // Qt Test runs this before each test function and each data row, so no calls, errors or open
    // editors carry over.
    void init()
    {
        m_record = std::make_unique<RecordingActions>();
        m_card = std::make_unique<Card>();
        m_card->setActions(&m_record->actions);
        // The drop rows' default payload and the expected "create 2" calls rely on this id.
        m_card->setCategoryID(u"2"_s);
        m_card->setTagIDs(phaseTagIDs());
    }

    // The index counts from 0, the position from 1, and the position is the place the tag ends up
    // in. Down from index 1 gives 3, up from index 1 gives 1. Disabled moves still yield a number,
    // which may lie outside the list (0 or 5 for four tags), so menuEnabled has to be asked as
    // well.
    void menu_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("position");
        QTest::newRow("up from 2nd") << int(Card::MoveUp) << 1 << 4 << true << 1;
        QTest::newRow("up from 1st") << int(Card::MoveUp) << 0 << 4 << false << 0;
        QTest::newRow("down from 2nd") << int(Card::MoveDown) << 1 << 4 << true << 3;
        QTest::newRow("down from last") << int(Card::MoveDown) << 3 << 4 << false << 5;
        QTest::newRow("top from 3rd") << int(Card::MoveToTop) << 2 << 4 << true << 1;
        QTest::newRow("top from 1st") << int(Card::MoveToTop) << 0 << 4 << false << 1;
        QTest::newRow("bottom from 2nd") << int(Card::MoveToBottom) << 1 << 4 << true << 4;
        QTest::newRow("bottom from last") << int(Card::MoveToBottom) << 3 << 4 << false << 4;
        // With one tag no move is possible. The expected position comes from menuPosition itself,
        // so these rows pin only the disabled state.
        for (const int item : {Card::MoveUp, Card::MoveDown, Card::MoveToTop, Card::MoveToBottom})
            QTest::addRow("single tag %d", item)
                << item << 0 << 1 << false << Card::menuPosition(Card::MenuMove(item), 0, 1);
    }
    void menu()
    {
        QFETCH(int, item);
        QFETCH(int, index);
        QFETCH(int, count);
        QFETCH(bool, enabled);
        QFETCH(int, position);
        QCOMPARE(Card::menuEnabled(Card::MenuMove(item), index, count), enabled);
        QCOMPARE(Card::menuPosition(Card::MenuMove(item), index, count), position);
    }

    // A dropped tag takes the target's place, so the position is targetIndex + 1 whether it moves
    // down (onto index 2 gives 3) or up (onto index 1 gives 2). In refused rows the position is
    // not used.
    void dropRules_data()
    {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("targetIndex");
        QTest::addColumn<QString>("movedID"); // empty: refused
        QTest::addColumn<int>("position");
        // The category defaults to the card's own; the "other card" row passes "1" to get a
        // refusal.
        const auto p = [](const QString &tag, const QString &category = u"2"_s) {
            return MyTagDragPayload::make(category, tag);
        };
        QTest::newRow("first onto third") << QStringList{p(u"2000"_s)} << u"2002"_s << 2 << u"2000"_s << 3;
        QTest::newRow("fourth onto second") << QStringList{p(u"2003"_s)} << u"2001"_s << 1 << u"2003"_s << 2;
        QTest::newRow("only the first value counts")
            << QStringList{p(u"2001"_s), p(u"2003"_s)} << u"2000"_s << 0 << u"2001"_s << 1;
        // The valid second value must not be used as a fallback when the first is no tag payload.
        QTest::newRow("first value foreign")
            << QStringList{u"AFRO"_s, p(u"2003"_s)} << u"2000"_s << 0 << QString() << 0;
        QTest::newRow("onto itself") << QStringList{p(u"2001"_s)} << u"2001"_s << 1 << QString() << 0;
        QTest::newRow("other card") << QStringList{p(u"1000"_s, u"1"_s)} << u"2001"_s << 1 << QString() << 0;
        QTest::newRow("empty drop") << QStringList{} << u"2001"_s << 1 << QString() << 0;
        QTest::newRow("empty ids") << QStringList{p({}, {})} << u"2001"_s << 1 << QString() << 0;
        // Written out by hand because make() would not give this prefix. The literal is split
        // since "\x1f2" would be read as one longer hex escape.
        QTest::newRow("other prefix") << QStringList{u"tavrin.tag\x1f"
                                                     "2\x1f"
                                                     "2000"_s}
                                      << u"2001"_s << 1 << QString() << 0;
    }
    void dropRules()
    {
        QFETCH(QStringList, values);
        QFETCH(QString, target);
        QFETCH(int, targetIndex);
        QFETCH(QString, movedID);
        QFETCH(int, position);
        // Sets a drop target first, so the last check proves that drop() clears it after a refusal
        // too.
        m_card->dragEntered(target);
        const bool taken = m_card->drop(values, target, targetIndex);
        QCOMPARE(taken, !movedID.isEmpty());
        // A refused drop must leave no call at all, and a taken one exactly one move.
        QCOMPARE(m_record->calls,
                 movedID.isEmpty() ? QStringList{} : QStringList{u"move %1 %2"_s.arg(movedID).arg(position)});
        QVERIFY(m_card->dropTargetID().isEmpty());
    }

    // The exit from the old row can arrive after the new row was entered. An exit therefore clears
    // the target only if it names the current one; otherwise the highlight on 2001 would be lost.
    void dragExitKeepsANewerTarget()
    {
        m_card->dragEntered(u"2000"_s);
        m_card->dragEntered(u"2001"_s);
        m_card->dragExited(u"2000"_s);
        QCOMPARE(m_card->dropTargetID(), u"2001"_s);
        m_card->dragExited(u"2001"_s);
        QVERIFY(m_card->dropTargetID().isEmpty());
    }

    void menuMovesCallWithThePosition()
    {
        m_card->moveByMenu(Card::MoveDown, 1);
        m_card->moveByMenu(Card::MoveUp, 0); // disabled: no call
        m_card->moveByMenu(Card::MoveToBottom, 0);
        // Index 1 is tag 2001, moved down to place 3; index 0 is tag 2000, moved to the last
        // place, 4.
        QCOMPARE(m_record->calls, (QStringList{u"move 2001 3"_s, u"move 2000 4"_s}));
    }

    void renameKeepsTheEditorOpenOnARefusal()
    {
        m_card->beginCategoryEdit(u"PHASE"_s);
        QVERIFY(m_card->editingCategory());
        m_card->setDraft(u"STYLE"_s);
        m_record->reply = u"A category named “STYLE” already exists."_s;
        // A refusal returns false and leaves the editor open, so the typed name can be corrected.
        QVERIFY(!m_card->commitRename(u"2"_s));
        QVERIFY(m_card->editingCategory());
        QCOMPARE(m_card->errorText(), m_record->reply);
        // Escape closes the editor and keeps the error.
        m_card->cancelEdit();
        QVERIFY(!m_card->editingCategory());
        QCOMPARE(m_card->errorText(), m_record->reply);
        // Opening an editor clears it; a taken rename closes the editor.
        m_card->beginTagEdit(u"2001"_s, u"BUILD"_s);
        QVERIFY(m_card->errorText().isEmpty());
        QCOMPARE(m_card->draft(), u"BUILD"_s);
        // An empty reply makes the next rename succeed.
        m_record->reply.clear();
        m_card->setDraft(u"BUILDUP"_s);
        QVERIFY(m_card->commitRename(u"2001"_s));
        QVERIFY(m_card->editingTagID().isEmpty());
        // The refused attempt is recorded too. Categories and tags go through the same rename
        // action, told apart only by id.
        QCOMPARE(m_record->calls, (QStringList{u"rename 2 STYLE"_s, u"rename 2001 BUILDUP"_s}));
    }

    // Losing focus acts like a cancel, not a commit: no rename reaches the actions.
    void focusLeavingClosesTheEditorUncommitted()
    {
        m_card->beginTagEdit(u"2000"_s, u"WARMUP"_s);
        m_card->focusLeft();
        QVERIFY(m_card->editingTagID().isEmpty());
        QVERIFY(m_record->calls.isEmpty());
    }

    // One flag, called, covers both canAdd() and whether create runs. The field is emptied only
    // after a taken add; refused or blank text stays as typed.
    void add_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("called");
        QTest::addColumn<QString>("newNameAfter");
        QTest::newRow("taken") << u"  DEEP "_s << QString() << true << QString();
        QTest::newRow("refused keeps the text")
            << u"PEAK"_s << u"A tag named “PEAK” already exists."_s << true << u"PEAK"_s;
        QTest::newRow("spaces only") << u"   "_s << QString() << false << u"   "_s;
        // Control characters alone count as blank, just like spaces.
        QTest::newRow("control characters only") << u"\t\x01"_s << QString() << false << u"\t\x01"_s;
    }
    void add()
    {
        QFETCH(QString, typed);
        QFETCH(QString, reply);
        QFETCH(bool, called);
        QFETCH(QString, newNameAfter);
        // Has to exist before commitAdd(), as a spy counts only signals sent after its creation.
        QSignalSpy focus(m_card.get(), &Card::addFocusRequested);
        m_card->setNewName(typed);
        QCOMPARE(m_card->canAdd(), called);
        m_record->reply = reply;
        m_card->commitAdd();
        // The text is passed on untrimmed: "  DEEP " reaches the action with its spaces.
        QCOMPARE(m_record->calls, called ? QStringList{u"create 2 "_s + typed} : QStringList{});
        QCOMPARE(m_card->newName(), newNameAfter);
        QCOMPARE(m_card->errorText(), reply);
        // Focus is asked for after a refused add as well as a taken one, but not when nothing was
        // sent.
        QCOMPARE(focus.count(), called ? 1 : 0);
    }

    void aMoveClearsAnEarlierError()
    {
        m_record->reply = u"refused"_s;
        m_card->setNewName(u"X"_s);
        m_card->commitAdd();
        QCOMPARE(m_card->errorText(), u"refused"_s);
        m_record->reply.clear();
        // Index 3 makes this an enabled move, so it reaches the actions and is taken, which clears
        // the error.
        m_card->moveByMenu(Card::MoveToTop, 3);
        QVERIFY(m_card->errorText().isEmpty());
    }

    // The limit is 50 tags: ids 5000 to 5048 make 49 and leave room, and 5049 fills the card.
    void fullAtTheLimit()
    {
        QStringList ids;
        for (int i = 0; i < 49; ++i)
            ids.append(QString::number(5000 + i));
        m_card->setTagIDs(ids);
        QVERIFY(!m_card->full());
        m_card->setTagIDs(ids + QStringList{u"5049"_s});
        QVERIFY(m_card->full());
    }

    // Pins the shared sample data without using the card, including a last category that has no
    // tags.
    void fixtureHasTheSampleLibrary()
    {
        const auto categories = TagManagerPreviewFixture::categories();
        QCOMPARE(categories.size(), 4);
        QCOMPARE(categories.at(2).tags.constFirst().id, u"4000"_s);
        QCOMPARE(categories.at(0).tags.size(), 7);
        QVERIFY(categories.at(3).tags.isEmpty());
        QCOMPARE(TagManagerPreviewFixture::usage().value(u"1000"_s), 1284);
    }
};

// Runs with a QCoreApplication only, so the controller is tested without any window or display.
QTEST_GUILESS_MAIN(TestTagManagerCardController)

#include "tst_tagmanagercardcontroller.moc"
