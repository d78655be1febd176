#include "StyleTagProposing.h"

#include <QtConcurrent/QtConcurrentRun>

QFuture<StyleTagProposal> AsyncStyleTagProposer::proposeStyles(const QList<GenreCount> &histogram) const
{
    return QtConcurrent::run([proposer = m_proposer, histogram] { return proposer.propose(histogram); });
}
