#pragma once

#include "CopyTable.h"
#include "GenreVariantGroup.h"
#include "HealthAction.h"
#include "HealthFinding.h"
#include "HealthHint.h"
#include "HealthLevel.h"
#include "HealthMetric.h"
#include "HealthPillar.h"
#include "HealthPillarScore.h"
#include "HealthReport.h"

#include <QString>
#include <optional>

// Every text, symbol name and number format of the library health feature.
// Symbol names are the platform symbol names; SymbolNames maps them to icons.
namespace LibraryHealthCopy {

// The health panel's constant texts, one row each: LibraryHealthCopy::title() in C++,
// LibraryHealthCopy.title in the views.
#define TAVRIN_LIBRARY_HEALTH_TEXTS(X)                                                                                 \
    X(title, "Library Health")                                                                                         \
    X(analyzing, "Analyzing library…")                                                                                 \
    X(emptyTitle, "No Tracks Yet")                                                                                     \
    X(emptyMessage, "The analysis shows up here once your rekordbox library is loaded.")                               \
    X(biggestGapsTitle, "Biggest Gaps")                                                                                \
    X(allGoodMessage, "All in good shape. Nothing to do here.")                                                        \
    X(doneTitle, "Done")                                                                                               \
    X(ofHundred, "of 100")
TAVRIN_LIBRARY_HEALTH_TEXTS(TAVRIN_COPY_DECLARE)
[[nodiscard]] QString myTagsOffNote();

[[nodiscard]] QString pillarTitle(HealthPillar pillar);
[[nodiscard]] QString pillarSymbol(HealthPillar pillar);
[[nodiscard]] QString pillarSubtitle(HealthPillar pillar);
// The organization subtitle leaves out My Tags when the report was made without them.
[[nodiscard]] QString pillarSubtitle(HealthPillar pillar, const HealthReport &report);
// "50% of score"
[[nodiscard]] QString pillarWeight(HealthPillar pillar);

[[nodiscard]] QString levelTitle(HealthLevel level);
[[nodiscard]] QString levelHint(HealthLevel level);
[[nodiscard]] QString levelHint(HealthLevel level, const HealthReport &report);

[[nodiscard]] QString metricTitle(const HealthMetric &metric);
[[nodiscard]] QString metricSymbol(const HealthMetric &metric);

[[nodiscard]] QString hintText(HealthHint hint);

// Label of the Fix button; none for a hint, which has no button.
[[nodiscard]] std::optional<QString> actionTitle(const HealthAction &action);
[[nodiscard]] QString actionSymbol(const HealthAction &action);

// "3 of 1,200 tracks · <1%"
[[nodiscard]] QString findingDetail(const HealthFinding &finding);
// What fixing the finding is worth.
[[nodiscard]] QString findingWeight(const HealthFinding &finding);
[[nodiscard]] std::optional<QString> findingExplanation(const HealthFinding &finding);

// "1000 of 1200 checks passed" (plain digits).
[[nodiscard]] QString checksPassed(const HealthPillarScore &score);

// "Techno (40) · techno (3)"
[[nodiscard]] QString variantSpellings(const GenreVariantGroup &group);

// Grouped in threes by commas whatever the user's locale: 1,234,567.
[[nodiscard]] QString count(qint64 number);
// "1 track", "0 tracks", "1,500 tracks"
[[nodiscard]] QString tracks(qint64 number);
[[nodiscard]] QString tracksAnalyzed(qint64 number);
// A share 0 to 1 as a whole percentage; above 0 and below 1% reads "<1%".
[[nodiscard]] QString percent(double share);

} // namespace LibraryHealthCopy
