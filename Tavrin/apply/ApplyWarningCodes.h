#pragma once

#include <QString>

// Short codes for the warnings and skip reasons of an apply, as the last-apply
// record counts them. Pure, any thread.
namespace ApplyWarningCodes {

// The code of one warning sentence ("trash_failed", "tags_write_failed", ...,
// "other"); compared on the lower-cased sentence.
[[nodiscard]] QString warningKind(const QString &message);

// The code of the warning at `index` of a run's warnings: the bridge's own code
// when its report names one we know for that very sentence (its warnings come
// first), else the code of the sentence.
[[nodiscard]] QString warningKind(const QStringList &warnings, qsizetype index, const QStringList &bridgeWarnings,
                                  const QStringList &bridgeCodes);

// True for the codes of warnings about writing tags into audio files.
[[nodiscard]] bool isFileTagWarningKind(const QString &kind);

// The label of a skip-reason code ("conflict (changed in rekordbox)", ...,
// "other"), by exact comparison.
[[nodiscard]] QString skipReasonLabel(const QString &code);

} // namespace ApplyWarningCodes
