/*
 * Reads JSON objects into records and writes records back. A JsonFieldReader holds the object and
 * the first error; each field call looks up its key, lets the type of the target choose a read()
 * overload, and stores a failure under that key. Callers read the fields in the order in which
 * failures should be reported, then call result() with the filled record. JsonFieldWriter mirrors
 * this with toValue() overloads chosen by type and put() to insert the outcome.
 */
#pragma once

#include "DecodeError.h"
#include "EnumJson.h"

#include <QByteArray>
#include <QHashFunctions>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <concepts>
#include <optional>

// Strict field-by-field reading of a JSON object into a record, as the bridge's
// reports and the look-up records need it: a required field must be present,
// not null and of its type; an optional one may be absent or null; a value of
// the wrong type fails whatever the field. Lists are read element by element and
// one bad element fails the record. The first failure wins; later reads are skipped.
class JsonFieldReader
{
public:
    explicit JsonFieldReader(QJsonObject object) : m_object(std::move(object)) {}

    // A null value counts as present, so it goes on to read() and fails there as a type mismatch.
    // On failure `out` keeps its former value, since the read() overloads assign only once they
    // have succeeded.
    template <typename T>
    void required(const QString &key, T &out)
    {
        if (m_error)
            return;
        const QJsonValue value = m_object.value(key);
        if (value.isUndefined()) {
            m_error = EnumJson::keyNotFound(key);
            return;
        }
        if (auto error = read(value, out))
            fail(key, *error);
    }

    template <typename T>
    void optional(const QString &key, std::optional<T> &out)
    {
        // Cleared before the error check, so that a skipped or failed read leaves no earlier value
        // behind.
        out.reset();
        if (m_error)
            return;
        const QJsonValue value = m_object.value(key);
        if (value.isUndefined() || value.isNull())
            return;
        // Decoded into a separate value, which needs T to be default-constructible; `out` is
        // filled only on success.
        T decoded{};
        if (auto error = read(value, decoded))
            return fail(key, *error);
        out = std::move(decoded);
    }

    // Absent or null keeps `out` as it is (the field's default).
    template <typename T>
    void withDefault(const QString &key, T &out)
    {
        if (m_error)
            return;
        const QJsonValue value = m_object.value(key);
        if (value.isUndefined() || value.isNull())
            return;
        // A value of the wrong type is still an error here; the default covers just absence and
        // null.
        if (auto error = read(value, out))
            fail(key, *error);
    }

    // Lets a caller that also checks fields by itself stop early and keep the first failure first.
    [[nodiscard]] const std::optional<DecodeError> &error() const { return m_error; }

    // Turns a finished read into the record or the first failure.
    template <typename T>
    [[nodiscard]] Decoded<T> result(T record) const
    {
        // The record is discarded on error, so a half-filled one does not reach the caller.
        if (m_error)
            return std::unexpected(*m_error);
        return record;
    }

    // --- reading single values; nullopt on success, else what was wrong ---

    static std::optional<DecodeError> read(const QJsonValue &value, bool &out)
    {
        if (!value.isBool())
            return EnumJson::typeMismatch(u"Bool", value);
        out = value.toBool();
        return std::nullopt;
    }

    // A whole number in the signed 64-bit range; 3.0 reads as 3, 3.5 fails.
    static std::optional<DecodeError> read(const QJsonValue &value, qint64 &out)
    {
        if (!value.isDouble())
            return EnumJson::typeMismatch(u"Int", value);
        const auto number = EnumJson::wholeNumber(value);
        // Fractions and numbers out of range end up here. Seventeen significant digits are enough
        // to identify any double, so the message shows the value actually held.
        if (!number)
            return DecodeError{{},
                               QStringLiteral("Parsed JSON number <%1> does not fit in Int.")
                                   .arg(QString::number(value.toDouble(), 'g', 17))};
        out = *number;
        return std::nullopt;
    }

    static std::optional<DecodeError> read(const QJsonValue &value, double &out)
    {
        // JSON has one number type, so a whole 3 is accepted and reads as 3.0.
        if (!value.isDouble())
            return EnumJson::typeMismatch(u"Double", value);
        out = value.toDouble();
        return std::nullopt;
    }

    static std::optional<DecodeError> read(const QJsonValue &value, QString &out)
    {
        if (!value.isString())
            return EnumJson::typeMismatch(u"String", value);
        out = value.toString();
        return std::nullopt;
    }

