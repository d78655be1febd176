/*
 * Passes the counts and the health report from its owner's callbacks to the SessionProgress texts.
 * Each getter asks afresh and stores nothing, so views stay current only if the owner emits
 * `changed`.
 */
#include "SessionProgressModel.h"

#include "SessionProgress.h"

QString SessionProgressModel::doneText() const
{
    return SessionProgress::doneText(done());
}
QString SessionProgressModel::leftText() const
{
    return SessionProgress::leftText(left());
}
QString SessionProgressModel::accessibilityLabel() const
{
    return SessionProgress::accessibilityLabel(done(), left());
}
QString SessionProgressModel::helpText() const
{
    return SessionProgress::helpText(done(), left(), pending());
}
QString SessionProgressModel::popoverTitle() const
{
    return SessionProgress::popoverTitle(done());
}

QString SessionProgressModel::healthTitle() const
{
    // Bound by reference, so the report is not copied; without a report the title is an empty
    // string.
    const auto &report = m_deps.healthReport();
    return report ? SessionProgress::healthTitle(report->score) : QString();
}

QString SessionProgressModel::healthLevel() const
{
    const auto &report = m_deps.healthReport();
    return report ? SessionProgress::levelName(report->level) : QString();
}
