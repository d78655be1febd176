#pragma once

#include <QLatin1StringView>
#include <QString>

// What every request of ours to a web service says about us.
namespace MetadataFetcher {

// The maker's contact address, given in the User-Agent beside the service's host.
inline constexpr QLatin1StringView contactAddress{"support@tavrin.app"};

// "Tavrin/<version> (+https://<api host>; <contact>)", built once.
[[nodiscard]] const QString &userAgent();
// The same shape for the given parts; userAgent() uses the running application's.
[[nodiscard]] QString userAgent(const QString &version, const QString &host);

} // namespace MetadataFetcher