    static std::optional<DecodeError> read(const QJsonValue &value, QMap<QString, QString> &out)
    {
        if (!value.isObject())
            return EnumJson::typeMismatch(u"Dictionary<String, Any>", value);
        const QJsonObject object = value.toObject();
        // Collected apart from `out`, so a bad entry leaves the caller's map untouched; the error
        // names the entry's own key.
        QMap<QString, QString> map;
        for (auto it = object.begin(); it != object.end(); ++it) {
            QString text;
            if (auto error = read(it.value(), text))
                return error->within(it.key());
            map.insert(it.key(), text);
        }
        out = std::move(map);
        return std::nullopt;
    }

    // A record element: anything with `static Decoded<T> fromJson(const QJsonObject &)`.
    template <typename T>
    requires requires(const QJsonObject &o)
    {
        {
            T::fromJson(o)
            } -> std::same_as<Decoded<T>>;
    }
    // The constraint limits this overload to types that can decode themselves. A fromJson() taking
    // a QJsonValue qualifies as well, because a QJsonObject converts to one. Errors come back with
    // the path inside the record, and the caller adds the outer key.
    static std::optional<DecodeError> read(const QJsonValue &value, T &out)
    {
        if (!value.isObject())
            return EnumJson::typeMismatch(u"Dictionary<String, Any>", value);
        auto decoded = T::fromJson(value.toObject());
        if (!decoded)
            return decoded.error();
        out = std::move(*decoded);
        return std::nullopt;
    }

    // Elements go through the same overload set, so lists of records and lists of lists work
    // without further code.
    template <typename T>
    static std::optional<DecodeError> read(const QJsonValue &value, QList<T> &out)
    {
        if (!value.isArray())
            return EnumJson::typeMismatch(u"Array<Any>", value);
        const QJsonArray array = value.toArray();
        QList<T> list;
        list.reserve(array.size());
        for (qsizetype i = 0; i < array.size(); ++i) {
            T element{};
            // The path grows from the inside out: a mistyped third element under "tags" is first
            // wrapped in "[2]", then fail() wraps it in "tags".
            if (auto error = read(array.at(i), element))
                return error->within(QStringLiteral("[%1]").arg(i));
            list.append(std::move(element));
        }
        out = std::move(list);
        return std::nullopt;
    }

    // The bytes must hold exactly one JSON object.
    static Decoded<QJsonObject> parseObject(const QByteArray &bytes)
    {
        QJsonParseError parseError{};
        const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
        if (parseError.error != QJsonParseError::NoError)
            return std::unexpected(DecodeError{{},
                                               QStringLiteral("not valid JSON at offset %1: %2")
                                                   .arg(parseError.offset)
                                                   .arg(parseError.errorString())});
        // Valid JSON whose top level is an array is refused here; empty input has already failed
        // as a parse error.
        if (!document.isObject())
            return std::unexpected(DecodeError{{}, QStringLiteral("expected a JSON object")});
        return document.object();
    }

private:
    // Called only after the m_error checks in the field methods, so it does not overwrite an
    // earlier failure.
    void fail(const QString &key, const DecodeError &error) { m_error = error.within(key); }

    // Held by value, so the reader does not depend on the lifetime of the caller's object.
    QJsonObject m_object;
    std::optional<DecodeError> m_error;
};

// Writing records back: optional fields only when present.
struct JsonFieldWriter {
    // Pass the exact types: a plain int converts equally well to bool, qint64 and double, and the
    // call would be ambiguous.
    static QJsonValue toValue(bool value) { return value; }
    static QJsonValue toValue(qint64 value) { return value; }
    static QJsonValue toValue(double value) { return value; }
    static QJsonValue toValue(const QString &value) { return value; }

    static QJsonValue toValue(const QMap<QString, QString> &map)
    {
        QJsonObject object;
        for (auto it = map.begin(); it != map.end(); ++it)
            object.insert(it.key(), it.value());
        return object;
    }

    template <typename T>
    requires requires(const T &t)
    {
        {
            t.toJson()
            } -> std::same_as<QJsonObject>;
    }
    // Chosen for records whose toJson() returns exactly a QJsonObject.
    static QJsonValue toValue(const T &record) { return record.toJson(); }

    template <typename T>
    static QJsonValue toValue(const QList<T> &list)
    {
        // An empty list becomes an empty array, so the key is still written.
        QJsonArray array;
        for (const T &element : list)
            array.append(toValue(element));
        return array;
    }

    template <typename T>
    static void put(QJsonObject &object, const QString &key, const T &value)
    {
        object.insert(key, toValue(value));
    }

    // More specialised than the overload above, so it is preferred for optionals. An empty one
    // inserts nothing, not even null, which the reader's optional() takes as unset.
    template <typename T>
    static void put(QJsonObject &object, const QString &key, const std::optional<T> &value)
    {
        if (value)
            object.insert(key, toValue(*value));
    }
};
