/*
 * Turns the header's text table into definitions and formats the counter against its limit.
 */
#include "FeedbackCopy.h"

#include "FeedbackLimits.h"

namespace FeedbackCopy {
TAVRIN_FEEDBACK_TEXTS(TAVRIN_COPY_DEFINE)
QString characterCount(qsizetype count)
{
    return QStringLiteral("%1 / %2").arg(count).arg(FeedbackLimits::maxTextCharacters);
}
} // namespace FeedbackCopy
