/*
 * Keeps one card's editor, add field, error and drag mark, and turns what the user did into calls
 * on the shared actions. Renames, adds and moves put the answer into the error text, so a taken
 * change also clears an older error. The card never edits its own tag ids after a change: a new
 * list or order arrives through setTagIDs(). The setters emit only when the value differs.
 */
#include "TagManagerCardController.h"

#include "MyTagDragPayload.h"
#include "TagManagerCopy.h"
#include "mytag/TagLibraryRules.h"

TagManagerCardController::TagManagerCardController(QObject *parent) : QObject(parent) {}

// Rows count from 0 and positions from 1. Row 2 of 5 stands at position 3, so MoveUp gives 2,
// MoveDown 4, MoveToTop 1 and MoveToBottom 5. The range is not checked here; menuEnabled() tells
// whether the move makes sense.
int TagManagerCardController::menuPosition(MenuMove item, int index, int count)
{
    switch (item) {
    case MoveUp:
        return index;
    case MoveDown:
        return index + 2;
    case MoveToTop:
        return 1;
    case MoveToBottom:
        return count;
    }
    // Reached only with a value outside the enum, which the unchecked cast from int in
    // menuPositionFor() lets through.
    return 0;
}

// With a single row all four items are off, since index 0 is both first and last.
bool TagManagerCardController::menuEnabled(MenuMove item, int index, int count)
{
    switch (item) {
    case MoveUp:
    case MoveToTop:
        return index > 0;
    case MoveDown:
    case MoveToBottom:
        return index < count - 1;
    }
    return false;
}

std::optional<TagManagerCardController::DropMove> TagManagerCardController::dropMove(const QStringList &values,
                                                                                     const QString &categoryID,
                                                                                     const QString &targetTagID,
                                                                                     int targetIndex)
{
    if (values.isEmpty())
        return std::nullopt;
    const auto payload = MyTagDragPayload::parse(values.constFirst());
    // A tag never changes category by drag and drop; an empty id matches no card.
    if (!payload || payload->categoryID.isEmpty() || payload->categoryID != categoryID)
        return std::nullopt;
    if (payload->tagID == targetTagID)
        return std::nullopt;
    // The tag asks for the target row's own position, whether it comes from above or below: a drop
    // onto row 2 gives position 3.
    return DropMove{payload->tagID, targetIndex + 1};
}

int TagManagerCardController::menuPositionFor(int item, int index) const
{
    return menuPosition(MenuMove(item), index, int(m_tagIDs.size()));
}

bool TagManagerCardController::isMenuEnabled(int item, int index) const
{
    return menuEnabled(MenuMove(item), index, int(m_tagIDs.size()));
}

void TagManagerCardController::beginCategoryEdit(const QString &name)
{
    // The draft is filled before the editor opens, so a view reacting to editingChanged already
    // finds the name there.
    setErrorText({});
    setDraft(name);
    setEditing(true, {});
}

void TagManagerCardController::beginTagEdit(const QString &tagID, const QString &name)
{
    setErrorText({});
    setDraft(name);
    setEditing(false, tagID);
}

bool TagManagerCardController::commitRename(const QString &id)
{
    // Without actions the refusal stays empty, and the editor closes as if the rename had been
    // taken.
    const QString refusal = m_actions ? m_actions->rename(id, m_draft) : QString();
    if (!refusal.isEmpty()) {
        setErrorText(refusal);
        return false;
    }
    setErrorText({});
    setEditing(false, {});
    return true;
}

void TagManagerCardController::cancelEdit()
{
    setEditing(false, {});
}

void TagManagerCardController::commitAdd()
{
    if (!canAdd())
        return;
    // The name goes out as typed; canAdd() cleans it only to test that something is left.
    const QString refusal = m_actions ? m_actions->create(m_categoryID, m_newName) : QString();
    setErrorText(refusal);
    // A refused name stays in the field so the user can correct it.
    if (refusal.isEmpty())
        setNewName({});
    emit addFocusRequested();
}

void TagManagerCardController::moveByMenu(int item, int index)
{
    // The range is tested first because isMenuEnabled() alone would allow MoveUp for an index past
    // the end, and at() needs a valid one.
    if (index < 0 || index >= m_tagIDs.size() || !isMenuEnabled(item, index))
        return;
    const int position = menuPositionFor(item, index);
    setErrorText(m_actions ? m_actions->move(m_tagIDs.at(index), position) : QString());
}

bool TagManagerCardController::drop(const QStringList &values, const QString &targetTagID, int targetIndex)
{
    // Cleared before the checks, so a refused drop leaves no row marked.
    setDropTargetID({});
    const auto move = dropMove(values, m_categoryID, targetTagID, targetIndex);
    if (!move)
        return false;
    setErrorText(m_actions ? m_actions->move(move->tagID, move->position) : QString());
    return true;
}

void TagManagerCardController::dragEntered(const QString &tagID)
{
    setDropTargetID(tagID);
}

void TagManagerCardController::dragExited(const QString &tagID)
{
    // A drag that already entered the next row keeps that row marked.
    if (m_dropTargetID == tagID)
        setDropTargetID({});
}

void TagManagerCardController::showError(const QString &text)
{
    setErrorText(text);
}

void TagManagerCardController::focusLeft()
{
    // Closes like cancelEdit(), without renaming; the draft and the error text stay.
    if (m_editingCategory || !m_editingTagID.isEmpty())
        setEditing(false, {});
}

void TagManagerCardController::setActions(TagManagerActions *actions)
{
    if (m_actions == actions)
        return;
    // Held through a QPointer without ownership: it turns null when the actions object is
    // destroyed, and actionsChanged is not emitted for that.
    m_actions = actions;
    emit actionsChanged();
}

void TagManagerCardController::setCategoryID(const QString &id)
{
    if (m_categoryID == id)
        return;
    m_categoryID = id;
    emit categoryIDChanged();
}

void TagManagerCardController::setTagIDs(const QStringList &ids)
{
    if (m_tagIDs == ids)
        return;
    m_tagIDs = ids;
    emit tagIDsChanged();
}

// Follows from the tag ids and is announced by tagIDsChanged; a list already over the limit counts
// as full too.
bool TagManagerCardController::full() const
{
    return m_tagIDs.size() >= TagManagerCopy::tagLimit;
}

void TagManagerCardController::setDraft(const QString &text)
{
    if (m_draft == text)
        return;
    m_draft = text;
    emit draftChanged();
}

void TagManagerCardController::setNewName(const QString &text)
{
    if (m_newName == text)
        return;
    m_newName = text;
    emit newNameChanged();
}

bool TagManagerCardController::canAdd() const
{
    return !TagLibraryRules::normalizedName(m_newName).isEmpty();
}

// The two fields form one state: true with an empty id edits the category, false with an id edits
// that tag, false with an empty id closes. Both are set before the one signal, so no listener sees
// a half-changed pair.
void TagManagerCardController::setEditing(bool category, const QString &tagID)
{
    if (m_editingCategory == category && m_editingTagID == tagID)
        return;
    m_editingCategory = category;
    m_editingTagID = tagID;
    emit editingChanged();
}

void TagManagerCardController::setErrorText(const QString &text)
{
    if (m_errorText == text)
        return;
    m_errorText = text;
    emit errorTextChanged();
}

void TagManagerCardController::setDropTargetID(const QString &id)
{
    if (m_dropTargetID == id)
        return;
    m_dropTargetID = id;
    emit dropTargetIDChanged();
}
