#include "DeckQueue.h"

#include "AppSettings.h"
#include "DoneStore.h"
#include "LibraryLookups.h"
#include "LiveFilter.h"
#include "LiveFilterRules.h"
#include "QueueBuilder.h"

#include <QDateTime>
#include <optional>

DeckQueue::DeckQueue(const DeckSources &sources, LibraryLookups &lookups, const LiveFilter &filter,
                     const AppSettings &settings, DoneStore *doneStore, QObject *parent)
    : QObject(parent), m_sources(sources), m_lookups(lookups), m_filter(filter), m_settings(settings),
      m_doneStore(doneStore)
{
}

void DeckQueue::setQueueIDs(const QStringList &ids)
{
    if (ids == m_queueIDs)
        return;
    m_queueIDs = ids;
    emit queueIDsChanged();
}

void DeckQueue::setDeckIDs(const QStringList &ids)
{
    if (ids == m_deckIDs)
        return;
    m_deckIDs = ids;
    emit deckIDsChanged();
}

void DeckQueue::setSessionCompletedIDs(const QSet<QString> &ids)
{
    if (ids == m_sessionCompletedIDs)
        return;
    m_sessionCompletedIDs = ids;
    emit sessionCompletedIDsChanged();
    if (m_doneStore) {
        const DoneState before = m_doneStore->state();
        m_doneStore->state().setFinished(ids, QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
        if (!(m_doneStore->state() == before))
            m_doneStore->scheduleSave();
    }
    ++m_doneRevision;
    emit doneRevisionChanged();
}

void DeckQueue::setSwipeEvents(const QList<SwipeEvent> &events)
{
    if (events == m_swipeEvents)
        return;
    m_swipeEvents = events;
    emit swipeEventsChanged();
}

void DeckQueue::setQuerySort(QueueSort sort)
{
    if (sort == m_querySort)
        return;
    m_querySort = sort;
    emit querySortChanged();
    rebuildQueue();
}

void DeckQueue::rebuildQueue()
{
    const Snapshot *snapshot = m_sources.snapshot();
    if (!snapshot) {
        setQueueIDs({});
        setDeckIDs({});
        return;
    }
    const TagCategoryOverlay::Resolved overlay = m_lookups.resolvedTagOverlay();
    const QList<FilterCriterion> &criteria = m_filter.liveFilterCriteria();
    std::optional<TrackMatcher> matcher;
    if (!criteria.isEmpty())
        matcher.emplace(criteria, m_filter.liveFilterCombinator(), m_lookups);
    const QList<quint8> traits = m_lookups.trackTraits();
    const QueueBuilder::Inputs inputs = builderInputs(*snapshot, overlay, traits, matcher ? &*matcher : nullptr);
    setQueueIDs(QueueBuilder::buildQueue(inputs, m_querySort));
    setDeckIDs(QueueBuilder::deckFromQueue(m_queueIDs));
}

void DeckQueue::refillDeck()
{
    const QStringList additions = QueueBuilder::refillAdditions(m_deckIDs, m_queueIDs);
    if (!additions.isEmpty())
        setDeckIDs(m_deckIDs + additions);
}

void DeckQueue::resetSession()
{
    setSessionCompletedIDs({});
    setSwipeEvents({});
    rebuildQueue();
}

int DeckQueue::previewMatchCount(const FilterCriterion &criterion) const
{
    const Snapshot *snapshot = m_sources.snapshot();
    if (!snapshot)
        return 0;
    const TagCategoryOverlay::Resolved overlay = m_lookups.resolvedTagOverlay();
    const TrackMatcher matcher(LiveFilterRules::withCandidate(m_filter.liveFilterCriteria(), criterion),
                               m_filter.liveFilterCombinator(), m_lookups);
    const QList<quint8> traits = m_lookups.trackTraits();
    const QueueBuilder::Inputs inputs = builderInputs(*snapshot, overlay, traits, &matcher);
    return int(QueueBuilder::countQueue(inputs));
}

QueueBuilder::Inputs DeckQueue::builderInputs(const Snapshot &snapshot, const TagCategoryOverlay::Resolved &overlay,
                                              const QList<quint8> &traits, const TrackMatcher *matcher) const
{
    QueueBuilder::Inputs inputs;
    inputs.snapshot = &snapshot;
    inputs.tracksByID = &m_sources.tracksByID();
    inputs.traits = &traits;
    inputs.entries = &m_sources.pendingEntries();
    inputs.completed = &m_sessionCompletedIDs;
    inputs.showMissingFileTracks = m_settings.showMissingFileTracks();
    inputs.overlay = &overlay;
    inputs.matcher = matcher;
    return inputs;
}
