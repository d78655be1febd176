#include "FilterBarController.h"

#include "AppState.h"
#include "deck/DeckQueue.h"
#include "deck/LiveFilter.h"
#include "JournalStore.h"
#include "model/FilterCriterion.h"
#include "model/QueueSort.h"
#include "DeckRequests.h"
#include "FilterMenuItems.h"
#include "FilterMenuOptions.h"
#include "LibraryLookups.h"
#include "LibraryOrders.h"
#include "RBColor.h"
#include "SnapshotStore.h"

#include <QColor>
#include <algorithm>
#include <QJsonObject>
#include <QLocale>

namespace {

QVariantList nodeRows(const QList<PlaylistNode> &nodes)
{
    QVariantList rows;
    rows.reserve(nodes.size());
    for (const PlaylistNode &node : nodes) {
        rows.append(QVariantMap{
            {QStringLiteral("id"), node.id},
            {QStringLiteral("name"), node.name},
            {QStringLiteral("isFolder"), node.kind == RBPlaylist::Kind::folder},
            {QStringLiteral("children"), nodeRows(node.children)},
        });
    }
    return rows;
}

QVariantMap optionsMap(const FilterMenuOptions &options)
{
    QVariantList categories;
    for (const TagCategory &category : options.categories) {
        QList<TagDef> tags = category.tags;
        std::stable_sort(tags.begin(), tags.end(), [](const TagDef &a, const TagDef &b) { return a.seq < b.seq; });
        QVariantList tagRows;
        for (const TagDef &tag : tags)
            tagRows.append(QVariantMap{{QStringLiteral("id"), tag.id}, {QStringLiteral("name"), tag.name}});
        categories.append(QVariantMap{{QStringLiteral("id"), category.id},
                                      {QStringLiteral("name"), category.name},
                                      {QStringLiteral("tags"), tagRows}});
    }
    QVariantList energies;
    for (const int e : options.energies)
        energies.append(e);
    return {
        {QStringLiteral("categories"), categories},
        {QStringLiteral("genres"), options.genres},
        {QStringLiteral("keys"), options.keys},
        {QStringLiteral("energies"), energies},
    };
}

QString colorHex(const SrgbColor &color)
{
    return QColor::fromRgbF(float(color.red), float(color.green), float(color.blue)).name();
}

} // namespace

FilterBarController::FilterBarController(QObject *parent)
    : AppStateClient(parent), m_clock([] { return QDateTime::currentDateTime(); }), m_dateDraft(m_clock())
{}

FilterBarController::~FilterBarController()
{
    disappeared();
}

void FilterBarController::setClock(std::function<QDateTime()> clock)
{
    m_clock = std::move(clock);
    m_dateDraft = m_clock();
    emit datePopoverChanged();
}

void FilterBarController::watchAppState(AppState *state)
{
    if (!state)
        return;
    const auto filter = [this] {
        emit filterChanged();
        updateMatchLine();
    };
    watch(state->liveFilter(), &LiveFilter::liveFilterCriteriaChanged, filter);
    watch(state->liveFilter(), &LiveFilter::liveFilterCombinatorChanged, filter);
    watch(state->deckQueue(), &DeckQueue::querySortChanged, &FilterBarController::sortChanged);
    watch(state->snapshotStore(), &SnapshotStore::snapshotChanged, &FilterBarController::libraryMaybeChanged);
    // The count reads the tracks with their pending edits, as the deck does.
    watch(state->journal(), &JournalStore::revisionChanged, &FilterBarController::updateMatchLine);
    // Tag names in the rows and menus follow the tag library.
    watch(state, &AppState::tagLibraryChanged, [this] {
        refreshSuggestionRows();
        refreshMenus();
    });
    const auto snapshot = state->snapshotStore()->snapshot();
    m_libraryStamp = snapshot ? snapshot->generatedAt : QString();
}

void FilterBarController::appStateReplaced()
{
    emit filterChanged();
    emit sortChanged();
    refreshMenus();
    recomputeSuggestions();
}

// Omnibox

OmniboxInput FilterBarController::omniboxInput() const
{
    OmniboxInput input;
    if (!m_appState)
        return input;
    LibraryLookups *lookups = m_appState->lookups();
    lookups->refreshDerivedFilterCaches();
    input.topGenres = lookups->topGenres();
    input.keys = lookups->availableKeys();
    input.energies = lookups->availableEnergies();
    if (const auto snapshot = m_appState->snapshotStore()->snapshot())
        input.playlists = snapshot->playlists;
    input.myTagsOn = m_appState->liveFilter()->myTagsOn();
    if (input.myTagsOn)
        input.categories = m_appState->lookups()->resolvedTagOverlay().categories;
    return input;
}

