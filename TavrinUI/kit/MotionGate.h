#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QQuickItem;
class QQuickWindow;
class MotionPreference;

// Whether motion on an item can be seen, attached to any item as `Motion`:
//   NumberAnimation { loops: Animation.Infinite; running: root.Motion.running }
// `shown`: the item is visible on a window that is shown, not minimised and
// exposed. `running`: shown and motion is not reduced. `decorative`: running
// and the window is the active one. A looping animation, timer or shader clock
// binds to one of them, so nothing ticks (and no frame is drawn) unseen.
class MotionGate : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(bool running READ running NOTIFY changed)
    Q_PROPERTY(bool decorative READ decorative NOTIFY changed)
public:
    explicit MotionGate(QObject *attachee);

    [[nodiscard]] bool shown() const { return m_shown; }
    [[nodiscard]] bool running() const { return m_running; }
    [[nodiscard]] bool decorative() const { return m_decorative; }

signals:
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watchWindow(QQuickWindow *window);
    void findPreference();
    void update();

    QPointer<QQuickItem> m_item;
    QPointer<QQuickWindow> m_window;
    QPointer<MotionPreference> m_preference;
    bool m_shown = false;
    bool m_running = false;
    bool m_decorative = false;
};

// The attaching type: `Motion.running` etc. on any item.
class Motion : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Motion is an attached property")
    QML_ATTACHED(MotionGate)
public:
    static MotionGate *qmlAttachedProperties(QObject *object) { return new MotionGate(object); }
};
