#include "EnumJson.h"

#include <QLocale>

namespace EnumJson {

QString invalidKeyCountMessage()
{
    return QStringLiteral("Invalid number of keys found, expected one.");
}

QJsonObject encodeCase(QStringView caseName, const QJsonObject &payload)
{
    QJsonObject object;
    object.insert(caseName, payload);
    return object;
}

QJsonObject encodeUnlabelled(QStringView caseName, const QJsonValue &value)
{
    QJsonObject payload;
    payload.insert(unlabelledKey, value);
    return encodeCase(caseName, payload);
}

Decoded<CaseMember> decodeCase(const QJsonValue &json, std::span<const QStringView> caseNames)
{
    if (!json.isObject())
        return std::unexpected(typeMismatch(u"Dictionary<String, Any>", json));
    const QJsonObject object = json.toObject();

    std::optional<std::size_t> found;
    QJsonValue value;
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        const QString key = it.key();
        for (std::size_t i = 0; i < caseNames.size(); ++i) {
            if (caseNames[i] != key)
                continue;
            if (found)
                return std::unexpected(DecodeError{QString(), invalidKeyCountMessage()});
            found = i;
            value = it.value();
            break;
        }
    }
    if (!found)
        return std::unexpected(DecodeError{QString(), invalidKeyCountMessage()});

    const QString name = caseNames[*found].toString();
    if (!value.isObject())
        return std::unexpected(typeMismatch(u"Dictionary<String, Any>", value).within(name));
    return CaseMember{*found, value.toObject()};
}

Decoded<QString> readString(const QJsonObject &object, QStringView key)
{
    const auto it = object.constFind(key);
    if (it == object.constEnd())
        return std::unexpected(keyNotFound(key));
    const QJsonValue value = it.value();
    if (!value.isString())
        return std::unexpected(typeMismatch(u"String", value).within(key.toString()));
    return value.toString();
}

std::optional<qint64> wholeNumber(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    // Qt keeps JSON integers exactly; toInteger() refuses fractions and
    // values out of the 64-bit range, so two different defaults tell them apart.
    const qint64 a = value.toInteger(0);
    const qint64 b = value.toInteger(1);
    if (a != b)
        return std::nullopt;
    return a;
}

Decoded<qint64> readInteger(const QJsonObject &object, QStringView key)
{
    const auto it = object.constFind(key);
    if (it == object.constEnd())
        return std::unexpected(keyNotFound(key));
    const QJsonValue value = it.value();
    if (!value.isDouble())
        return std::unexpected(typeMismatch(u"Int", value).within(key.toString()));
    if (const auto number = wholeNumber(value))
        return *number;
    return std::unexpected(
        DecodeError{key.toString(), QStringLiteral("Parsed JSON number <%1> does not fit in Int.")
                                        .arg(QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest))});
}

Decoded<std::optional<QString>> readOptionalString(const QJsonObject &object, QStringView key)
{
    const auto it = object.constFind(key);
    if (it == object.constEnd() || it.value().isNull())
        return std::optional<QString>();
    const QJsonValue value = it.value();
    if (!value.isString())
        return std::unexpected(typeMismatch(u"String", value).within(key.toString()));
    return std::optional<QString>(value.toString());
}

QString describe(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return QStringLiteral("a boolean");
    case QJsonValue::Double:
        return QStringLiteral("a number");
    case QJsonValue::String:
        return QStringLiteral("a string");
    case QJsonValue::Array:
        return QStringLiteral("an array");
    case QJsonValue::Object:
        return QStringLiteral("a dictionary");
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("nothing");
}

DecodeError keyNotFound(QStringView key)
{
    return {key.toString(), QStringLiteral("No value associated with key \"%1\".").arg(key)};
}

DecodeError typeMismatch(QStringView expected, const QJsonValue &found)
{
    return {QString(), QStringLiteral("Expected to decode %1 but found %2 instead.").arg(expected, describe(found))};
}

DecodeError invalidValue(QStringView typeName, const QString &text)
{
    return {QString(), QStringLiteral("Cannot initialize %1 from invalid String value %2").arg(typeName, text)};
}

} // namespace EnumJson
