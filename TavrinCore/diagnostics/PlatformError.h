#pragma once

#include <QFileDevice>
#include <QString>

// An error as the event log records it: a domain and a numeric code.
struct PlatformError {
    // Domains of the platform libraries. File and coding errors of Qt stand in
    // for the platform's own; errno values are POSIX errors.
    static constexpr QLatin1StringView fileDomain{"QtFileErrorDomain"};
    static constexpr QLatin1StringView posixDomain{"POSIXErrorDomain"};
    static constexpr QLatin1StringView networkDomain{"QtNetworkErrorDomain"};
    static constexpr QLatin1StringView statusDomain{"OSStatusErrorDomain"};

    QString domain;
    qint64 code = 0;

    bool operator==(const PlatformError &) const = default;

    [[nodiscard]] static PlatformError posix(int errnoValue) { return {posixDomain, errnoValue}; }
    [[nodiscard]] static PlatformError file(QFileDevice::FileError error) { return {fileDomain, qint64(error)}; }
    [[nodiscard]] static PlatformError network(int error) { return {networkDomain, error}; }
    // One of the program's own error types, e.g. own("BridgeError", 3).
    [[nodiscard]] static PlatformError own(const QString &typeName, qint64 code)
    {
        return {QStringLiteral("Tavrin.") + typeName, code};
    }
};
