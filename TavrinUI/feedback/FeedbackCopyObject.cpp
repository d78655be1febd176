#include "FeedbackCopyObject.h"

#include "FeedbackCopy.h"
#include "FeedbackKind.h"

QString FeedbackCopyObject::title() const { return FeedbackCopy::title(); }
QString FeedbackCopyObject::intro() const { return FeedbackCopy::intro(); }
QString FeedbackCopyObject::kindLabel() const { return FeedbackCopy::kindLabel(); }
QString FeedbackCopyObject::messagePlaceholder() const { return FeedbackCopy::messagePlaceholder(); }
QString FeedbackCopyObject::emailLabel() const { return FeedbackCopy::emailLabel(); }
QString FeedbackCopyObject::emailPlaceholder() const { return FeedbackCopy::emailPlaceholder(); }
QString FeedbackCopyObject::emailHint() const { return FeedbackCopy::emailHint(); }
QString FeedbackCopyObject::attachDiagnostics() const { return FeedbackCopy::attachDiagnostics(); }
QString FeedbackCopyObject::previewDiagnostics() const { return FeedbackCopy::previewDiagnostics(); }
QString FeedbackCopyObject::collectingDiagnostics() const { return FeedbackCopy::collectingDiagnostics(); }
QString FeedbackCopyObject::send() const { return FeedbackCopy::send(); }
QString FeedbackCopyObject::sending() const { return FeedbackCopy::sending(); }
QString FeedbackCopyObject::cancel() const { return FeedbackCopy::cancel(); }
QString FeedbackCopyObject::done() const { return FeedbackCopy::done(); }
QString FeedbackCopyObject::sentTitle() const { return FeedbackCopy::sentTitle(); }
QString FeedbackCopyObject::sentMessage() const { return FeedbackCopy::sentMessage(); }
QString FeedbackCopyObject::queuedTitle() const { return FeedbackCopy::queuedTitle(); }
QString FeedbackCopyObject::queuedMessage() const { return FeedbackCopy::queuedMessage(); }

QStringList FeedbackCopyObject::kindLabels() const
{
    QStringList labels;
    for (FeedbackKind kind : FeedbackKinds::all())
        labels.append(FeedbackKinds::label(kind));
    return labels;
}
