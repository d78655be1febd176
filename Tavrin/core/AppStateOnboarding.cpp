// The main model's part of the setup assistant: the style proposal it shows.
#include "AppState.h"
#include "SnapshotStore.h"

#include "onboarding/HeuristicStyleTagProposer.h"

StyleTagProposal AppState::styleTagProposal() const
{
    const std::shared_ptr<const Snapshot> snapshot = m_snapshotStore->snapshot();
    // Without a snapshot the answer is the empty proposal, and the cache stays as it was.
    if (!snapshot)
        return StyleTagProposal::empty();
    // Asking again for the same generatedAt skips the histogram; another stamp falls through and
    // replaces the cached pair.
    if (m_styleProposalCache && m_styleProposalCache->first == snapshot->generatedAt)
        return m_styleProposalCache->second;
    const HeuristicStyleTagProposer proposer{5, 8, 0.02};
    StyleTagProposal proposal = proposer.propose(HeuristicStyleTagProposer::histogram(snapshot->tracks));
    m_styleProposalCache.emplace(snapshot->generatedAt, proposal);
    return proposal;
}
