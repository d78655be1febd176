#include "CardMotion.h"

#include "DeckTutorialCopy.h"
#include "RemovalReason.h"

#include <cmath>

namespace CardMotion {

StampOpacities stampOpacities(double w, double h)
{
    StampOpacities o;
    if (w > 40 && w >= -h)
        o.keep = std::min(1.0, (w - 40) / 60);
    if (w < -40 && h >= w)
        o.sortOut = std::min(1.0, (-40 - w) / 60);
    if (h < -40 && std::abs(w) < -h)
        o.later = std::min(1.0, (-40 - h) / 60);
    return o;
}

ExitPlan exitPlan(const SwipeDirection &direction, QPointF offset, bool reduceMotion)
{
    ExitPlan plan;
    bool stamped = false;
    switch (direction.kind) {
    case SwipeDirection::Kind::advance:
        plan.target = {800, offset.y()};
        break;
    case SwipeDirection::Kind::remove:
        // A button, a key or a short fling: the SORT OUT stamp is not showing yet.
        stamped = offset.x() > -40;
        plan.popRemovalStamp = stamped;
        plan.target = {-800, offset.y()};
        break;
    case SwipeDirection::Kind::skip:
        plan.target = {offset.x(), -900};
        break;
    }
    plan.delayMs = stamped ? removalStampPopMs : 0;
    if (reduceMotion) {
        plan.fade = true;
        plan.easeIn = false;
        plan.target = offset;
        plan.durationMs = 150;
    } else {
        plan.easeIn = true;
        plan.durationMs = stamped ? 280 : 150;
    }
    return plan;
}

QString removalStampText(RemovalReason reason)
{
    if (reason == RemovalReason::unwanted)
        return DeckTutorialCopy::sortOutStamp();
    return DeckTutorialCopy::sortOutStamp() + QStringLiteral(" \u00B7 ") + label(reason).toUpper();
}

QString removalStampSymbol(RemovalReason reason)
{
    return symbolName(reason);
}

} // namespace CardMotion
