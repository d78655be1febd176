#pragma once

#include "FilterCombinator.h"
#include "FilterCriterion.h"
#include "FilterSyncState.h"
#include "TelemetryEvent.h"
#include "Track.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class AppSettings;
class FilterLookups;

// The deck's live filter: the criteria, how the non-playlist ones combine, the
// revision companions compare, and the My Tags switch. Every change that
// narrows or widens the deck asks for a queue rebuild through the hooks.
// Main thread.
class LiveFilter : public QObject
{
    Q_OBJECT

public:
    struct Hooks {
        std::function<void()> rebuildQueue;
        std::function<void(TelemetryEvent)> recordUsage;
        std::function<void()> retrainTagSuggesterIfNeeded;
        std::function<void()> refreshHealthReport;
    };

    LiveFilter(AppSettings &settings, FilterLookups &lookups, QObject *parent = nullptr);
    void setHooks(Hooks hooks) { m_hooks = std::move(hooks); }

    [[nodiscard]] const QList<FilterCriterion> &liveFilterCriteria() const { return m_criteria; }
    // Stores a different list as an observed change; the revision is left alone.
    void setLiveFilterCriteria(const QList<FilterCriterion> &criteria);
    [[nodiscard]] FilterCombinator liveFilterCombinator() const { return m_combinator; }
    // A different value raises the revision and rebuilds the queue.
    void setLiveFilterCombinator(FilterCombinator combinator);
    [[nodiscard]] int filterRevision() const { return m_filterRevision; }
    // Stores the list when different; when it was, raises the revision and rebuilds once.
    void changeCriteria(const QList<FilterCriterion> &criteria);
    // Raised by 1 (also by the relabelling of tag filters).
    void raiseFilterRevision();
    [[nodiscard]] const std::optional<bool> &previewMyTagsOverride() const { return m_previewMyTagsOverride; }
    void setPreviewMyTagsOverride(const std::optional<bool> &value);
    // The override when set, else the setting.
    [[nodiscard]] bool myTagsOn() const;

    // False when nothing was added (the same filter is there, or a My Tag criterion while My Tags are off).
    bool addFilter(const FilterCriterion &criterion);
    // Raises the revision and rebuilds even when no criterion had the id.
    void removeFilter(const QString &id);
    void setPlaylistScope(const std::optional<FilterCriterion> &scope);
    void clearFiltersKeepingScope();
    void clearFilters();
    void setMyTagsEnabled(bool on);

    [[nodiscard]] FilterSyncState filterSyncState() const;
    // A companion's filter; returns the new revision.
    int applyRemoteFilters(const QList<FilterCriterion> &criteria, FilterCombinator combinator);

    // One criterion against an effective track.
    [[nodiscard]] bool trackMatches(const Track &track, const FilterCriterion &criterion) const;

signals:
    void liveFilterCriteriaChanged();
    void liveFilterCombinatorChanged();
    void filterRevisionChanged();
    void previewMyTagsOverrideChanged();

private:
    void raiseAndRebuild();

    AppSettings &m_settings;
    FilterLookups &m_lookups;
    Hooks m_hooks;
    QList<FilterCriterion> m_criteria;
    FilterCombinator m_combinator = FilterCombinator::and_;
    int m_filterRevision = 1;
    std::optional<bool> m_previewMyTagsOverride;
};
