#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QQuickItem;
class QQuickWindow;

// Tells whether a sheet, dialog or alert is open over a window: a modal popup
// shown in the window's overlay. Menus, popovers and tool tips do not count.
class AttachedSheetWatcher : public QObject
{
    Q_OBJECT

public:
    AttachedSheetWatcher(QQuickWindow *window, std::function<void(bool)> changed, QObject *parent = nullptr);

    [[nodiscard]] bool hasAttachedSheet() const { return m_attached; }

private:
    void findOverlay();
    void scheduleUpdate();
    void update();

    QPointer<QQuickWindow> m_window;
    QPointer<QQuickItem> m_overlay;
    std::function<void(bool)> m_changed;
    bool m_attached = false;
    bool m_updateScheduled = false;
};
