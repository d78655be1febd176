#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

// The tag manager's four ways out: every change leaves the shared views
// through one of these. Each answers nothing when the change was taken (or
// there was nothing to change) and the user's sentence when it was refused.
// The owner of the views fills the handlers; an unset handler takes nothing.
class TagManagerActions : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The owner of the tag manager makes its actions.")

public:
    using Reply = std::optional<QString>;

    explicit TagManagerActions(QObject *parent = nullptr) : QObject(parent) {}

    std::function<Reply(const QString &categoryID, const QString &name)> onCreate;
    std::function<Reply(const QString &id, const QString &name)> onRename;
    std::function<Reply(const QString &tagID, int position)> onMove;
    std::function<Reply(const QString &tagID)> onDelete;

    // For the views: the refusal, or the empty text when taken.
    Q_INVOKABLE QString create(const QString &categoryID, const QString &name) const;
    Q_INVOKABLE QString rename(const QString &id, const QString &name) const;
    // `position` counts from 1.
    Q_INVOKABLE QString move(const QString &tagID, int position) const;
    Q_INVOKABLE QString deleteTag(const QString &tagID) const;
};
