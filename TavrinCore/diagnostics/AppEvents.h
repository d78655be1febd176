#pragma once

#include "DiagnosticsLog.h"
#include "PlatformError.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

// Records a failure in category `error`; with an error the data gets "domain"
// (its class, errorDomainClass) and "code", replacing the caller's entries of
// those keys. Any thread.
void recordErrorEvent(const QString &name, const std::optional<PlatformError> &error, QVariantMap data = {},
                      DiagnosticsLog &log = DiagnosticsLog::shared());

// "cocoa", "posix", "url", "osstatus" for the platform domains, else the last
// non-empty dot-separated part (or the whole domain), at most 24 characters.
[[nodiscard]] QString errorDomainClass(const QString &domain);

// A short code for statistics: "rekordbox_running", "timeout", ..., "other".
[[nodiscard]] QString failureKind(const QString &message);

// The first four bytes of the SHA-256 of the UTF-8 text as eight lower-case hex
// digits; nothing for an absent or empty text.
[[nodiscard]] std::optional<QString> shortHash(const std::optional<QString> &text);

// The words of a reason text: pieces between ":" and U+0020, empty ones dropped.
[[nodiscard]] QStringList reasonWords(const QString &text);

// The shared log's counters when the last real apply started (main thread).
[[nodiscard]] QMap<QString, qint64> &countersAtLastApply();
