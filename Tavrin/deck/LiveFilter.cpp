/*
 * Keeps the filter criteria, their combinator and a revision number, and asks for a queue rebuild
 * through a hook. LiveFilterRules works out the next list, which is then stored, announced, given
 * a new revision and passed on to the rebuild, in that order. changeCriteria skips all of this for
 * an equal list. The My Tags switch reads either a preview override or the setting, and turning it
 * off also drops the criteria that depend on it.
 */
#include "LiveFilter.h"

#include "AppSettings.h"
#include "LiveFilterRules.h"
#include "TrackMatcher.h"

namespace {

// Hooks are optional; calling an empty std::function would throw.
template <typename F, typename... Args>
void call(const F &hook, Args &&...args)
{
    if (hook)
        hook(std::forward<Args>(args)...);
}

} // namespace

LiveFilter::LiveFilter(AppSettings &settings, FilterLookups &lookups, QObject *parent)
    : QObject(parent), m_settings(settings), m_lookups(lookups)
{}

void LiveFilter::setLiveFilterCriteria(const QList<FilterCriterion> &criteria)
{
    if (criteria == m_criteria)
        return;
    m_criteria = criteria;
    emit liveFilterCriteriaChanged();
}

// Unlike setLiveFilterCriteria, this raises the revision and rebuilds by itself, so callers need
// no further step.
void LiveFilter::setLiveFilterCombinator(FilterCombinator combinator)
{
    if (combinator == m_combinator)
        return;
    m_combinator = combinator;
    emit liveFilterCombinatorChanged();
    raiseAndRebuild();
}

void LiveFilter::raiseFilterRevision()
{
    ++m_filterRevision;
    emit filterRevisionChanged();
}

void LiveFilter::setPreviewMyTagsOverride(const std::optional<bool> &value)
{
    if (value == m_previewMyTagsOverride)
        return;
    m_previewMyTagsOverride = value;
    emit previewMyTagsOverrideChanged();
}

bool LiveFilter::myTagsOn() const
{
    // An override of false counts as set and wins over a setting of true.
    return m_previewMyTagsOverride.value_or(m_settings.myTagsEnabled());
}

void LiveFilter::raiseAndRebuild()
{
    raiseFilterRevision();
    call(m_hooks.rebuildQueue);
}

void LiveFilter::changeCriteria(const QList<FilterCriterion> &criteria)
{
    if (criteria == m_criteria)
        return;
    setLiveFilterCriteria(criteria);
    raiseAndRebuild();
}

bool LiveFilter::addFilter(const FilterCriterion &criterion)
{
    const std::optional<QList<FilterCriterion>> next = LiveFilterRules::adding(m_criteria, criterion, myTagsOn());
    if (!next)
        return false;
    // Reached only once the criterion has been accepted, so a refused duplicates filter is not
    // recorded.
    if (criterion.kind() == FilterCriterion::Kind::duplicates)
        call(m_hooks.recordUsage, TelemetryEvent::duplicatesFilter);
    setLiveFilterCriteria(*next);
    raiseAndRebuild();
    return true;
}

void LiveFilter::removeFilter(const QString &id)
{
    setLiveFilterCriteria(LiveFilterRules::removing(m_criteria, id));
    raiseAndRebuild();
}

void LiveFilter::setPlaylistScope(const std::optional<FilterCriterion> &scope)
{
    changeCriteria(LiveFilterRules::withPlaylistScope(m_criteria, scope));
}

void LiveFilter::clearFiltersKeepingScope()
{
    changeCriteria(LiveFilterRules::keepingScope(m_criteria));
}

void LiveFilter::clearFilters()
{
    changeCriteria({});
}

void LiveFilter::setMyTagsEnabled(bool on)
{
    // Must come before the switch is stored: myTagsOn still gives the old state here, so only a
    // real change from on to off is recorded.
    if (!on && myTagsOn())
        call(m_hooks.recordUsage, TelemetryEvent::mytagsDisabled);
    // While an override is set it takes the change and the stored setting is left alone.
    if (m_previewMyTagsOverride)
        setPreviewMyTagsOverride(on);
    else if (m_settings.myTagsEnabled() != on)
        m_settings.setMyTagsEnabled(on);
    // Rebuilds only if a My Tag criterion was really removed; the two hooks below run on every
    // call, even when the switch did not move.
    if (!myTagsOn())
        changeCriteria(FilterCriterion::removingMyTagCriteria(m_criteria));
    call(m_hooks.retrainTagSuggesterIfNeeded);
    call(m_hooks.refreshHealthReport);
}

FilterSyncState LiveFilter::filterSyncState() const
{
    FilterSyncState state;
    state.revision = m_filterRevision;
    state.combinator = m_combinator;
    state.criteria = m_criteria;
    return state;
}

int LiveFilter::applyRemoteFilters(const QList<FilterCriterion> &criteria, FilterCombinator combinator)
{
    const QList<FilterCriterion> list = LiveFilterRules::remote(criteria, myTagsOn());
    // A different combinator raises the revision once here, and the last step raises it again:
    // from 4 the result is 6, or 5 when the combinator stays the same.
    setLiveFilterCombinator(combinator);
    setLiveFilterCriteria(list);
    raiseAndRebuild();
    return m_filterRevision;
}

bool LiveFilter::trackMatches(const Track &track, const FilterCriterion &criterion) const
{
    // The lookups are passed as non-const, so a match may fill their caches even though this
    // method is const.
    return TrackMatcher::matches(track, criterion, m_lookups);
}
