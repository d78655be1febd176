/*
 * Forwards each change to its handler and flattens the optional reply to a plain string, so a view
 * tests for a refusal with isEmpty(); an unset handler gives the same empty text as a taken
 * change.
 */
#include "TagManagerActions.h"

namespace {

QString text(const TagManagerActions::Reply &reply)
{
    return reply.value_or(QString());
}

} // namespace

QString TagManagerActions::create(const QString &categoryID, const QString &name) const
{
    return onCreate ? text(onCreate(categoryID, name)) : QString();
}

QString TagManagerActions::rename(const QString &id, const QString &name) const
{
    return onRename ? text(onRename(id, name)) : QString();
}

QString TagManagerActions::move(const QString &tagID, int position) const
{
    return onMove ? text(onMove(tagID, position)) : QString();
}

QString TagManagerActions::deleteTag(const QString &tagID) const
{
    return onDelete ? text(onDelete(tagID)) : QString();
}
