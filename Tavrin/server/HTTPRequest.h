#pragma once

#include "RequestSigning.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <expected>
#include <optional>

// versionNotSupported: a well-formed version other than HTTP/1.0 or 1.1.
enum class HTTPParseError { malformed, headTooLarge, bodyTooLarge, versionNotSupported };

// How far a connection's buffer has been looked at, so that a head arriving
// in many small pieces is scanned once in all rather than once per piece.
struct HTTPHeadScan {
    qsizetype scanned = 0;
    bool requestLineChecked = false;
    qint64 bytesExamined = 0; // every byte any call looked at, the head's final parse included
};

struct HTTPRequestHead;

// One request of the companion API: a head parsed from the connection's bytes,
// completed with its body by the connection. A plain value, any thread.
struct HTTPRequest {
    static constexpr qsizetype maxHeadBytes = 65536;
    static constexpr qint64 maxBodyBytes = 1048576;

    QString method; // upper-cased
    QString path;   // percent-decoded; raw when it does not decode
    QueryItems query;
    QHash<QString, QString> headers; // lower-case names, trimmed values
    QByteArray body;
    bool viaRelay = false;

    // Header value whatever the letter case of `name`.
    [[nodiscard]] std::optional<QString> header(const QString &name) const;

    using Head = struct HTTPRequestHead;
    // The whole receive buffer; nothing while more bytes are needed. Stateless.
    [[nodiscard]] static std::expected<std::optional<Head>, HTTPParseError> parse(QByteArrayView buffer);
    // The same for a buffer that only grows between calls: looks only at the
    // bytes added since the last call until the head is whole. A broken
    // request line, a bare CR or LF or a control byte fail as soon as they arrive.
    [[nodiscard]] static std::expected<std::optional<Head>, HTTPParseError> parse(QByteArrayView buffer,
                                                                                  HTTPHeadScan &scan);

    // "%XX" escapes to bytes, which must be UTF-8; nothing on a broken escape.
    [[nodiscard]] static std::optional<QString> percentDecoded(QStringView text);
    // A decimal integer with an optional sign that fits in 64 bits.
    [[nodiscard]] static std::optional<qint64> decimalInteger(QStringView text);
};

// A parsed head: the request (empty body, viaRelay false), the bytes through
// the blank line and the declared body length.
struct HTTPRequestHead {
    HTTPRequest request;
    qsizetype headLength = 0;
    qint64 contentLength = 0;
};
