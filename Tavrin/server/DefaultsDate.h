#pragma once

#include "AppDefaults.h"

#include <QDateTime>
#include <optional>

// Dates in the defaults store travel as seconds since 1970 (a number, as the
// older identity's values do); a stored date value reads back too.
namespace DefaultsDate {

inline void write(AppDefaults &d, const QString &key, const QDateTime &date)
{
    d.setValue(key, double(date.toMSecsSinceEpoch()) / 1000.0);
}

inline std::optional<QDateTime> read(const AppDefaults &d, const QString &key)
{
    const QVariant v = d.object(key);
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().isValid() ? std::optional(v.toDateTime().toUTC()) : std::nullopt;
    if (!v.isValid() || v.metaType().id() == QMetaType::QStringList)
        return std::nullopt;
    bool ok = false;
    const double seconds = v.toDouble(&ok);
    if (!ok || !std::isfinite(seconds) || std::abs(seconds) > 1e12)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(qint64(seconds * 1000.0), Qt::UTC);
}

} // namespace DefaultsDate
