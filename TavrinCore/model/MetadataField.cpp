/*
 * Keeps the JSON name, label and symbol name of each metadata field in one table. Lookups by field
 * index the table directly, while lookups by text scan it.
 */
#include "MetadataField.h"

#include "EnumJson.h"

namespace {

struct Row {
    MetadataField field;
    const char *raw;
    const char *label;
    const char *symbol;
};

// Rows must follow the enum's order, because row() uses the case number as index: genre is 3 and
// must be the fourth row. The texts must stay Latin-1, as they are decoded that way.
constexpr Row kRows[] = {
    {MetadataField::title, "title", "Title", "textformat"},  {MetadataField::artist, "artist", "Artist", "person"},
    {MetadataField::album, "album", "Album", "opticaldisc"}, {MetadataField::genre, "genre", "Genre", "guitars"},
    {MetadataField::artwork, "artwork", "Artwork", "photo"},
};

const Row &row(MetadataField field)
{
    return kRows[static_cast<int>(field)];
}

} // namespace

const QList<MetadataField> &allMetadataFields()
{
    // Built once on first use, so the returned reference stays valid for later callers.
    static const QList<MetadataField> all = [] {
        QList<MetadataField> list;
        for (const Row &r : kRows)
            list.append(r.field);
        return list;
    }();
    return all;
}

QString rawValue(MetadataField field)
{
    return QString::fromLatin1(row(field).raw);
}

std::optional<MetadataField> metadataFieldFromRawValue(const QString &text)
{
    for (const Row &r : kRows) {
        if (text == QLatin1String(r.raw))
            return r.field;
    }
    return std::nullopt;
}

QJsonValue toJson(MetadataField field)
{
    return rawValue(field);
}

Decoded<MetadataField> metadataFieldFromJson(const QJsonValue &value)
{
    // Separates a value that is not a string from a string that names no field; the two give
    // different errors.
    if (!value.isString())
        return std::unexpected(EnumJson::typeMismatch(u"String", value));
    if (const auto field = metadataFieldFromRawValue(value.toString()))
        return *field;
    return std::unexpected(EnumJson::invalidValue(u"MetadataField", value.toString()));
}

QString label(MetadataField field)
{
    return QString::fromLatin1(row(field).label);
}

QString symbolName(MetadataField field)
{
    return QString::fromLatin1(row(field).symbol);
}
