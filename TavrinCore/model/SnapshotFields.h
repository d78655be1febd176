#pragma once

#include "DecodeError.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1StringView>
#include <QList>
#include <QString>
#include <optional>

// Reads the fields of one JSON object into a record, keeping the first
// failure (later reads are then skipped). Shared by the working-copy records.
class SnapshotFields
{
public:
    explicit SnapshotFields(const QJsonObject &object) : m_object(object) {}

    // The object of a value, or the failure for a value that is none.
    [[nodiscard]] static Decoded<QJsonObject> objectOf(const QJsonValue &value);

    // Key must be present and not null.
    void required(QLatin1StringView key, QString &out) { readValue(key, out, true); }
    void required(QLatin1StringView key, int &out) { readValue(key, out, true); }
    void required(QLatin1StringView key, qint64 &out) { readValue(key, out, true); }
    void required(QLatin1StringView key, QList<QString> &out) { readValue(key, out, true); }
    // Absent or null keeps what out holds.
    template <typename T>
    void orDefault(QLatin1StringView key, T &out)
    {
        readValue(key, out, false);
    }
    template <typename T>
    void optional(QLatin1StringView key, std::optional<T> &out)
    {
        if (m_error || !present(key))
            return;
        T value{};
        if (readValue(key, value, true))
            out = std::move(value);
    }

    // Lists of records decoded with T::fromJson; an element failure fails all.
    template <typename T>
    void requiredList(QLatin1StringView key, QList<T> &out)
    {
        readList(key, out, true);
    }
    template <typename T>
    void optionalList(QLatin1StringView key, std::optional<QList<T>> &out)
    {
        if (m_error || !present(key))
            return;
        QList<T> list;
        if (readList(key, list, true))
            out = std::move(list);
    }

    void fail(DecodeError error)
    {
        if (!m_error)
            m_error = std::move(error);
    }
    [[nodiscard]] const std::optional<DecodeError> &error() const { return m_error; }
    [[nodiscard]] bool present(QLatin1StringView key) const;
    [[nodiscard]] QJsonValue value(QLatin1StringView key) const { return m_object.value(key); }

private:
    // Converts one value; returns false (and records a failure) when it does not fit.
    bool readValue(QLatin1StringView key, QString &out, bool required);
    bool readValue(QLatin1StringView key, int &out, bool required);
    bool readValue(QLatin1StringView key, qint64 &out, bool required);
    bool readValue(QLatin1StringView key, double &out, bool required);
    bool readValue(QLatin1StringView key, bool &out, bool required);
    bool readValue(QLatin1StringView key, QList<QString> &out, bool required);
    // Present and not null; records "missing" when required and absent.
    bool fetch(QLatin1StringView key, bool required, QJsonValue &value);

    template <typename T>
    bool readList(QLatin1StringView key, QList<T> &out, bool required)
    {
        QJsonValue value;
        if (!fetch(key, required, value))
            return false;
        if (!value.isArray()) {
            fail({QString(key), QStringLiteral("expected a list")});
            return false;
        }
        const QJsonArray array = value.toArray();
        QList<T> list;
        list.reserve(array.size());
        for (qsizetype i = 0; i < array.size(); ++i) {
            auto element = T::fromJson(array.at(i));
            if (!element) {
                fail(element.error().within(QStringLiteral("[%1]").arg(i)).within(QString(key)));
                return false;
            }
            list.append(std::move(*element));
        }
        out = std::move(list);
        return true;
    }

    const QJsonObject &m_object;
    std::optional<DecodeError> m_error;
};

// Wire integers: a JSON number without a fraction that fits the type.
[[nodiscard]] std::optional<qint64> jsonInteger(const QJsonValue &value);
