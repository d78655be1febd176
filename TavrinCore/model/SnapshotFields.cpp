/*
 * Turns the members of one JSON object into typed C++ values and keeps only the first failure.
 * Each readValue overload goes through fetch, which refuses once m_error is set, then checks the
 * JSON type and writes to out only when the whole value fits. A caller can therefore make its
 * reads in a row and look at error() once at the end. The object is held by reference, so it must
 * outlive the reader.
 */
#include "SnapshotFields.h"

#include <cmath>
#include <limits>
#include <QVariant>

namespace {

DecodeError typeError(QLatin1StringView key, const char *expected)
{
    return {QString(key), QLatin1String(expected)};
}

} // namespace

Decoded<QJsonObject> SnapshotFields::objectOf(const QJsonValue &value)
{
    if (!value.isObject())
        return std::unexpected(DecodeError{{}, QStringLiteral("expected an object")});
    return value.toObject();
}

bool SnapshotFields::present(QLatin1StringView key) const
{
    const auto it = m_object.constFind(key);
    return it != m_object.constEnd() && !it->isNull();
}

bool SnapshotFields::fetch(QLatin1StringView key, bool required, QJsonValue &value)
{
    if (m_error)
        return false;
    const auto it = m_object.constFind(key);
    if (it == m_object.constEnd() || it->isNull()) {
        // An optional key that is absent or null also returns false, but records nothing, so false
        // alone does not mean failure.
        if (required)
            fail({QString(key), it == m_object.constEnd() ? QStringLiteral("missing required key")
                                                          : QStringLiteral("null for a required key")});
        return false;
    }
    value = *it;
    return true;
}

bool SnapshotFields::readValue(QLatin1StringView key, QString &out, bool required)
{
    QJsonValue value;
    if (!fetch(key, required, value))
        return false;
    if (!value.isString()) {
        fail(typeError(key, "expected text"));
        return false;
    }
    out = value.toString();
    return true;
}

std::optional<qint64> jsonInteger(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    // Integers that the parser kept exact come back unchanged here.
    const QVariant variant = value.toVariant();
    if (variant.typeId() == QMetaType::LongLong)
        return variant.toLongLong();
    const double d = value.toDouble();
    // The bounds are -2^63, which qint64 can hold, and 2^63, which is one past its maximum and so
    // excluded. Testing them before the cast matters, because converting an out-of-range double is
    // undefined. 3.0 passes as 3, while 3.5 is refused.
    if (!std::isfinite(d) || std::trunc(d) != d || d < -9.2233720368547758e18 || d >= 9.2233720368547758e18)
        return std::nullopt;
    return static_cast<qint64>(d);
}

bool SnapshotFields::readValue(QLatin1StringView key, qint64 &out, bool required)
{
    QJsonValue value;
    if (!fetch(key, required, value))
        return false;
    const auto integer = jsonInteger(value);
    if (!integer) {
        fail(typeError(key, "expected an integer"));
        return false;
    }
    out = *integer;
    return true;
}

bool SnapshotFields::readValue(QLatin1StringView key, int &out, bool required)
{
    QJsonValue value;
    if (!fetch(key, required, value))
        return false;
    const auto integer = jsonInteger(value);
    // Compared at 64 bits, so 3000000000 is refused here instead of being changed by the cast
    // below.
    if (!integer || *integer < std::numeric_limits<int>::min() || *integer > std::numeric_limits<int>::max()) {
        fail(typeError(key, "expected an integer"));
        return false;
    }
    out = static_cast<int>(*integer);
    return true;
}

bool SnapshotFields::readValue(QLatin1StringView key, double &out, bool required)
{
    QJsonValue value;
    if (!fetch(key, required, value))
        return false;
    if (!value.isDouble() || !std::isfinite(value.toDouble())) {
        fail(typeError(key, "expected a number"));
        return false;
    }
    out = value.toDouble();
    return true;
}

bool SnapshotFields::readValue(QLatin1StringView key, bool &out, bool required)
{
    QJsonValue value;
    if (!fetch(key, required, value))
        return false;
    if (!value.isBool()) {
        fail(typeError(key, "expected a Boolean"));
        return false;
    }
    out = value.toBool();
    return true;
}

bool SnapshotFields::readValue(QLatin1StringView key, QList<QString> &out, bool required)
{
    QJsonValue value;
    if (!fetch(key, required, value))
        return false;
    if (!value.isArray()) {
        fail(typeError(key, "expected a list"));
        return false;
    }
    const QJsonArray array = value.toArray();
    // Filled on the side, so a bad element leaves out as it was.
    QList<QString> list;
    list.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i) {
        const QJsonValue element = array.at(i);
        if (!element.isString()) {
            // The index goes into the reported key: a number in third place under "tags" is
            // reported as "tags[2]".
            fail({QString(key) + QStringLiteral("[%1]").arg(i), QStringLiteral("expected text")});
            return false;
        }
        list.append(element.toString());
    }
    out = std::move(list);
    return true;
}
