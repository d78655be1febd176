/*
 * Converts a feedback payload to JSON and back. jsonBody() writes the bytes itself, with
 * jsonString() escaping each value, while toJson() and fromJson() go through QJsonObject with the
 * same keys. In both outputs an unset email or diagnostics text is left out instead of being
 * written as null.
 */
#include "FeedbackPayload.h"

#include <QList>
#include <utility>

QByteArray FeedbackPayload::jsonString(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    QByteArray out;
    out.reserve(utf8.size() + 2);
    out += '"';
    for (const char byte : utf8) {
        // Where char is signed, UTF-8 bytes from 0x80 up are negative and would pass the test for
        // control characters below. As unsigned values they are copied unchanged.
        const auto c = static_cast<unsigned char>(byte);
        switch (c) {
        case 0x08:
            out += "\\b";
            break;
        case 0x09:
            out += "\\t";
            break;
        case 0x0A:
            out += "\\n";
            break;
        case 0x0C:
            out += "\\f";
            break;
        case 0x0D:
            out += "\\r";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        default:
            if (c < 0x20) {
                static const char hex[] = "0123456789abcdef";
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 0xf];
            } else {
                out += byte;
            }
        }
    }
    out += '"';
    return out;
}

QByteArray FeedbackPayload::jsonBody() const
{
    // Sorted: app, diagnostics, email, installID, kind, os, text, version.
    QList<std::pair<const char *, QString>> fields;
    // The body lists the fields in the order they are appended, so a new field has to be inserted
    // at its sorted place.
    fields.append({"app", app});
    if (diagnostics)
        fields.append({"diagnostics", *diagnostics});
    if (email)
        fields.append({"email", *email});
    fields.append({"installID", installID});
    fields.append({"kind", FeedbackKinds::rawValue(kind)});
    fields.append({"os", os});
    fields.append({"text", text});
    fields.append({"version", version});
    QByteArray body = "{";
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            body += ',';
        body += '"';
        // Keys are written without escaping, which holds only while they are plain literals like
        // these.
        body += fields.at(i).first;
        body += "\":";
        body += jsonString(fields.at(i).second);
    }
    body += '}';
    return body;
}

QJsonObject FeedbackPayload::toJson() const
{
    QJsonObject json{{QStringLiteral("installID"), installID},
                     {QStringLiteral("app"), app},
                     {QStringLiteral("version"), version},
                     {QStringLiteral("os"), os},
                     {QStringLiteral("kind"), FeedbackKinds::rawValue(kind)},
                     {QStringLiteral("text"), text}};
    if (email)
        json.insert(QStringLiteral("email"), *email);
    if (diagnostics)
        json.insert(QStringLiteral("diagnostics"), *diagnostics);
    return json;
}

std::optional<FeedbackPayload> FeedbackPayload::fromJson(const QJsonObject &json)
{
    // A missing key and a value that is not a string both give nothing; an empty string counts as
    // present.
    const auto required = [&](const char *key) -> std::optional<QString> {
        const QJsonValue value = json.value(QLatin1String(key));
        return value.isString() ? std::optional(value.toString()) : std::nullopt;
    };
    const auto optionalText = [&](const char *key, bool &ok) -> std::optional<QString> {
        const QJsonValue value = json.value(QLatin1String(key));
        // Missing or null means the field is unset. A value of another type clears `ok`, which is
        // never set back to true, so one bad field rejects the whole payload even if the next is
        // fine.
        if (value.isUndefined() || value.isNull())
            return std::nullopt;
        ok = ok && value.isString();
        return value.toString();
    };
    FeedbackPayload p;
    const auto installID = required("installID"), app = required("app"), version = required("version"),
               os = required("os"), kind = required("kind"), text = required("text");
    if (!installID || !app || !version || !os || !kind || !text)
        return std::nullopt;
    const auto parsedKind = FeedbackKinds::fromRawValue(*kind);
    // An unknown kind is refused, not mapped to "other".
    if (!parsedKind)
        return std::nullopt;
    bool ok = true;
    p.installID = *installID;
    p.app = *app;
    p.version = *version;
    p.os = *os;
    p.kind = *parsedKind;
    p.text = *text;
    p.email = optionalText("email", ok);
    p.diagnostics = optionalText("diagnostics", ok);
    if (!ok)
        return std::nullopt;
    return p;
}
