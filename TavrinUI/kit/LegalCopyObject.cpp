/*
 * Serves the legal texts and help pages to QML from two stateless singletons. The help topics
 * reach the views as plain positions in HelpTopics::allCases().
 */
#include "LegalCopyObject.h"

#include "HelpLinks.h"
#include "LegalCopy.h"

QUrl LegalCopyObject::termsURL() const
{
    return LegalCopy::termsURL();
}

QString LegalCopyObject::noticesText() const
{
    return LegalCopy::noticesText();
}

QString LegalCopyObject::document() const
{
    return LegalCopy::legalNoticesDocument();
}

QString HelpLinksObject::title() const
{
    return HelpLinks::title();
}

QUrl HelpLinksObject::base() const
{
    return HelpLinks::base();
}

QStringList HelpLinksObject::topicTitles() const
{
    // Keeps the order of allCases(), so a title's position is the index that url() expects.
    QStringList titles;
    for (HelpTopic topic : HelpTopics::allCases())
        titles << HelpTopics::title(topic);
    return titles;
}

QUrl HelpLinksObject::url(int topic) const
{
    const QList<HelpTopic> &all = HelpTopics::allCases();
    // Checked first because QList::at() requires an index within the list.
    if (topic < 0 || topic >= all.size())
        return HelpLinks::base();
    return HelpLinks::url(all.at(topic));
}
