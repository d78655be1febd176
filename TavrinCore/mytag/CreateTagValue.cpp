/*
 * Packs a category id and a tag name into one JSON text and unpacks it again. Both directions
 * share the key names, so a pair that could be encoded decodes to itself. The "{}" written for
 * broken text lacks both keys, so decode gives nothing for it instead of a tag with an altered
 * name.
 */
#include "CreateTagValue.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace {

const QString kCategoryID = QStringLiteral("categoryID");
const QString kName = QStringLiteral("name");

} // namespace

QString CreateTagValue::encodedJSON() const
{
    return encodedJSON(categoryID, name);
}

QString CreateTagValue::encodedJSON(const QString &categoryID, const QString &name)
{
    // A lone surrogate has no UTF-8 form; writing it would change the text.
    if (!categoryID.isValidUtf16() || !name.isValidUtf16())
        return QStringLiteral("{}");
    // QJsonObject keeps its keys sorted and the compact writer leaves "/" alone.
    const QJsonObject object{{kCategoryID, categoryID}, {kName, name}};
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

std::optional<CreateTagValue> CreateTagValue::decode(const QString &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue categoryID = object.value(kCategoryID);
    const QJsonValue name = object.value(kName);
    // A missing key reads as undefined, which is no string, so it fails like null or a number.
    // Empty strings pass.
    if (!categoryID.isString() || !name.isString())
        return std::nullopt;
    return CreateTagValue{categoryID.toString(), name.toString()};
}
