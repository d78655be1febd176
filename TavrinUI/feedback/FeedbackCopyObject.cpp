/*
 * Lists the kinds' labels by position, the same index that the form model's setKindSelection()
 * takes.
 */
#include "FeedbackCopyObject.h"

#include "FeedbackCopy.h"
#include "FeedbackKind.h"

QStringList FeedbackCopyObject::kindLabels() const
{
    QStringList labels;
    for (FeedbackKind kind : FeedbackKinds::all())
        labels.append(FeedbackKinds::label(kind));
    return labels;
}
