#include "AppVersion.h"

#include <QSysInfo>

QString appVersionString()
{
#ifdef TAVRIN_VERSION
    QString version = QStringLiteral(TAVRIN_VERSION);
#else
    QString version;
#endif
#ifdef TAVRIN_BUILD_NUMBER
    QString build = QStringLiteral(TAVRIN_BUILD_NUMBER);
#else
    QString build;
#endif
    if (version.isEmpty())
        version = QStringLiteral("0");
    if (build.isEmpty())
        build = QStringLiteral("0");
    return version + QStringLiteral(" (") + build + QLatin1Char(')');
}

QString osVersionString()
{
    const QString pretty = QSysInfo::prettyProductName();
    return pretty.isEmpty() ? QSysInfo::kernelType() + QLatin1Char(' ') + QSysInfo::kernelVersion() : pretty;
}
