#include "MetadataFetcher.h"

#include "AppSettings.h"
#include "AppVersion.h"

namespace MetadataFetcher {

QString userAgent(const QString &version, const QString &host)
{
    return QStringLiteral("Tavrin/") + (version.isEmpty() ? QStringLiteral("1") : version)
           + QStringLiteral(" (+https://") + host + QStringLiteral("; ") + contactAddress + QLatin1Char(')');
}

const QString &userAgent()
{
    // The short version only: "1.4.2 (87)" names its build after a blank.
    static const QString text = userAgent(appVersionString().section(QLatin1Char(' '), 0, 0), apiHost());
    return text;
}

} // namespace MetadataFetcher
