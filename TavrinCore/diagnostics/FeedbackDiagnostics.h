#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

// Scrubbing, measuring and capping of diagnostics text before it leaves the
// machine. Pure; safe from any thread.
namespace FeedbackDiagnostics {

// Applies, in order: secrets written as key and value, bearer tokens, e-mail
// addresses, personal file paths, UUIDs, long letter-and-digit tokens.
[[nodiscard]] QString scrub(const QString &text);
// The same, with the paths below `libraryRoots` (see libraryRoots()) scrubbed
// too: a library may live anywhere, and its folders carry names.
[[nodiscard]] QString scrub(const QString &text, const QStringList &libraryRoots);
// The top folders ("/srv/") of the library's absolute paths (track files,
// database) that the built-in roots do not cover already.
[[nodiscard]] QStringList libraryRoots(const QStringList &paths);
// Builds the patterns now. A holder that scrubs on a thread of its own calls it
// before it is itself complete, so the patterns outlive it at exit.
void prepare();

// Bytes the text takes as a JSON string literal, its two quotes included.
[[nodiscard]] qint64 encodedLength(QStringView text);
// Bytes one user-perceived character takes inside such a literal.
[[nodiscard]] qint64 encodedLengthOfCharacter(QStringView character);

// The text when it fits FeedbackLimits::maxDiagnosticsBytes, else
// "[truncated]\n" followed by the longest end of it that fits.
[[nodiscard]] QString capped(const QString &text);

// Home sub-folders whose names stay readable in a scrubbed path.
[[nodiscard]] const QSet<QString> &keptHomeFolders();

// One path match of the path rule, made neutral (kept for tests).
[[nodiscard]] QString scrubPath(const QString &path);
// The lower-cased short extension of a path component, or empty.
[[nodiscard]] QString fileExtension(const QString &component);

} // namespace FeedbackDiagnostics