void FilterBarController::setQuery(const QString &text)
{
    if (text == m_query)
        return;
    m_query = text;
    emit queryChanged();
    m_panelDismissed = false;
    m_selectedIndex = 0;
    recomputeSuggestions();
}

void FilterBarController::recomputeSuggestions()
{
    QList<OmniboxSuggestion> next = m_query.trimmed().isEmpty() || !m_appState
                                        ? QList<OmniboxSuggestion>{}
                                        : OmniboxParser::computeSuggestions(omniboxInput(), m_query);
    const bool changed = next != m_suggestions;
    m_suggestions = std::move(next);
    if (changed)
        emit suggestionsChanged();
    emit selectionChanged();
    emit panelChanged();
    updateMatchLine();
}

void FilterBarController::libraryMaybeChanged()
{
    const auto snapshot = m_appState ? m_appState->snapshotStore()->snapshot() : nullptr;
    const QString stamp = snapshot ? snapshot->generatedAt : QString();
    if (stamp == m_libraryStamp)
        return;
    m_libraryStamp = stamp;
    refreshSuggestionRows();
    refreshMenus();
}

void FilterBarController::refreshSuggestionRows()
{
    // The rows follow the library; highlight and dismissal stay.
    const int selected = m_selectedIndex;
    const bool dismissed = m_panelDismissed;
    recomputeSuggestions();
    m_selectedIndex = selected;
    m_panelDismissed = dismissed;
    emit selectionChanged();
    emit panelChanged();
}

QVariantList FilterBarController::suggestionRows() const
{
    QVariantList rows;
    rows.reserve(m_suggestions.size());
    for (const OmniboxSuggestion &s : m_suggestions) {
        rows.append(QVariantMap{
            {QStringLiteral("id"), s.id()},
            {QStringLiteral("title"), s.title},
            {QStringLiteral("hint"), s.hint},
            {QStringLiteral("symbolName"), s.criterion.symbolName()},
        });
    }
    return rows;
}

void FilterBarController::setSelectedIndex(int index)
{
    if (index == m_selectedIndex)
        return;
    m_selectedIndex = index;
    emit selectionChanged();
    updateMatchLine();
}

int FilterBarController::highlightedIndex() const
{
    if (m_suggestions.isEmpty())
        return -1;
    return std::clamp(m_selectedIndex, 0, int(m_suggestions.size()) - 1);
}

void FilterBarController::setPanelDismissed(bool dismissed)
{
    if (dismissed == m_panelDismissed)
        return;
    m_panelDismissed = dismissed;
    emit selectionChanged();
    emit panelChanged();
    updateMatchLine();
}

void FilterBarController::setSearchFocused(bool focused)
{
    if (focused == m_searchFocused)
        return;
    m_searchFocused = focused;
    emit searchFocusedChanged();
    setTextInput(omniboxSource, focused);
    if (!focused)
        setPanelDismissed(false);
    emit panelChanged();
    updateMatchLine();
    if (!focused)
        emit editingEnded();
}

bool FilterBarController::showsSuggestionPanel() const
{
    return m_searchFocused && !m_panelDismissed && !m_suggestions.isEmpty();
}

QString FilterBarController::matchCountText(int count)
{
    if (count == 1)
        return QStringLiteral("1 match");
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(count) + QStringLiteral(" matches");
}

void FilterBarController::updateMatchLine()
{
    QString line;
    if (m_appState && showsSuggestionPanel()) {
        const int count = m_appState->deckQueue()->previewMatchCount(m_suggestions.at(highlightedIndex()).criterion);
        line = QStringLiteral("\u2192 ") + matchCountText(count);
    }
    if (line == m_matchLine)
        return;
    m_matchLine = line;
    emit matchLineChanged();
}

void FilterBarController::submitOmnibox()
{
    if (m_panelDismissed) {
        setPanelDismissed(false);
        return;
    }
    if (m_suggestions.isEmpty())
        return;
    commit(m_suggestions.at(highlightedIndex()));
}

void FilterBarController::handleOmniboxEscape()
{
    if (showsSuggestionPanel()) {
        setPanelDismissed(true);
    } else if (m_panelDismissed) {
        setQuery(QString());
        emit focusReleaseRequested();
    } else if (!m_query.isEmpty()) {
        setQuery(QString());
    } else {
        emit focusReleaseRequested();
    }
}

