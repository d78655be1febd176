/*
 * Passes the guide's title and lead from BestPracticesCopy on to the views.
 */
#include "BestPracticesCopyObject.h"

#include "onboarding/BestPracticesCopy.h"

QString BestPracticesCopyObject::title() const
{
    return BestPracticesCopy::title();
}

QString BestPracticesCopyObject::lead() const
{
    return BestPracticesCopy::lead();
}
