#include "QmlInstances.h"

#include <QJSEngine>

QObject *QmlInstances::handOut(QObject *object, const char *typeName, QJSEngine *engine)
{
    if (!object) {
        engine->throwError(QStringLiteral("%1 has not been made yet").arg(QLatin1String(typeName)));
        return nullptr;
    }
    // The engine must not delete what the application owns.
    QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
    return object;
}
