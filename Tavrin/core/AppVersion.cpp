/*
 * Builds the version texts from two compile-time macros and asks Qt for the system's name. With
 * neither macro defined the full text reads "0 (0)".
 */
#include "AppVersion.h"

#include <QSysInfo>

QString appShortVersion()
{
#ifdef TAVRIN_VERSION
    // The macro must expand to a quoted literal, which QStringLiteral requires.
    const QString version = QStringLiteral(TAVRIN_VERSION);
#else
    const QString version;
#endif
    return version.isEmpty() ? QStringLiteral("0") : version;
}

QString appBuildNumber()
{
#ifdef TAVRIN_BUILD_NUMBER
    const QString build = QStringLiteral(TAVRIN_BUILD_NUMBER);
#else
    const QString build;
#endif
    return build.isEmpty() ? QStringLiteral("0") : build;
}

QString appVersionString()
{
    return appShortVersion() + QStringLiteral(" (") + appBuildNumber() + QLatin1Char(')');
}

QString osVersionString()
{
    const QString pretty = QSysInfo::prettyProductName();
    return pretty.isEmpty() ? QSysInfo::kernelType() + QLatin1Char(' ') + QSysInfo::kernelVersion() : pretty;
}
