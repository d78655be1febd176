#pragma once

#include <QString>
#include <expected>

// A decoding failure that names where it happened, e.g. "tracks[1].rating".
struct DecodeError {
    QString path;    // key path from the document's root; empty for the root itself
    QString message; // what was wrong there

    [[nodiscard]] QString text() const { return path.isEmpty() ? message : path + QStringLiteral(": ") + message; }

    // Prefixes an outer key ("tracks[1]" + "rating" -> "tracks[1].rating").
    [[nodiscard]] DecodeError within(const QString &outer) const
    {
        if (path.isEmpty())
            return {outer, message};
        const bool index = path.startsWith(QLatin1Char('['));
        return {outer + (index ? QString() : QStringLiteral(".")) + path, message};
    }

    bool operator==(const DecodeError &) const = default;
};

template <typename T>
using Decoded = std::expected<T, DecodeError>;
