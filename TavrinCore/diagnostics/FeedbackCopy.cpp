#include "FeedbackCopy.h"

#include "FeedbackLimits.h"

namespace FeedbackCopy {
QString title() { return QStringLiteral("Send Feedback"); }
QString intro()
{
    return QStringLiteral("Found a bug, got an idea or a question? Your message goes straight to the developer of Tavrin.");
}
QString kindLabel() { return QStringLiteral("Type"); }
QString messagePlaceholder() { return QStringLiteral("What happened, or what would you like to see?"); }
QString emailLabel() { return QStringLiteral("Email (optional)"); }
QString emailPlaceholder() { return QStringLiteral("name@example.com"); }
QString emailHint() { return QStringLiteral("Only for follow-up questions. It\u2019s never shown publicly."); }
QString attachDiagnostics() { return QStringLiteral("Attach Diagnostics"); }
QString previewDiagnostics() { return QStringLiteral("Preview Diagnostics"); }
QString collectingDiagnostics() { return QStringLiteral("Collecting diagnostics\u2026"); }
QString send() { return QStringLiteral("Send"); }
QString sending() { return QStringLiteral("Sending\u2026"); }
QString cancel() { return QStringLiteral("Cancel"); }
QString done() { return QStringLiteral("Done"); }
QString sentTitle() { return QStringLiteral("Thanks. Your message arrived."); }
QString sentMessage() { return QStringLiteral("If you left an email, you might get a follow-up question."); }
QString queuedTitle() { return QStringLiteral("Saved. No connection yet."); }
QString queuedMessage()
{
    return QStringLiteral("Tavrin sends the message automatically as soon as Tavrin Server is reachable.");
}
QString characterCount(qsizetype count)
{
    return QStringLiteral("%1 / %2").arg(count).arg(FeedbackLimits::maxTextCharacters);
}
} // namespace FeedbackCopy
