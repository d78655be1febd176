/*
 * Folds the item's visibility, its window's state and the reduced-motion preference into three
 * cached flags. Changes in any of these lead to update(), which recomputes the flags from scratch
 * and emits one shared signal if a flag differs. When the item moves, watchWindow() runs first so
 * that update() reads the new window.
 */
#include "MotionGate.h"

#include "MotionPreference.h"

#include <QEvent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

MotionGate::MotionGate(QObject *attachee) : QObject(attachee), m_item(qobject_cast<QQuickItem *>(attachee))
{
    if (!m_item) {
        qWarning("Motion must be attached to an item");
        return;
    }
    connect(m_item, &QQuickItem::visibleChanged, this, &MotionGate::update);
    connect(m_item, &QQuickItem::windowChanged, this, [this](QQuickWindow *window) {
        watchWindow(window);
        update();
    });
    watchWindow(m_item->window());
    findPreference();
    // The engine is known only once the item is made.
    if (!m_preference)
        QTimer::singleShot(0, this, [this] {
            findPreference();
            update();
        });
    update();
}

void MotionGate::findPreference()
{
    // This can run twice, at construction and from the timer; returning early keeps a single
    // connection.
    if (m_preference)
        return;
    QQmlEngine *engine = qmlEngine(m_item);
    if (!engine)
        return;
    static const int typeId = qmlTypeId("TavrinUI", 1, 0, "MotionPreference");
    m_preference = engine->singletonInstance<MotionPreference *>(typeId);
    if (m_preference)
        connect(m_preference, &MotionPreference::reduceMotionChanged, this, &MotionGate::update);
}

void MotionGate::watchWindow(QQuickWindow *window)
{
    if (m_window == window)
        return;
    if (m_window) {
        // Without this, the window the item has left would keep triggering updates.
        m_window->removeEventFilter(this);
        disconnect(m_window, nullptr, this, nullptr);
    }
    m_window = window;
    if (!m_window)
        return;
    m_window->installEventFilter(this);
    connect(m_window, &QWindow::visibilityChanged, this, &MotionGate::update);
    connect(m_window, &QWindow::activeChanged, this, &MotionGate::update);
}

// The filter runs before the window handles the event, so isExposed() may still give the old
// value; the zero timer reads it afterwards.
bool MotionGate::eventFilter(QObject *watched, QEvent *event)
{
    // Exposure has no signal of its own; the event comes before the window draws.
    if (watched == m_window && event->type() == QEvent::Expose)
        QTimer::singleShot(0, this, &MotionGate::update);
    return QObject::eventFilter(watched, event);
}

void MotionGate::update()
{
    const bool windowShown = m_window && m_window->isExposed() && m_window->visibility() != QWindow::Hidden
                             && m_window->visibility() != QWindow::Minimized;
    const bool shown = m_item && m_item->isVisible() && windowShown;
    // Until a preference is found, motion counts as not reduced.
    const bool running = shown && !(m_preference && m_preference->reduceMotion());
    const bool decorative = running && m_window->isActive();
    if (shown == m_shown && running == m_running && decorative == m_decorative)
        return;
    // All three are stored before the signal, so its handlers read a matching set.
    m_shown = shown;
    m_running = running;
    m_decorative = decorative;
    emit changed();
}
