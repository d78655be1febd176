/*
 * Converts one event between its time in seconds, its JSON object and a one-line text. Times are
 * held as seconds but written as whole milliseconds, so a round trip keeps them to the nearest
 * millisecond. fromJson() stops at the first field that does not fit and names it in the error.
 * line() takes zone and pattern from a LineFormatter made beforehand, so one formatter can serve
 * many lines.
 */
#include "DiagnosticsEvent.h"

#include <QJsonValue>
#include <cmath>
#include <limits>

double DiagnosticsEvent::secondsSinceEpoch(const QDateTime &when)
{
    return static_cast<double>(when.toMSecsSinceEpoch()) / 1000.0;
}

QDateTime DiagnosticsEvent::dateTime() const
{
    // NaN and infinities give an invalid QDateTime; casting them to an integer would be undefined.
    if (!std::isfinite(time))
        return {};
    // floor, not a plain cast, so that times before 1970 also go to the earlier millisecond:
    // -0.0005 s is -0.5 ms and becomes -1, not 0.
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::floor(time * 1000.0)), QTimeZone::utc());
}

std::optional<qint64> DiagnosticsEvent::milliseconds() const
{
    const double ms = std::round(time * 1000.0); // std::round: halves away from zero
    // 2^63 as a double; anything at or beyond it does not fit.
    constexpr double limit = 9223372036854775808.0;
    // The range is checked while the value is still a double, because casting one that does not
    // fit is undefined. The lower test is strict since -2^63 itself fits.
    if (!std::isfinite(ms) || ms >= limit || ms < -limit)
        return std::nullopt;
    return static_cast<qint64>(ms);
}

QJsonObject DiagnosticsEvent::toJson() const
{
    QJsonObject json;
    json.insert(QStringLiteral("c"), rawValue(category));
    if (!data.isEmpty()) {
        QJsonObject d;
        for (auto it = data.cbegin(); it != data.cend(); ++it)
            d.insert(it.key(), it.value());
        json.insert(QStringLiteral("d"), d);
    }
    json.insert(QStringLiteral("n"), name);
    // A time with no millisecond form is written as 0 here, whereas DiagnosticsLog::encodeLine()
    // gives no line for it.
    json.insert(QStringLiteral("t"), milliseconds().value_or(0));
    return json;
}

Decoded<DiagnosticsEvent> DiagnosticsEvent::fromJson(const QJsonObject &json)
{
    DiagnosticsEvent event;

    const QJsonValue t = json.value(QLatin1String("t"));
    if (!t.isDouble())
        return std::unexpected(DecodeError{QStringLiteral("t"), QStringLiteral("expected a number")});
    event.time = t.toDouble() / 1000.0;

    const QJsonValue c = json.value(QLatin1String("c"));
    if (!c.isString())
        return std::unexpected(DecodeError{QStringLiteral("c"), QStringLiteral("expected a string")});
    const auto category = diagnosticsCategoryFromRawValue(c.toString());
    if (!category)
        return std::unexpected(
            DecodeError{QStringLiteral("c"), QStringLiteral("unknown category \"%1\"").arg(c.toString())});
    event.category = *category;

    const QJsonValue n = json.value(QLatin1String("n"));
    if (!n.isString())
        return std::unexpected(DecodeError{QStringLiteral("n"), QStringLiteral("expected a string")});
    event.name = n.toString();

    const QJsonValue d = json.value(QLatin1String("d"));
    // A missing or null "d" leaves data empty, which matches toJson() leaving the key out. A
    // single value that is not a string rejects the whole event.
    if (d.isObject()) {
        const QJsonObject object = d.toObject();
        for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
            if (!it.value().isString())
                return std::unexpected(
                    DecodeError{QStringLiteral("d.") + it.key(), QStringLiteral("expected a string")});
            event.data.insert(it.key(), it.value().toString());
        }
    } else if (!d.isUndefined() && !d.isNull()) {
        return std::unexpected(DecodeError{QStringLiteral("d"), QStringLiteral("expected an object")});
    }
    return event;
}

QString DiagnosticsEvent::LineFormatter::format(double seconds) const
{
    if (!std::isfinite(seconds))
        return {};
    const auto ms = static_cast<qint64>(std::floor(seconds * 1000.0));
    return QDateTime::fromMSecsSinceEpoch(ms, zone).toString(pattern);
}

DiagnosticsEvent::LineFormatter DiagnosticsEvent::lineFormatter()
{
    return {QTimeZone::systemTimeZone(), QStringLiteral("MM-dd HH:mm:ss")};
}

QString DiagnosticsEvent::line(const LineFormatter &formatter) const
{
    QString text = formatter.format(time) + QLatin1Char(' ') + rawValue(category) + QLatin1Char('.') + name;
    for (auto it = data.cbegin(); it != data.cend(); ++it) {
        text += QLatin1Char(' ') + it.key() + QLatin1Char('=');
        if (it.value().contains(QLatin1Char(' ')))
            text += QLatin1Char('"') + it.value() + QLatin1Char('"');
        else
            text += it.value();
    }
    return text;
}
