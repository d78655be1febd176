/*
 * Keeps the form's fixed texts in one macro table, so that declarations and definitions come from
 * the same rows. The table applies whatever macro it is given to each name and text: this header
 * passes the declaring one, FeedbackCopy.cpp the defining one. characterCount() stands outside the
 * table because its text depends on a number known only at run time.
 */
#pragma once

#include "CopyTable.h"

#include <QString>

// The texts of the feedback form.
namespace FeedbackCopy {
// The feedback form's constant texts, one row each: FeedbackCopy::title() in C++,
// FeedbackCopy.title in the views.
#define TAVRIN_FEEDBACK_TEXTS(X)                                                                                       \
    X(title, "Send Feedback")                                                                                          \
    X(intro, "Found a bug, got an idea or a question? Your message goes straight to the developer of Tavrin.")         \
    X(kindLabel, "Type")                                                                                               \
    X(messagePlaceholder, "What happened, or what would you like to see?")                                             \
    X(emailLabel, "Email (optional)")                                                                                  \
    X(emailPlaceholder, "name@example.com")                                                                            \
    X(emailHint, "Only for follow-up questions. It\u2019s never shown publicly.")                                      \
    X(attachDiagnostics, "Attach Diagnostics")                                                                         \
    X(previewDiagnostics, "Preview Diagnostics")                                                                       \
    X(collectingDiagnostics, "Collecting diagnostics\u2026")                                                           \
    X(send, "Send")                                                                                                    \
    X(sending, "Sending\u2026")                                                                                        \
    X(cancel, "Cancel")                                                                                                \
    X(done, "Done")                                                                                                    \
    X(sentTitle, "Thanks. Your message arrived.")                                                                      \
    X(sentMessage, "If you left an email, you might get a follow-up question.")                                        \
    X(queuedTitle, "Saved. No connection yet.")                                                                        \
    X(queuedMessage, "Tavrin sends the message automatically as soon as Tavrin Server is reachable.")
// A new text needs just a new row above, since both expansions pick it up. Each row but the last
// must end in a backslash, or the table stops there; a // comment inside it would swallow the rows
// that follow, because lines are joined before comments are removed. The macro stays defined after
// this line, as FeedbackCopy.cpp expands it again.
TAVRIN_FEEDBACK_TEXTS(TAVRIN_COPY_DECLARE)
// "12 / 5000".
[[nodiscard]] QString characterCount(qsizetype count);
} // namespace FeedbackCopy
