/*
 * Keeps the path segment and title of each help topic in one constant table and builds page
 * addresses from it. Lookups by topic index the table directly, and a lookup by text searches it.
 */
#include "HelpLinks.h"

#include <array>

namespace {
struct Row {
    HelpTopic topic;
    const char *raw;
    const char *title;
};
// The rows must stand in the order of the enum, because row() uses the enumerator's value as the
// index: swiping is 1 and reads rows[1]. The array size must match too, as a surplus row would
// still compile and hold null texts.
constexpr std::array<Row, 9> rows{{
    {HelpTopic::gettingStarted, "getting-started", "Getting Started"},
    {HelpTopic::swiping, "swiping", "Swiping and Shortcuts"},
    {HelpTopic::changeList, "change-list", "Change List and Apply"},
    {HelpTopic::iphoneIpad, "iphone-ipad", "iPhone and iPad"},
    {HelpTopic::remoteAccess, "remote-access", "Remote Access"},
    {HelpTopic::updates, "updates", "Updates"},
    {HelpTopic::troubleshooting, "troubleshooting", "Troubleshooting"},
    {HelpTopic::systemRequirements, "system-requirements", "System Requirements"},
    {HelpTopic::feedbackAndDiagnostics, "feedback-and-diagnostics", "Feedback and Diagnostics"},
}};

const Row &row(HelpTopic topic)
{
    return rows[size_t(topic)];
}
} // namespace

namespace HelpTopics {

const QList<HelpTopic> &allCases()
{
    // Built on the first call; the returned reference stays valid until the program ends.
    static const QList<HelpTopic> all = [] {
        QList<HelpTopic> list;
        for (const Row &r : rows)
            list << r.topic;
        return list;
    }();
    return all;
}

QString rawValue(HelpTopic topic)
{
    return QString::fromLatin1(row(topic).raw);
}

std::optional<HelpTopic> fromRawValue(const QString &raw)
{
    for (const Row &r : rows) {
        if (raw == QLatin1String(r.raw))
            return r.topic;
    }
    return std::nullopt;
}

QString title(HelpTopic topic)
{
    return QString::fromLatin1(row(topic).title);
}

} // namespace HelpTopics

namespace HelpLinks {

QUrl base()
{
    static const QUrl url(QStringLiteral("https://tavrin.com/help"));
    return url;
}

QString title()
{
    return QStringLiteral("Tavrin Help");
}

QUrl url(HelpTopic topic)
{
    QUrl url = base();
    // Appends to the path of a copy, so base() is unaffected: swiping turns /help into
    // /help/swiping.
    url.setPath(url.path() + QLatin1Char('/') + HelpTopics::rawValue(topic));
    return url;
}

} // namespace HelpLinks
