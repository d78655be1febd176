#pragma once

#include <QHashFunctions>
#include <QString>
#include <optional>

// The value of a createTag entry: the category that receives the new tag and
// its name, kept in the entry as compact JSON text.
struct CreateTagValue {
    QString categoryID;
    QString name;

    // {"categoryID":"…","name":"…"}: keys sorted, no whitespace, "/" not
    // escaped, non-ASCII as UTF-8. "{}" when the texts cannot be encoded.
    [[nodiscard]] QString encodedJSON() const;
    [[nodiscard]] static QString encodedJSON(const QString &categoryID, const QString &name);

    // Both members required and strings; anything else gives nothing.
    [[nodiscard]] static std::optional<CreateTagValue> decode(const QString &text);

    bool operator==(const CreateTagValue &) const = default;
};

[[nodiscard]] inline size_t qHash(const CreateTagValue &value, size_t seed = 0) noexcept
{
    return qHashMulti(seed, value.categoryID, value.name);
}
