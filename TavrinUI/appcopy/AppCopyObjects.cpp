/*
 * Builds the views' word lists by running one text function over allRemovalReasons, so an index
 * means the same reason in labels, actionLabels and symbols.
 */
#include "AppCopyObjects.h"

#include "model/RemovalReason.h"

namespace {

QStringList reasonTexts(QString (*text)(RemovalReason))
{
    QStringList texts;
    for (const RemovalReason reason : allRemovalReasons)
        texts.append(text(reason));
    return texts;
}

} // namespace

QStringList RemovalReasonsObject::labels() const
{
    return reasonTexts(&label);
}

QStringList RemovalReasonsObject::actionLabels() const
{
    return reasonTexts(&actionLabel);
}

QStringList RemovalReasonsObject::symbols() const
{
    return reasonTexts(&symbolName);
}
