#pragma once

#include <QString>

// Short codes for the warnings and skip reasons of an apply, as the last-apply
// record counts them. Pure, any thread.
namespace ApplyWarningCodes {

// The code of one warning sentence ("trash_failed", "tags_write_failed", ...,
// "other"); compared on the lower-cased sentence.
[[nodiscard]] QString warningKind(const QString &message);

// True for the codes of warnings about writing tags into audio files.
[[nodiscard]] bool isFileTagWarningKind(const QString &kind);

// The label of a skip-reason code ("conflict (changed in rekordbox)", ...,
// "other"), by exact comparison.
[[nodiscard]] QString skipReasonLabel(const QString &code);

} // namespace ApplyWarningCodes
