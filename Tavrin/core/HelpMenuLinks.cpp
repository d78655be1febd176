/*
 * Keeps each topic's title and path in one table, so that an index into topicTitles also picks the
 * matching page in url.
 */
#include "HelpMenuLinks.h"

#include <array>

namespace HelpMenuLinks {

namespace {
struct Topic {
    const char *title;
    const char *path;
};
constexpr std::array<Topic, 9> topics{{
    {"Getting Started", "getting-started"},
    {"Swiping and Shortcuts", "swiping-and-shortcuts"},
    {"Change List and Apply", "change-list-and-apply"},
    {"iPhone and iPad", "iphone-and-ipad"},
    {"Remote Access", "remote-access"},
    {"Updates", "updates"},
    {"Troubleshooting", "troubleshooting"},
    {"System Requirements", "system-requirements"},
    {"Feedback and Diagnostics", "feedback-and-diagnostics"},
}};
} // namespace

QString title()
{
    return QStringLiteral("Tavrin Help");
}

QUrl base()
{
    return QUrl(QStringLiteral("https://tavrin.com/help/"));
}

QStringList topicTitles()
{
    QStringList titles;
    for (const Topic &topic : topics)
        titles << QString::fromLatin1(topic.title);
    return titles;
}

QUrl url(int topic)
{
    // The range is checked while the index is still signed; a negative one would turn into a huge
    // size_t below.
    if (topic < 0 || topic >= int(topics.size()))
        return base();
    // Resolving keeps the help folder because the base ends in a slash: index 5 gives
    // help/updates.
    return base().resolved(QUrl(QString::fromLatin1(topics[size_t(topic)].path)));
}

} // namespace HelpMenuLinks
