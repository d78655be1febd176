/*
 * Converts a journal entry between its record form and JSON, and holds the text forms of its id
 * and time. Text input is parsed by fromJsonText(), which hands the object to fromJson(); that
 * reads the eight required strings first, then the three optional ones. Ids pass through
 * uuidFromText() on the way in and uuidText() on the way out, so lower-case input is written back
 * in upper case.
 */
#include "JournalEntry.h"

#include "EnumJson.h"
#include "JournalOrigin.h"
#include "RecordHash.h"

#include <QHashFunctions>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QTimeZone>

namespace {

// The order is part of the logic: fromJson() checks index 0 as the id and index 3 as the
// operation, and assigns the fields by position. Moving a key means changing those indices too.
const QString kRequiredKeys[] = {
    QStringLiteral("id"),    QStringLiteral("ts"),   QStringLiteral("trackID"),    QStringLiteral("op"),
    QStringLiteral("value"), QStringLiteral("prev"), QStringLiteral("trackTitle"), QStringLiteral("trackArtist"),
};

bool isHexDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
}

} // namespace

bool JournalEntry::isFromMac() const
{
    return !origin || *origin == JournalOrigin::mac();
}

QJsonObject JournalEntry::toJson() const
{
    // The eight required keys are written even when their text is empty, since fromJson() needs
    // them; the optional ones are left out when unset.
    QJsonObject object{
        {QStringLiteral("id"), idText()},           {QStringLiteral("ts"), ts},
        {QStringLiteral("trackID"), trackID},       {QStringLiteral("op"), rawValue(op)},
        {QStringLiteral("value"), value},           {QStringLiteral("prev"), prev},
        {QStringLiteral("trackTitle"), trackTitle}, {QStringLiteral("trackArtist"), trackArtist},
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
        return std::unexpected(EnumJson::typeMismatch(u"Dictionary<String, Any>", json));
    const QJsonObject object = json.toObject();

    // Fails at the first bad field in field order.
    QString texts[std::size(kRequiredKeys)];
    for (std::size_t i = 0; i < std::size(kRequiredKeys); ++i) {
        auto text = EnumJson::readString(object, kRequiredKeys[i]);
        if (!text)
            return std::unexpected(text.error());
        texts[i] = std::move(*text);
        // The id and the operation are checked inside the loop, not after it, so that a malformed
        // id is reported before a missing "ts". These checks also guarantee that the two
        // dereferences below have a value.
        if (i == 0 && !uuidFromText(texts[0]))
            return std::unexpected(
                DecodeError{kRequiredKeys[0], QStringLiteral("Attempted to decode UUID from invalid UUID string.")});
        if (i == 3 && !journalOpFromRawValue(texts[3]))
            return std::unexpected(EnumJson::invalidValue(u"JournalOp", texts[3]).within(kRequiredKeys[3]));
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

    // Pairs each key with a pointer to its field so that one body serves all three; the order
    // again decides which error comes first.
    for (auto [key, field] :
         {std::pair{QStringLiteral("tagID"), &entry.tagID}, std::pair{QStringLiteral("origin"), &entry.origin},
          std::pair{QStringLiteral("clientOpID"), &entry.clientOpID}}) {
        auto text = EnumJson::readOptionalString(object, key);
        if (!text)
            return std::unexpected(text.error());
        *field = std::move(*text);
    }
    return entry;
}

Decoded<JournalEntry> JournalEntry::fromJsonText(QByteArrayView text)
{
    QJsonParseError error;
    // Syntax errors and a top level that is not an object are reported with an empty path, as no
    // field has been reached yet.
    const QJsonDocument document = QJsonDocument::fromJson(text.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError)
        return std::unexpected(DecodeError{{}, QStringLiteral("invalid JSON: ") + error.errorString()});
    if (!document.isObject())
        return std::unexpected(DecodeError{{}, QStringLiteral("expected an object")});
    return fromJson(document.object());
}

QString JournalEntry::timestamp(const QDateTime &moment)
{
    // The quoted 'Z' is literal text and is true only because the moment is converted to UTC
    // first: 10:15:42.900 at +01:00 becomes "09:15:42Z".
    return moment.toTimeZone(QTimeZone::utc()).toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
}

QString JournalEntry::uuidText(const QUuid &uuid)
{
    // Written in one go: the review list makes one per row.
    static constexpr char16_t digits[] = u"0123456789ABCDEF";
    // 32 digits and 4 dashes. The buffer starts uninitialised, so the writes below must fill
    // exactly 36 places.
    QString text(36, Qt::Uninitialized);
    QChar *out = text.data();
    // Writes the highest digit first and pads with zeros: put(0x2F, 4) shifts by 12, 8, 4 and 0
    // and gives "002F".
    auto put = [&out](quint64 value, int count) {
        for (int shift = (count - 1) * 4; shift >= 0; shift -= 4)
            *out++ = QChar(digits[(value >> shift) & 0xF]);
    };
    put(uuid.data1, 8);
    *out++ = u'-';
    put(uuid.data2, 4);
    *out++ = u'-';
    put(uuid.data3, 4);
    *out++ = u'-';
    // The fourth group is the first two bytes of data4 joined: 0xA1 and 0x0B become 0xA10B.
    put(quint64(uuid.data4[0]) << 8 | uuid.data4[1], 4);
    *out++ = u'-';
    // The last six bytes are gathered into one 48-bit number, which gives the final twelve digits.
    quint64 node = 0;
    for (int i = 2; i < 8; ++i)
        node = node << 8 | uuid.data4[i];
    put(node, 12);
    return text;
}

std::optional<QUuid> JournalEntry::uuidFromText(QStringView text)
{
    if (text.size() != 36)
        return std::nullopt;
    // The shape is checked here because QUuid::fromString() also takes other forms, such as text
    // in braces.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? text[i] != u'-' : !isHexDigit(text[i]))
            return std::nullopt;
    }
    return QUuid::fromString(text);
}

// Feeds in the same eleven fields that the defaulted operator== compares, so that equal entries
// hash alike.
size_t qHash(const JournalEntry &entry, size_t seed) noexcept
{
    return (RecordHash(seed) << entry.id << entry.ts << entry.trackID << entry.op << entry.value << entry.prev
                             << entry.trackTitle << entry.trackArtist << entry.tagID << entry.origin
                             << entry.clientOpID)
        .value();
}
