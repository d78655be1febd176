#pragma once

#include "FeedbackKind.h"
#include "FeedbackPayload.h"

#include <QString>
#include <optional>

// The first problem of a draft, with the sentence the form shows.
struct FeedbackValidationError {
    enum class Kind { textTooLong, emptyText, emailTooLong, emailInvalid };
    Kind kind = Kind::emptyText;
    qsizetype count = 0; // textTooLong: characters of the trimmed text

    bool operator==(const FeedbackValidationError &) const = default;
    [[nodiscard]] QString message() const;
};

// The message as the user typed it.
struct FeedbackDraft {
    FeedbackKind kind = FeedbackKind::bug;
    QString text;
    QString email;
    bool includeDiagnostics = true;

    // Without a choice, a bug takes the diagnostics and the others do not.
    [[nodiscard]] static FeedbackDraft make(FeedbackKind kind, const QString &text = {}, const QString &email = {},
                                            std::optional<bool> includeDiagnostics = std::nullopt);

    bool operator==(const FeedbackDraft &) const = default;

    [[nodiscard]] QString trimmedText() const { return text.trimmed(); }
    [[nodiscard]] QString trimmedEmail() const { return email.trimmed(); }
    [[nodiscard]] std::optional<FeedbackValidationError> validate() const;
    // For an address already trimmed; an empty one is fine.
    [[nodiscard]] static std::optional<FeedbackValidationError> validateEmail(const QString &email);
    [[nodiscard]] static bool isPlausibleEmail(const QString &email);
    // Nothing when the draft does not validate. The diagnostics are capped, not scrubbed.
    [[nodiscard]] std::optional<FeedbackPayload> payload(const std::optional<QString> &diagnostics,
                                                         const QString &installID, const QString &app,
                                                         const QString &version, const QString &os) const;
};

// How one submission ended.
struct FeedbackSubmitResult {
    enum class Kind { sent, rejected, failed, queued };
    Kind kind = Kind::sent;
    std::optional<QString> id; // sent
    QString text;              // rejected, failed

    [[nodiscard]] static FeedbackSubmitResult sent(const std::optional<QString> &id = std::nullopt)
    {
        return {Kind::sent, id, {}};
    }
    [[nodiscard]] static FeedbackSubmitResult rejected(const QString &text)
    {
        return {Kind::rejected, std::nullopt, text};
    }
    [[nodiscard]] static FeedbackSubmitResult failed(const QString &text) { return {Kind::failed, std::nullopt, text}; }
    [[nodiscard]] static FeedbackSubmitResult queued() { return {Kind::queued, std::nullopt, {}}; }
    bool operator==(const FeedbackSubmitResult &) const = default;
};
