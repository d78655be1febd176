/*
 * Mirrors the application state as one flag: inactive, hidden and suspended all count as not
 * active, and the flag keeps its initial true when no QGuiApplication exists at construction.
 */
#include "ScenePhaseObject.h"

#include <QGuiApplication>

ScenePhaseObject::ScenePhaseObject(QObject *parent) : QObject(parent)
{
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        m_active = QGuiApplication::applicationState() == Qt::ApplicationActive;
        connect(app, &QGuiApplication::applicationStateChanged, this,
                [this](Qt::ApplicationState state) { setActive(state == Qt::ApplicationActive); });
    }
}

void ScenePhaseObject::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    emit activeChanged();
}
