#pragma once

#include "FeedbackKind.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <optional>

// The message as it is posted to the web service and kept in the outbox.
struct FeedbackPayload {
    QString installID;
    QString app;
    QString version;
    QString os;
    FeedbackKind kind = FeedbackKind::bug;
    QString text;
    std::optional<QString> email;
    std::optional<QString> diagnostics;

    bool operator==(const FeedbackPayload &) const = default;

    // One line of JSON, keys sorted, "/" unescaped, control characters escaped
    // so that every string costs its FeedbackDiagnostics::encodedLength.
    [[nodiscard]] QByteArray jsonBody() const;
    [[nodiscard]] QJsonObject toJson() const;
    // Nothing when a required field is missing or the kind is unknown.
    [[nodiscard]] static std::optional<FeedbackPayload> fromJson(const QJsonObject &json);

    // One text as a JSON string literal, quotes included.
    [[nodiscard]] static QByteArray jsonString(const QString &text);
};
