#pragma once

#include <QString>

// The name this computer shows to others: PRETTY_HOSTNAME of
// /etc/machine-info, else the host name; empty when neither is known.
[[nodiscard]] QString computerName(const QString &machineInfoPath = QStringLiteral("/etc/machine-info"));
