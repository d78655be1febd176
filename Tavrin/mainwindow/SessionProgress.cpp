/*
 * Builds the session item's texts from the counts it is given and keeps no state. Tracks left go
 * through groupedCount(), while done and pending counts stay plain digits in every text.
 */
#include "SessionProgress.h"

#include "LibraryStatus.h"

namespace SessionProgress {

using LibraryStatusRules::groupedCount;

QString doneText(qint64 done)
{
    return QString::number(done) + QStringLiteral(" done");
}

QString leftText(qint64 left)
{
    return groupedCount(left) + QStringLiteral(" left");
}

QString accessibilityLabel(qint64 done, qint64 left)
{
    return QString::number(done) + QStringLiteral(" done this session, ") + groupedCount(left)
           + QStringLiteral(" tracks left");
}

QString helpText(qint64 done, qint64 left, qint64 pending)
{
    // Done and pending pick their singular separately, and only for exactly 1. Done 1, left 1200
    // and pending 0 give "1 track done this session, 1,200 left with the current filters. 0
    // changes wait in the Change List. Click for details."
    QString text = done == 1 ? QStringLiteral("1 track done this session")
                             : QString::number(done) + QStringLiteral(" tracks done this session");
    text += QStringLiteral(", ") + groupedCount(left) + QStringLiteral(" left with the current filters. ");
    text += pending == 1 ? QStringLiteral("1 change waits in the Change List")
                         : QString::number(pending) + QStringLiteral(" changes wait in the Change List");
    return text + QStringLiteral(". Click for details.");
}

QString popoverTitle(qint64 done)
{
    return done == 1 ? QStringLiteral("1 Track Done This Session")
                     : QString::number(done) + QStringLiteral(" Tracks Done This Session");
}

QString healthTitle(qint64 score)
{
    return QStringLiteral("Library Health ") + QString::number(score);
}

QString levelName(HealthLevel level)
{
    switch (level) {
    case HealthLevel::beginner:
        return QStringLiteral("Beginner");
    case HealthLevel::advanced:
        return QStringLiteral("Advanced");
    case HealthLevel::pro:
        return QStringLiteral("Pro");
    }
    // Reached only by a value outside the cases above; with no default label, the compiler can
    // warn when a level is added.
    return {};
}

} // namespace SessionProgress
