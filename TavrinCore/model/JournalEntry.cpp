#include "JournalEntry.h"

#include "JournalOrigin.h"

#include <QHashFunctions>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QTimeZone>

namespace {

const QString kRequiredKeys[] = {
    QStringLiteral("id"),    QStringLiteral("ts"),   QStringLiteral("trackID"),
    QStringLiteral("op"),    QStringLiteral("value"), QStringLiteral("prev"),
    QStringLiteral("trackTitle"), QStringLiteral("trackArtist"),
};

Decoded<QString> requiredString(const QJsonObject &object, const QString &key)
{
    const auto it = object.constFind(key);
    if (it == object.constEnd() || it->isNull() || it->isUndefined())
        return std::unexpected(DecodeError{key, QStringLiteral("required key is missing")});
    if (!it->isString())
        return std::unexpected(DecodeError{key, QStringLiteral("expected a string")});
    return it->toString();
}

// Missing or null gives no value; any other non-string fails.
Decoded<std::optional<QString>> optionalString(const QJsonObject &object, const QString &key)
{
    const auto it = object.constFind(key);
    if (it == object.constEnd() || it->isNull() || it->isUndefined())
        return std::optional<QString>();
    if (!it->isString())
        return std::unexpected(DecodeError{key, QStringLiteral("expected a string")});
    return std::optional<QString>(it->toString());
}

bool isHexDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
}

size_t hashOptional(const std::optional<QString> &value, size_t seed)
{
    return value ? qHashMulti(seed, true, *value) : qHash(false, seed);
}

} // namespace

bool JournalEntry::isFromMac() const
{
    return !origin || *origin == JournalOrigin::mac();
}

QJsonObject JournalEntry::toJson() const
{
    QJsonObject object{
        {QStringLiteral("id"), idText()},
        {QStringLiteral("ts"), ts},
        {QStringLiteral("trackID"), trackID},
        {QStringLiteral("op"), rawValue(op)},
        {QStringLiteral("value"), value},
        {QStringLiteral("prev"), prev},
        {QStringLiteral("trackTitle"), trackTitle},
        {QStringLiteral("trackArtist"), trackArtist},
    };
    if (tagID)
        object.insert(QStringLiteral("tagID"), *tagID);
    if (origin)
        object.insert(QStringLiteral("origin"), *origin);
    if (clientOpID)
        object.insert(QStringLiteral("clientOpID"), *clientOpID);
    return object;
}

Decoded<JournalEntry> JournalEntry::fromJson(const QJsonValue &json)
{
    if (!json.isObject())
        return std::unexpected(DecodeError{{}, QStringLiteral("expected an object")});
    const QJsonObject object = json.toObject();

    // Fails at the first bad field in field order.
    QString texts[std::size(kRequiredKeys)];
    for (std::size_t i = 0; i < std::size(kRequiredKeys); ++i) {
        auto text = requiredString(object, kRequiredKeys[i]);
        if (!text)
            return std::unexpected(text.error());
        texts[i] = std::move(*text);
        if (i == 0 && !uuidFromText(texts[0]))
            return std::unexpected(DecodeError{kRequiredKeys[0], QStringLiteral("not a UUID")});
        if (i == 3 && !journalOpFromRawValue(texts[3]))
            return std::unexpected(DecodeError{kRequiredKeys[3], QStringLiteral("unknown operation")});
    }

    JournalEntry entry;
    entry.id = *uuidFromText(texts[0]);
    entry.ts = std::move(texts[1]);
    entry.trackID = std::move(texts[2]);
    entry.op = *journalOpFromRawValue(texts[3]);
    entry.value = std::move(texts[4]);
    entry.prev = std::move(texts[5]);
    entry.trackTitle = std::move(texts[6]);
    entry.trackArtist = std::move(texts[7]);

    for (auto [key, field] : {std::pair{QStringLiteral("tagID"), &entry.tagID},
                              std::pair{QStringLiteral("origin"), &entry.origin},
                              std::pair{QStringLiteral("clientOpID"), &entry.clientOpID}}) {
        auto text = optionalString(object, key);
        if (!text)
            return std::unexpected(text.error());
        *field = std::move(*text);
    }
    return entry;
}

Decoded<JournalEntry> JournalEntry::fromJsonText(QByteArrayView text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError)
        return std::unexpected(DecodeError{{}, QStringLiteral("invalid JSON: ") + error.errorString()});
    if (!document.isObject())
        return std::unexpected(DecodeError{{}, QStringLiteral("expected an object")});
    return fromJson(document.object());
}

QString JournalEntry::timestamp(const QDateTime &moment)
{
    return moment.toTimeZone(QTimeZone::utc()).toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
}

QString JournalEntry::uuidText(const QUuid &uuid)
{
    return uuid.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QUuid> JournalEntry::uuidFromText(QStringView text)
{
    if (text.size() != 36)
        return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? text[i] != u'-' : !isHexDigit(text[i]))
            return std::nullopt;
    }
    return QUuid::fromString(text);
}

size_t qHash(const JournalEntry &entry, size_t seed) noexcept
{
    seed = qHashMulti(seed, entry.id, entry.ts, entry.trackID, static_cast<int>(entry.op), entry.value,
                      entry.prev, entry.trackTitle, entry.trackArtist);
    seed = hashOptional(entry.tagID, seed);
    seed = hashOptional(entry.origin, seed);
    return hashOptional(entry.clientOpID, seed);
}
