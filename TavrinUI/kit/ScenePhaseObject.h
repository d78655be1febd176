#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// Whether the application is the active one: decorative motion that pauses
// while the window is in the background reads ScenePhase.active.
class ScenePhaseObject : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(ScenePhase)
    QML_SINGLETON
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
public:
    explicit ScenePhaseObject(QObject *parent = nullptr);
    bool active() const { return m_active; }
    // Tests stand in for the window system here.
    void setActive(bool active);

signals:
    void activeChanged();

private:
    bool m_active = true;
};
