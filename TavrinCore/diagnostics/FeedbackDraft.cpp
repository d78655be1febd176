/*
 * Checks a draft, words its first problem for the form and turns a valid draft into a payload.
 * payload() runs validate() first, and both use the trimmed text and address, so what was measured
 * is what gets sent. Lengths are counted in user-perceived characters, not in UTF-16 units.
 */
#include "FeedbackDraft.h"

#include "FeedbackDiagnostics.h"
#include "FeedbackLimits.h"
#include "Graphemes.h"

#include <algorithm>

QString FeedbackValidationError::message() const
{
    switch (kind) {
    case Kind::textTooLong:
        // `count` is the full length, so 5012 characters read as "12 characters too long (max
        // 5000)".
        return QStringLiteral("The text is %1 characters too long (max %2).")
            .arg(count - FeedbackLimits::maxTextCharacters)
            .arg(FeedbackLimits::maxTextCharacters);
    case Kind::emptyText:
        return QStringLiteral("Write a few words about what\u2019s up.");
    case Kind::emailTooLong:
        return QStringLiteral("The email address is too long.");
    case Kind::emailInvalid:
        return QStringLiteral("The email address looks incomplete.");
    }
    return {};
}

FeedbackDraft FeedbackDraft::make(FeedbackKind kind, const QString &text, const QString &email,
                                  std::optional<bool> includeDiagnostics)
{
    // An explicit choice wins, even false for a bug; only a missing one falls back to the default
    // of the kind.
    return {kind, text, email, includeDiagnostics.value_or(FeedbackKinds::includesDiagnosticsByDefault(kind))};
}

bool FeedbackDraft::isPlausibleEmail(const QString &email)
{
    if (std::any_of(email.begin(), email.end(), [](QChar c) { return c.isSpace(); }))
        return false;
    const QStringList pieces = email.split(QLatin1Char('@'));
    if (pieces.size() != 2 || pieces.at(0).isEmpty())
        return false;
    const QString &domain = pieces.at(1);
    return domain.contains(QLatin1Char('.')) && !domain.startsWith(QLatin1Char('.'))
           && !domain.endsWith(QLatin1Char('.')) && !domain.contains(QLatin1String(".."));
}

std::optional<FeedbackValidationError> FeedbackDraft::validateEmail(const QString &email)
{
    using Kind = FeedbackValidationError::Kind;
    if (email.isEmpty())
        return std::nullopt;
    if (Graphemes::count(email) > FeedbackLimits::maxEmailCharacters)
        return FeedbackValidationError{Kind::emailTooLong, 0};
    if (!isPlausibleEmail(email))
        return FeedbackValidationError{Kind::emailInvalid, 0};
    return std::nullopt;
}

std::optional<FeedbackValidationError> FeedbackDraft::validate() const
{
    using Kind = FeedbackValidationError::Kind;
    const QString body = trimmedText();
    // Text problems are reported before email problems, and only the first one found is returned.
    if (body.isEmpty())
        return FeedbackValidationError{Kind::emptyText, 0};
    if (const qsizetype n = Graphemes::count(body); n > FeedbackLimits::maxTextCharacters)
        return FeedbackValidationError{Kind::textTooLong, n};
    return validateEmail(trimmedEmail());
}

std::optional<FeedbackPayload> FeedbackDraft::payload(const std::optional<QString> &diagnostics,
                                                      const QString &installID, const QString &app,
                                                      const QString &version, const QString &os) const
{
    if (validate())
        return std::nullopt;
    FeedbackPayload p;
    p.installID = installID;
    p.app = app;
    p.version = version;
    p.os = os;
    p.kind = kind;
    p.text = trimmedText();
    if (const QString address = trimmedEmail(); !address.isEmpty())
        p.email = address;
    // Needs both the user's consent and a collected text. An empty text leaves the field unset, so
    // the JSON has no diagnostics key.
    if (includeDiagnostics && diagnostics) {
        const QString capped = FeedbackDiagnostics::capped(*diagnostics);
        if (!capped.isEmpty())
            p.diagnostics = capped;
    }
    return p;
}
