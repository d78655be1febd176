#pragma once

#include <QStringList>
#include <QUrl>

// The help pages the Help menu opens: one base address and nine topics, in menu order.
namespace HelpMenuLinks {

[[nodiscard]] QString title();  // "Tavrin Help"
[[nodiscard]] QUrl base();
[[nodiscard]] QStringList topicTitles();
// The topic's page: the base with the topic's path appended; the base for an unknown index.
[[nodiscard]] QUrl url(int topic);

} // namespace HelpMenuLinks
