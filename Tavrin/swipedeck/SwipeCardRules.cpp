/*
 * Adapts SwipeRules and CardMotion to QML: plain numbers come in, are turned into directions and
 * reasons, and the results leave as maps with string keys. The view reads those keys by name, so
 * renaming one here breaks it there.
 */
#include "SwipeCardRules.h"

#include "CardMotion.h"
#include "SwipeRules.h"

namespace {

// The number is an index into allRemovalReasons; -1 and anything past the end mean no reason.
std::optional<RemovalReason> reasonOf(int value)
{
    if (value < 0 || value >= int(allRemovalReasons.size()))
        return std::nullopt;
    return allRemovalReasons[value];
}

// A remove without a usable reason becomes unwanted, and an unknown kind becomes an advance. That
// includes the -1 dragEnd() returns for a card that springs back, so -1 passed to exitPlan() would
// plan an exit.
SwipeDirection directionOf(int kind, int reason)
{
    switch (kind) {
    case int(SwipeDirection::Kind::remove):
        return SwipeDirection::remove(reasonOf(reason).value_or(RemovalReason::unwanted));
    case int(SwipeDirection::Kind::skip):
        return SwipeDirection::skip();
    default:
        return SwipeDirection::advance();
    }
}

} // namespace

QVariantMap SwipeCardRules::dragEnd(double tx, double ty, double px, double py, int pendingReason) const
{
    // An empty pending reason is passed on as such here, not replaced by unwanted.
    const auto direction = SwipeRules::dragEnd(tx, ty, px, py, reasonOf(pendingReason));
    return {{QStringLiteral("kind"), direction ? int(direction->kind) : -1},
            {QStringLiteral("reason"), direction ? int(direction->reason) : -1}};
}

QVariantMap SwipeCardRules::stampOpacities(double w, double h) const
{
    const auto o = CardMotion::stampOpacities(w, h);
    return {
        {QStringLiteral("keep"), o.keep}, {QStringLiteral("sortOut"), o.sortOut}, {QStringLiteral("later"), o.later}};
}

QVariantMap SwipeCardRules::exitPlan(int kind, int reason, double x, double y, bool reduceMotion) const
{
    const auto plan = CardMotion::exitPlan(directionOf(kind, reason), {x, y}, reduceMotion);
    return {{QStringLiteral("targetX"), plan.target.x()},
            {QStringLiteral("targetY"), plan.target.y()},
            {QStringLiteral("popRemovalStamp"), plan.popRemovalStamp},
            {QStringLiteral("fade"), plan.fade},
            {QStringLiteral("easeIn"), plan.easeIn},
            {QStringLiteral("delay"), plan.delayMs},
            {QStringLiteral("duration"), plan.durationMs}};
}

QString SwipeCardRules::removalStampText(int reason) const
{
    return CardMotion::removalStampText(reasonOf(reason).value_or(RemovalReason::unwanted));
}

QString SwipeCardRules::removalStampSymbol(int reason) const
{
    return CardMotion::removalStampSymbol(reasonOf(reason).value_or(RemovalReason::unwanted));
}
