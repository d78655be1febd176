#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

// The help pages of the product's web site: a start page and nine topics.
enum class HelpTopic {
    gettingStarted,
    swiping,
    changeList,
    iphoneIpad,
    remoteAccess,
    updates,
    troubleshooting,
    systemRequirements,
    feedbackAndDiagnostics,
};

namespace HelpTopics {
[[nodiscard]] const QList<HelpTopic> &allCases();
[[nodiscard]] QString rawValue(HelpTopic topic);                         // the page's path segment
[[nodiscard]] std::optional<HelpTopic> fromRawValue(const QString &raw); // exact match only
[[nodiscard]] QString title(HelpTopic topic);
} // namespace HelpTopics

namespace HelpLinks {
[[nodiscard]] QUrl base();     // https://tavrin.com/help
[[nodiscard]] QString title(); // "Tavrin Help"
// The base with the topic's segment as one more path component, no trailing slash.
[[nodiscard]] QUrl url(HelpTopic topic);
} // namespace HelpLinks
