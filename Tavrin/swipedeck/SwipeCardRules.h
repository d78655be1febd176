#pragma once

#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The swipeable card's rules for the view: what a released drag becomes, the
// stamps' opacities, the exit's plan and the removal stamp's text.
class SwipeCardRules : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // {kind, reason}; kind -1 when the card springs back. Kinds: 0 remove,
    // 1 advance, 2 skip. `pendingReason` -1 for none.
    Q_INVOKABLE QVariantMap dragEnd(double tx, double ty, double px, double py, int pendingReason) const;
    // {keep, sortOut, later}
    Q_INVOKABLE QVariantMap stampOpacities(double w, double h) const;
    // {targetX, targetY, popRemovalStamp, fade, easeIn, delay, duration}
    Q_INVOKABLE QVariantMap exitPlan(int kind, int reason, double x, double y, bool reduceMotion) const;
    Q_INVOKABLE QString removalStampText(int reason) const;
    Q_INVOKABLE QString removalStampSymbol(int reason) const;
};