bool FilterBarController::moveSelection(int step)
{
    if (m_suggestions.isEmpty())
        return false;
    if (m_panelDismissed) {
        setPanelDismissed(false);
        return true;
    }
    const int count = int(m_suggestions.size());
    // The stored index may lie beyond a shrunk list; wrap from the clamped one.
    setSelectedIndex(((highlightedIndex() + step) % count + count) % count);
    return true;
}

bool FilterBarController::handleOmniboxDelete()
{
    if (!m_query.isEmpty() || !m_appState)
        return false;
    const QList<FilterCriterion> chips = chipCriteria();
    if (chips.isEmpty())
        return false;
    m_appState->liveFilter()->removeFilter(chips.last().id());
    return true;
}

void FilterBarController::commitAt(int index)
{
    if (index >= 0 && index < m_suggestions.size())
        commit(m_suggestions.at(index));
}

void FilterBarController::commit(const OmniboxSuggestion &suggestion)
{
    if (m_appState) {
        if (suggestion.criterion.kind() == FilterCriterion::Kind::playlist)
            m_appState->liveFilter()->setPlaylistScope(suggestion.criterion);
        else
            m_appState->liveFilter()->addFilter(suggestion.criterion);
    }
    setQuery(QString());
    m_selectedIndex = 0;
    setPanelDismissed(false);
    emit selectionChanged();
    emit focusRequested();
}

// Chips, scope, combinator, sort

QList<FilterCriterion> FilterBarController::chipCriteria() const
{
    QList<FilterCriterion> out;
    if (!m_appState)
        return out;
    for (const FilterCriterion &c : m_appState->liveFilter()->liveFilterCriteria()) {
        if (c.kind() != FilterCriterion::Kind::playlist)
            out.append(c);
    }
    return out;
}

QVariantList FilterBarController::chips() const
{
    QVariantList rows;
    for (const FilterCriterion &c : chipCriteria()) {
        QString swatch;
        bool colorNone = false;
        if (const auto *color = c.as<FilterCriterion::Color>()) {
            if (color->id)
                swatch = colorHex(RBColor::swatch(color->id));
            else
                colorNone = true;
        }
        rows.append(QVariantMap{
            {QStringLiteral("id"), c.id()},
            {QStringLiteral("label"), c.label()},
            {QStringLiteral("symbolName"), colorNone ? QStringLiteral("slash.circle") : c.symbolName()},
            {QStringLiteral("swatch"), swatch},
        });
    }
    return rows;
}

QString FilterBarController::scopeTitle() const
{
    return FilterCriterion::scopeLabel(m_appState ? m_appState->liveFilter()->liveFilterCriteria()
                                                  : QList<FilterCriterion>{});
}

bool FilterBarController::isWholeCollection() const
{
    if (!m_appState)
        return true;
    const QList<FilterCriterion> &criteria = m_appState->liveFilter()->liveFilterCriteria();
    return std::none_of(criteria.cbegin(), criteria.cend(),
                        [](const FilterCriterion &c) { return c.kind() == FilterCriterion::Kind::playlist; });
}

int FilterBarController::combinatorIndex() const
{
    return m_appState ? int(m_appState->liveFilter()->liveFilterCombinator()) : 0;
}

void FilterBarController::setCombinatorIndex(int index)
{
    if (!m_appState || index < 0 || index >= int(allFilterCombinators.size()))
        return;
    m_appState->liveFilter()->setLiveFilterCombinator(allFilterCombinators[size_t(index)]);
}

QStringList FilterBarController::sortLabels()
{
    QStringList out;
    for (const QueueSort sort : allQueueSorts)
        out.append(label(sort));
    return out;
}

int FilterBarController::sortIndex() const
{
    return m_appState ? int(m_appState->deckQueue()->querySort()) : 0;
}

void FilterBarController::setSortIndex(int index)
{
    if (!m_appState || index < 0 || index >= int(allQueueSorts.size()))
        return;
    m_appState->deckQueue()->setQuerySort(allQueueSorts[size_t(index)]);
}

QString FilterBarController::sortShortLabel() const
{
    return shortLabel(m_appState ? m_appState->deckQueue()->querySort() : QueueSort::dateAddedDesc);
}

QString FilterBarController::sortHelp() const
{
    return QStringLiteral("Queue sort order: ")
           + label(m_appState ? m_appState->deckQueue()->querySort() : QueueSort::dateAddedDesc);
}

