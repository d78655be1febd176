/*
 * Records each text, raises an accessibility alert when assistive technology is active, and
 * signals it in either case. C++ and every QML engine get the same object from shared().
 */
#include "Announcer.h"

#include <QAccessible>
#include <QQmlEngine>

Announcer &Announcer::shared()
{
    // Never deleted, so it outlives any engine that uses it.
    static Announcer *announcer = new Announcer;
    return *announcer;
}

Announcer *Announcer::create(QQmlEngine *, QJSEngine *)
{
    Announcer *announcer = &shared();
    // Without this an engine would delete the shared object on its own destruction.
    QQmlEngine::setObjectOwnership(announcer, QQmlEngine::CppOwnership);
    return announcer;
}

void Announcer::announce(const QString &text)
{
    // Kept short: tests and the diagnostics need only the recent ones.
    if (m_history.size() >= 64)
        m_history.removeFirst();
    m_history.append(text);
    if (QAccessible::isActive()) {
        setObjectName(text);
        QAccessibleEvent event(this, QAccessible::Alert);
        QAccessible::updateAccessibility(&event);
    }
    emit announced(text);
}
