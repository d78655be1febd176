#include "RemovalReason.h"

#include "EnumJson.h"

QString rawValue(RemovalReason reason)
{
    switch (reason) {
    case RemovalReason::unwanted:
        return QStringLiteral("unwanted");
    case RemovalReason::defective:
        return QStringLiteral("defective");
    case RemovalReason::duplicate:
        return QStringLiteral("duplicate");
    }
    return {};
}

std::optional<RemovalReason> removalReasonFromRawValue(QStringView text)
{
    for (const RemovalReason reason : allRemovalReasons) {
        if (text == rawValue(reason))
            return reason;
    }
    return std::nullopt;
}

QString actionLabel(RemovalReason reason)
{
    switch (reason) {
    case RemovalReason::unwanted:
        return QStringLiteral("Sort Out");
    case RemovalReason::defective:
        return QStringLiteral("Sort Out: Defective");
    case RemovalReason::duplicate:
        return QStringLiteral("Sort Out: Duplicate");
    }
    return {};
}

QString label(RemovalReason reason)
{
    switch (reason) {
    case RemovalReason::unwanted:
        return QStringLiteral("Unwanted");
    case RemovalReason::defective:
        return QStringLiteral("Defective");
    case RemovalReason::duplicate:
        return QStringLiteral("Duplicate");
    }
    return {};
}

QString symbolName(RemovalReason reason)
{
    switch (reason) {
    case RemovalReason::unwanted:
        return QStringLiteral("trash");
    case RemovalReason::defective:
        return QStringLiteral("exclamationmark.triangle");
    case RemovalReason::duplicate:
        return QStringLiteral("doc.on.doc");
    }
    return {};
}

QJsonValue toJson(RemovalReason reason)
{
    return rawValue(reason);
}

Decoded<RemovalReason> removalReasonFromJson(const QJsonValue &json)
{
    if (!json.isString())
        return std::unexpected(EnumJson::typeMismatch(u"String", json));
    if (const auto reason = removalReasonFromRawValue(json.toString()))
        return *reason;
    return std::unexpected(EnumJson::invalidValue(u"RemovalReason", json.toString()));
}