void FilterBarController::selectAllTracks()
{
    if (m_appState)
        m_appState->liveFilter()->setPlaylistScope(std::nullopt);
}

void FilterBarController::selectScope(const QString &id, const QString &name, bool isFolder)
{
    if (m_appState)
        m_appState->liveFilter()->setPlaylistScope(
            FilterCriterion::playlist(id, isFolder ? QStringLiteral("Folder: ") + name : name));
}

void FilterBarController::addCriterion(const QVariantMap &criterion)
{
    if (!m_appState)
        return;
    const Decoded<FilterCriterion> decoded = FilterCriterion::fromJson(QJsonObject::fromVariantMap(criterion));
    if (decoded)
        m_appState->liveFilter()->addFilter(*decoded);
}

void FilterBarController::removeChip(const QString &id)
{
    if (m_appState)
        m_appState->liveFilter()->removeFilter(id);
}

void FilterBarController::resetFilters()
{
    if (m_appState)
        m_appState->liveFilter()->clearFiltersKeepingScope();
}

void FilterBarController::refreshMenus()
{
    QVariantList nodes;
    FilterMenuOptions options;
    if (m_appState) {
        if (const auto snapshot = m_appState->snapshotStore()->snapshot())
            nodes = nodeRows(LibraryOrders::playlistNodes(QStringLiteral("root"),
                                                          LibraryOrders::childrenByParent(snapshot->playlists)));
        const OmniboxInput input = omniboxInput();
        options = FilterMenuOptions(input.categories, input.topGenres, input.keys, input.energies);
    }
    m_scopeNodes = nodes;
    m_filterOptions = optionsMap(options);
    emit menusChanged();
}

// Popovers

void FilterBarController::setTextInput(const QString &name, bool active)
{
    if (m_appState)
        m_appState->deckRequests()->setTextInputActive(name, active);
}

void FilterBarController::setShowBPMPopover(bool show)
{
    if (show == m_showBPMPopover)
        return;
    m_showBPMPopover = show;
    emit bpmPopoverChanged();
    setTextInput(bpmPopoverSource, show);
    if (!show)
        emit editingEnded();
}

void FilterBarController::setBpmMin(int value)
{
    value = std::clamp(value, bpmLowerRange[0], bpmLowerRange[1]);
    if (value == m_bpmMin)
        return;
    m_bpmMin = value;
    emit bpmPopoverChanged();
}

void FilterBarController::setBpmMax(int value)
{
    value = std::clamp(value, bpmUpperRange[0], bpmUpperRange[1]);
    if (value == m_bpmMax)
        return;
    m_bpmMax = value;
    emit bpmPopoverChanged();
}

void FilterBarController::setShowDatePopover(bool show)
{
    if (show == m_showDatePopover)
        return;
    m_showDatePopover = show;
    emit datePopoverChanged();
    setTextInput(datePopoverSource, show);
    if (!show)
        emit editingEnded();
}

void FilterBarController::setDateMode(int mode)
{
    const DateFilterMode next = mode == 1 ? DateFilterMode::after : DateFilterMode::before;
    if (next == m_dateMode)
        return;
    m_dateMode = next;
    emit datePopoverChanged();
}

void FilterBarController::setDateDraftDay(int year, int month, int day)
{
    const QDate date(year, month, day);
    if (!date.isValid())
        return;
    // Keep the time of day; only the calendar day is chosen.
    m_dateDraft = QDateTime(date, m_dateDraft.toLocalTime().time());
    emit datePopoverChanged();
}

void FilterBarController::applyBPM()
{
    if (m_appState)
        m_appState->liveFilter()->addFilter(
            FilterCriterion::bpmRange(std::min(m_bpmMin, m_bpmMax), std::max(m_bpmMin, m_bpmMax)));
    setShowBPMPopover(false);
}

void FilterBarController::applyDate()
{
    const QString day = FilterMenuItems::dayString(m_dateDraft);
    if (m_appState)
        m_appState->liveFilter()->addFilter(m_dateMode == DateFilterMode::before ? FilterCriterion::addedBefore(day)
                                                                                 : FilterCriterion::addedAfter(day));
    setShowDatePopover(false);
}

void FilterBarController::disappeared()
{
    if (!m_appState)
        return;
    DeckRequests *requests = m_appState->deckRequests();
    for (const QString &name : {omniboxSource, bpmPopoverSource, datePopoverSource})
        requests->setTextInputActive(name, false);
}
