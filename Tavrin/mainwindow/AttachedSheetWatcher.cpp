#include "AttachedSheetWatcher.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>

AttachedSheetWatcher::AttachedSheetWatcher(QQuickWindow *window, std::function<void(bool)> changed, QObject *parent)
    : QObject(parent), m_window(window), m_changed(std::move(changed))
{
    if (!window)
        return;
    // The overlay is made when the first popup needs it.
    connect(window->contentItem(), &QQuickItem::childrenChanged, this, &AttachedSheetWatcher::findOverlay);
    findOverlay();
}

void AttachedSheetWatcher::findOverlay()
{
    if (m_overlay || !m_window)
        return;
    for (QQuickItem *child : m_window->contentItem()->childItems()) {
        if (child->inherits("QQuickOverlay")) {
            m_overlay = child;
            // A popup's item is in the overlay while the popup shows; its
            // state settles after the item moved, so it is read a turn later.
            connect(child, &QQuickItem::childrenChanged, this, &AttachedSheetWatcher::scheduleUpdate);
            scheduleUpdate();
            return;
        }
    }
}

void AttachedSheetWatcher::scheduleUpdate()
{
    if (m_updateScheduled)
        return;
    m_updateScheduled = true;
    QMetaObject::invokeMethod(this, &AttachedSheetWatcher::update, Qt::QueuedConnection);
}

void AttachedSheetWatcher::update()
{
    m_updateScheduled = false;
    bool attached = false;
    // Only when something shows in the overlay is a popup looked for.
    if (m_overlay && m_window && !m_overlay->childItems().isEmpty()) {
        const QList<QObject *> objects = m_window->findChildren<QObject *>();
        attached = std::any_of(objects.cbegin(), objects.cend(), [](const QObject *o) {
            return o->inherits("QQuickPopup") && o->property("modal").toBool() && o->property("visible").toBool();
        });
    }
    if (attached == m_attached)
        return;
    m_attached = attached;
    if (m_changed)
        m_changed(attached);
}
