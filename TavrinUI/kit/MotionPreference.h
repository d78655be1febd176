#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// Whether the user asked the desktop for less motion. Read once at start from
// TAVRIN_REDUCE_MOTION ("1" or "0") or else the desktop's animation setting;
// off when neither says. Writable so tests and settings can turn it on.
class MotionPreference : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)
public:
    explicit MotionPreference(QObject *parent = nullptr);

    bool reduceMotion() const { return m_reduceMotion; }
    void setReduceMotion(bool on);

    // "false" from the desktop's enable-animations setting means reduce motion.
    static bool parseDesktopAnimationSetting(const QByteArray &output, bool fallback);

signals:
    void reduceMotionChanged();

private:
    void askDesktop();
    bool m_reduceMotion = false;
    bool m_setByUser = false;
};
