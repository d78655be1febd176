#pragma once

#include "TagManagerActions.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <optional>

// The state and rules of one category card of the tag manager: which editor
// is open and its draft, the add field's text, the error shown at the bottom
// and the row a drag hovers. Every edit goes out through the actions; the
// card's view only draws this and forwards what the user did.
class TagManagerCardController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(TagManagerActions *actions READ actions WRITE setActions NOTIFY actionsChanged)
    Q_PROPERTY(QString categoryID READ categoryID WRITE setCategoryID NOTIFY categoryIDChanged)
    // The category's tag ids in display order.
    Q_PROPERTY(QStringList tagIDs READ tagIDs WRITE setTagIDs NOTIFY tagIDsChanged)
    Q_PROPERTY(bool full READ full NOTIFY tagIDsChanged)
    Q_PROPERTY(bool editingCategory READ editingCategory NOTIFY editingChanged)
    Q_PROPERTY(QString editingTagID READ editingTagID NOTIFY editingChanged)
    Q_PROPERTY(QString draft READ draft WRITE setDraft NOTIFY draftChanged)
    Q_PROPERTY(QString newName READ newName WRITE setNewName NOTIFY newNameChanged)
    // The add field's text cleans to a name.
    Q_PROPERTY(bool canAdd READ canAdd NOTIFY newNameChanged)
    // Empty when no error is shown.
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    Q_PROPERTY(QString dropTargetID READ dropTargetID NOTIFY dropTargetIDChanged)

public:
    enum MenuMove { MoveUp, MoveDown, MoveToTop, MoveToBottom };
    Q_ENUM(MenuMove)

    struct DropMove {
        QString tagID;
        int position = 0;
        bool operator==(const DropMove &) const = default;
    };

    explicit TagManagerCardController(QObject *parent = nullptr);

    // The 1-based position a context-menu item asks for, row `index` of `count`.
    [[nodiscard]] static int menuPosition(MenuMove item, int index, int count);
    [[nodiscard]] static bool menuEnabled(MenuMove item, int index, int count);
    // What a drop onto row `targetIndex` (tag `targetTagID`) of the card of
    // `categoryID` moves where; none when it is refused. Only the first
    // dropped value counts.
    [[nodiscard]] static std::optional<DropMove> dropMove(const QStringList &values, const QString &categoryID,
                                                          const QString &targetTagID, int targetIndex);

    Q_INVOKABLE int menuPositionFor(int item, int index) const;
    Q_INVOKABLE bool isMenuEnabled(int item, int index) const;

    // Opens the category's or a tag's editor with `text` as its draft and clears the error.
    Q_INVOKABLE void beginCategoryEdit(const QString &name);
    Q_INVOKABLE void beginTagEdit(const QString &tagID, const QString &name);
    // Renames the category or tag `id` to the draft; true when the editor
    // closed, false when the refusal keeps it open.
    Q_INVOKABLE bool commitRename(const QString &id);
    // Closes the editor without renaming; the error stays.
    Q_INVOKABLE void cancelEdit();
    // Creates a tag from the add field; nothing for a name that cleans to nothing.
    Q_INVOKABLE void commitAdd();
    Q_INVOKABLE void moveByMenu(int item, int index);
    // True when the drop was taken (whatever the move answered).
    Q_INVOKABLE bool drop(const QStringList &values, const QString &targetTagID, int targetIndex);
    Q_INVOKABLE void dragEntered(const QString &tagID);
    Q_INVOKABLE void dragExited(const QString &tagID);
    // A refusal that came from elsewhere (a deletion) shown on this card.
    Q_INVOKABLE void showError(const QString &text);
    // None of the card's text fields has the keyboard any more.
    Q_INVOKABLE void focusLeft();

    [[nodiscard]] TagManagerActions *actions() const { return m_actions; }
    void setActions(TagManagerActions *actions);
    [[nodiscard]] const QString &categoryID() const { return m_categoryID; }
    void setCategoryID(const QString &id);
    [[nodiscard]] const QStringList &tagIDs() const { return m_tagIDs; }
    void setTagIDs(const QStringList &ids);
    [[nodiscard]] bool full() const;
    [[nodiscard]] bool editingCategory() const { return m_editingCategory; }
    [[nodiscard]] const QString &editingTagID() const { return m_editingTagID; }
    [[nodiscard]] const QString &draft() const { return m_draft; }
    void setDraft(const QString &text);
    [[nodiscard]] const QString &newName() const { return m_newName; }
    void setNewName(const QString &text);
    [[nodiscard]] bool canAdd() const;
    [[nodiscard]] const QString &errorText() const { return m_errorText; }
    [[nodiscard]] const QString &dropTargetID() const { return m_dropTargetID; }

signals:
    void actionsChanged();
    void categoryIDChanged();
    void tagIDsChanged();
    void editingChanged();
    void draftChanged();
    void newNameChanged();
    void errorTextChanged();
    void dropTargetIDChanged();
    // The add field takes the keyboard (after an add, taken or refused).
    void addFocusRequested();

private:
    void setEditing(bool category, const QString &tagID);
    void setErrorText(const QString &text);
    void setDropTargetID(const QString &id);

    QPointer<TagManagerActions> m_actions;
    QString m_categoryID;
    QStringList m_tagIDs;
    bool m_editingCategory = false;
    QString m_editingTagID;
    QString m_draft;
    QString m_newName;
    QString m_errorText;
    QString m_dropTargetID;
};
