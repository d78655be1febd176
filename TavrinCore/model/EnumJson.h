#pragma once

#include "DecodeError.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringView>
#include <array>
#include <cstddef>
#include <optional>
#include <span>

// JSON of enumerations.
//
// An enumeration without payload travels as the text of its case name. One
// with payloads travels as an object with exactly one member named after the
// case; its value is an object of the payload: labelled fields under their
// names, a single unlabelled field under "_0", no payload as {}.
namespace EnumJson {

// Key of a single unlabelled payload field.
inline constexpr QStringView unlabelledKey = u"_0";

// The error of an object that names no case or more than one.
[[nodiscard]] QString invalidKeyCountMessage();

// {"<caseName>": payload}
[[nodiscard]] QJsonObject encodeCase(QStringView caseName, const QJsonObject &payload = {});
// {"<caseName>": {"_0": value}}
[[nodiscard]] QJsonObject encodeUnlabelled(QStringView caseName, const QJsonValue &value);

// The member that names a case, found by decodeCase.
struct CaseMember {
    std::size_t index = 0; // position of the case in the list of case names
    QJsonObject payload;
};

// Reads an object with exactly one member named after one of caseNames (exact,
// case-sensitive); members named after no case are ignored. The member's value
// must be an object, also for cases without payload. Errors of the payload
// object are reported at the case name.
[[nodiscard]] Decoded<CaseMember> decodeCase(const QJsonValue &json, std::span<const QStringView> caseNames);

// Readers of payload fields. A missing or mistyped field is an error at its key.
[[nodiscard]] Decoded<QString> readString(const QJsonObject &object, QStringView key);
// A whole number: a JSON number without fraction that fits a 64-bit integer.
[[nodiscard]] Decoded<qint64> readInteger(const QJsonObject &object, QStringView key);
// Absent or null gives no value; any other non-string fails.
[[nodiscard]] Decoded<std::optional<QString>> readOptionalString(const QJsonObject &object, QStringView key);

// A whole number held by a JSON value, if it is one.
[[nodiscard]] std::optional<qint64> wholeNumber(const QJsonValue &value);

// How an error names the JSON type of a value ("a string", "null", ...).
[[nodiscard]] QString describe(const QJsonValue &value);

// The usual errors of a JSON reader.
[[nodiscard]] DecodeError keyNotFound(QStringView key);
[[nodiscard]] DecodeError typeMismatch(QStringView expected, const QJsonValue &found);
[[nodiscard]] DecodeError invalidValue(QStringView typeName, const QString &text);

// Enumerations without payload, given their case names in declared order
// (the enumerator's value is its position).
template <typename E, std::size_t N>
[[nodiscard]] QString caseName(E value, const std::array<QStringView, N> &names)
{
    return names[static_cast<std::size_t>(value)].toString();
}

template <typename E, std::size_t N>
[[nodiscard]] std::optional<E> caseFromName(QStringView text, const std::array<QStringView, N> &names)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (names[i] == text)
            return static_cast<E>(i);
    }
    return std::nullopt;
}

// A JSON string holding a case name; any other value or text fails.
template <typename E, std::size_t N>
[[nodiscard]] Decoded<E> decodeName(const QJsonValue &json, const std::array<QStringView, N> &names,
                                    QStringView typeName)
{
    if (!json.isString())
        return std::unexpected(typeMismatch(u"String", json));
    const QString text = json.toString();
    if (const auto value = caseFromName<E>(text, names))
        return *value;
    return std::unexpected(invalidValue(typeName, text));
}

} // namespace EnumJson
