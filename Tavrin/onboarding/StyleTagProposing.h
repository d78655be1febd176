#pragma once

#include "onboarding/HeuristicStyleTagProposer.h"
#include "onboarding/StyleTagProposal.h"

#include <QFuture>
#include <QList>

// A proposer of STYLE tags that works off the caller's thread.
class StyleTagProposing
{
public:
    virtual ~StyleTagProposing() = default;
    [[nodiscard]] virtual QFuture<StyleTagProposal> proposeStyles(const QList<GenreCount> &histogram) const = 0;
};

// The heuristic proposer on Qt's thread pool; the core stays synchronous.
class AsyncStyleTagProposer : public StyleTagProposing
{
public:
    explicit AsyncStyleTagProposer(HeuristicStyleTagProposer proposer = {}) : m_proposer(proposer) {}
    [[nodiscard]] QFuture<StyleTagProposal> proposeStyles(const QList<GenreCount> &histogram) const override;

private:
    HeuristicStyleTagProposer m_proposer;
};
