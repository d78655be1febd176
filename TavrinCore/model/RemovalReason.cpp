/*
 * Maps a removal reason to its raw name, view texts and symbol through one table indexed by the
 * enum's value. Reading goes the other way, comparing the text with the raw name of each listed
 * reason, and the JSON forms build on those two directions.
 */
#include "RemovalReason.h"

#include "EnumJson.h"

namespace {

struct ReasonTexts {
    const char16_t *raw;
    const char16_t *label;
    const char16_t *actionLabel;
    const char16_t *symbol;
};

// Every word of a reason stands here once; the views and the Change List read it.
constexpr std::array<ReasonTexts, 3> reasonTexts{{
    {u"unwanted", u"Unwanted", u"Sort Out", u"trash"},
    {u"defective", u"Defective", u"Sort Out: Defective", u"exclamationmark.triangle"},
    {u"duplicate", u"Duplicate", u"Sort Out: Duplicate", u"doc.on.doc"},
}};

const ReasonTexts &texts(RemovalReason reason)
{
    // The index is not range-checked, so the rows must keep the enum's order: duplicate has the
    // value 2 and reads the third row.
    return reasonTexts[static_cast<size_t>(reason)];
}

} // namespace

QString rawValue(RemovalReason reason)
{
    return QString::fromUtf16(texts(reason).raw);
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
    return QString::fromUtf16(texts(reason).actionLabel);
}

QString label(RemovalReason reason)
{
    return QString::fromUtf16(texts(reason).label);
}

QString symbolName(RemovalReason reason)
{
    return QString::fromUtf16(texts(reason).symbol);
}

QJsonValue toJson(RemovalReason reason)
{
    return rawValue(reason);
}

Decoded<RemovalReason> removalReasonFromJson(const QJsonValue &json)
{
    // Two failures are told apart: the number 3 is a type mismatch, while the string "broken" is
    // an invalid value.
    if (!json.isString())
        return std::unexpected(EnumJson::typeMismatch(u"String", json));
    if (const auto reason = removalReasonFromRawValue(json.toString()))
        return *reason;
    return std::unexpected(EnumJson::invalidValue(u"RemovalReason", json.toString()));
}
