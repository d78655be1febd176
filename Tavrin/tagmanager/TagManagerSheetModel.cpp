/*
 * Feeds the tag manager window: the categories with their tags, the tags created in the journal,
 * the smart playlists that name a tag, and how many tracks use each tag. Changes in the app state
 * refresh the library at once and schedule the count for later on a worker, both only while the
 * window is shown. Cache keys tell whether the library or the count is still current. Edits go the
 * other way, through the callbacks of m_actions into the journal. While shown, the model also
 * keeps its name in the deck's set of active text inputs.
 */
#include "TagManagerSheetModel.h"

#include "AppSettings.h"
#include "AppState.h"
#include "deck/LiveFilter.h"
#include "mytag/TagCategoryOverlay.h"
#include "DeckRequests.h"
#include "JournalStore.h"
#include "MyTagLibraryEdits.h"
#include "LibraryLookups.h"
#include "SnapshotStore.h"
#include "TelemetryService.h"
#include "mytag/SmartPlaylistReferences.h"
#include "mytag/TagLibraryRules.h"

#include <QTimer>
#include <utility>
#include <QtConcurrent/QtConcurrentRun>

namespace {

QVariantMap tagValue(const TagDef &tag)
{
    return {{QStringLiteral("id"), tag.id}, {QStringLiteral("name"), tag.name}, {QStringLiteral("seq"), tag.seq}};
}

QVariantMap categoryValue(const TagCategory &category)
{
    QVariantList tags;
    tags.reserve(category.tags.size());
    for (const TagDef &tag : category.tags)
        tags.append(tagValue(tag));
    return {{QStringLiteral("id"), category.id},
            {QStringLiteral("name"), category.name},
            {QStringLiteral("seq"), category.seq},
            {QStringLiteral("tags"), tags}};
}

} // namespace

// The callbacks look at m_appState when they are called, so they can be set once here, before any
// state is known, and stay right when it changes. Without a state they do nothing and return an
// empty reply.
TagManagerSheetModel::TagManagerSheetModel(QObject *parent)
    : AppStateClient(parent), m_actions(new TagManagerActions(this))
{
    m_actions->onCreate = [this](const QString &categoryID, const QString &name) -> TagManagerActions::Reply {
        return m_appState ? m_appState->tagLibraryEdits()->createTag(categoryID, name) : std::nullopt;
    };
    m_actions->onRename = [this](const QString &id, const QString &name) -> TagManagerActions::Reply {
        return m_appState ? m_appState->tagLibraryEdits()->renameTag(id, name) : std::nullopt;
    };
    m_actions->onMove = [this](const QString &id, int position) -> TagManagerActions::Reply {
        return m_appState ? m_appState->tagLibraryEdits()->moveTag(id, position) : std::nullopt;
    };
    m_actions->onDelete = [this](const QString &id) { return deleteTag(id); };
}

// Without this the deck's set would go on naming a window that no longer exists.
TagManagerSheetModel::~TagManagerSheetModel()
{
    releaseTextInput();
}

void TagManagerSheetModel::watchAppState(AppState *state)
{
    // The keys describe the old state's data. If they stayed, a new state with an equal key would
    // pass for one already loaded and counted.
    m_libraryKey.clear();
    m_usageKey.clear();
    m_countingKey.clear();
    if (state) {
        // While hidden nothing reads it; showing refreshes it.
        const auto library = [this] {
            if (!m_shown)
                return;
            refreshLibrary();
            scheduleUsageCount();
        };
        watch(state->journal(), &JournalStore::revisionChanged, library);
        watch(state->journal(), &JournalStore::entriesChanged, library);
        watch(state, &AppState::workingCopyChanged, library);
        watch(state->lookups(), &LibraryLookups::previewLibraryEntriesChanged, library);
        watch(state->liveFilter(), &LiveFilter::previewMyTagsOverrideChanged, &TagManagerSheetModel::myTagsOnChanged);
        watch(state->settings(), &AppSettings::myTagsEnabledChanged, &TagManagerSheetModel::myTagsOnChanged);
        // The deck empties the set when it gets the keyboard back (a text
        // field may have left without telling); this window stays open
        // meanwhile, so its name goes back in.
        watch(state->deckRequests(), &DeckRequests::activeTextInputSourcesChanged, [this] {
            // Putting the name back changes the set and can bring us here again; the contains()
            // check ends that. m_holdsTextInput keeps the name out when the window itself gave it
            // up.
            if (m_holdsTextInput && !m_appState->deckRequests()->activeTextInputSources().contains(textInputSource))
                m_appState->deckRequests()->setTextInputActive(textInputSource, true);
        });
        // setShown() could not register the name if the window opened before there was a state, so
        // it is done here.
        if (m_shown) {
            state->deckRequests()->setTextInputActive(textInputSource, true);
            m_holdsTextInput = true;
        }
    }
    if (m_shown)
        refreshLibrary();
    scheduleUsageCount();
}

void TagManagerSheetModel::setShown(bool shown)
{
    if (m_shown == shown)
        return;
    // Set before the calls below, because scheduleUsageCount() does nothing while m_shown is
    // false.
    m_shown = shown;
    if (shown && m_appState) {
        m_appState->deckRequests()->setTextInputActive(textInputSource, true);
        m_holdsTextInput = true;
        refreshLibrary();
        scheduleUsageCount();
    } else if (!shown) {
        releaseTextInput();
    }
    emit shownChanged();
}

void TagManagerSheetModel::releaseTextInput()
{
    // Cleared first: the removal below must not be put back by this model.
    const bool held = std::exchange(m_holdsTextInput, false);
    if (held && m_appState)
        m_appState->deckRequests()->setTextInputActive(textInputSource, false);
}

bool TagManagerSheetModel::myTagsOn() const
{
    return m_appState && m_appState->liveFilter()->myTagsOn();
}

void TagManagerSheetModel::reenableMyTags()
{
    if (m_appState)
        m_appState->liveFilter()->setMyTagsEnabled(true);
}

// An empty reply means there is nothing to report; a text is the reason for refusing. The tag is
// checked against the library with its overlay, then the deletion is added to the journal, which
// may refuse as well. Usage is recorded only after both have passed.
TagManagerActions::Reply TagManagerSheetModel::deleteTag(const QString &id)
{
    if (!m_appState)
        return std::nullopt;
    const auto valid = TagLibraryRules::validateDelete(id, m_appState->lookups()->resolvedTagOverlay().categories);
    if (!valid)
        return valid.error().message();
    if (auto refusal = m_appState->tagLibraryEdits()->appendTagLibraryEntry(JournalOp::deleteTag, id, QString()))
        return refusal;
    m_appState->telemetry()->record(TelemetryEvent::tagDelete, 1);
    emit usageRecorded(rawValue(TelemetryEvent::tagDelete));
    return std::nullopt;
}

void TagManagerSheetModel::refreshLibrary()
{
    const QString key = m_appState ? m_appState->lookups()->derivedCacheKey() : QString();
    // An empty list does not count as current even when the key matches, so an empty library is
    // read again on each call.
    if (key == m_libraryKey && !m_categories.isEmpty())
        return;
    m_libraryKey = key;
    m_categories.clear();
    m_newTagIDs.clear();
    // An invalid value means the references are not known, either without a snapshot or when
    // namesByTag() gives nothing. That differs from an empty map, where no tag is referenced.
    m_smartPlaylists = QVariant();
    if (m_appState) {
        for (const TagCategory &category : m_appState->lookups()->resolvedTagOverlay().categories)
            m_categories.append(categoryValue(category));
        for (const JournalEntry &entry : m_appState->journal()->entries()) {
            if (entry.op == JournalOp::createTag && entry.tagID && !entry.tagID->isEmpty())
                m_newTagIDs.append(*entry.tagID);
        }
        if (const auto snapshot = m_appState->snapshotStore()->snapshot()) {
            if (const auto byTag = SmartPlaylistReferences::namesByTag(*snapshot)) {
                QVariantMap map;
                for (auto it = byTag->cbegin(); it != byTag->cend(); ++it)
                    map.insert(it.key(), QStringList(it.value()));
                m_smartPlaylists = map;
            }
        }
    }
    emit libraryChanged();
}

void TagManagerSheetModel::scheduleUsageCount()
{
    if (!m_shown || m_usageCountScheduled)
        return;
    // One count per turn of the event loop, however many changes arrived in it.
    m_usageCountScheduled = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the count, so a change arriving from here on can schedule the next one.
        m_usageCountScheduled = false;
        countUsageIfStale();
    });
}

void TagManagerSheetModel::countUsageIfStale()
{
    if (!m_appState || !m_shown)
        return;
    const QString key = m_appState->lookups()->derivedCacheKey();
    // m_usageKey belongs to the counts on display, m_countingKey to the count under way. Say A is
    // being counted when the key becomes B: B starts, A's answer no longer matches and is dropped,
    // and B's is taken.
    if (key == m_usageKey || key == m_countingKey)
        return;
    const std::shared_ptr<const Snapshot> snapshot = m_appState->snapshotStore()->snapshot();
    if (!snapshot) {
        // The key is stored although nothing was counted, so the same state is not tried again.
        // Clearing m_countingKey drops any count still running.
        m_usageKey = key;
        m_countingKey.clear();
        setUsage({});
        return;
    }
    // A walk over every track: on a worker, over values copied now. A newer
    // key makes an older answer stale; it is dropped when it arrives.
    m_countingKey = key;
    const QList<JournalEntry> pending = m_appState->journal()->entries();
    const TagCategoryOverlay::Resolved library = m_appState->lookups()->resolvedTagOverlay();
    // The worker gets values only, and its shared pointer keeps the snapshot alive even if the
    // store moves on to another. The continuation has this model as its context, so it runs on the
    // model's thread and not after the model is gone.
    QtConcurrent::run([snapshot, pending, library] {
        return MyTagLibraryEdits::countTagUsage(snapshot->tracks, pending, library);
    }).then(this, [this, key](const QHash<QString, int> &counts) {
        if (key != m_countingKey)
            return;
        m_countingKey.clear();
        m_usageKey = key;
        setUsage(counts);
    });
}

// Replaces the whole map, so a tag missing from the new counts does not keep its old number.
void TagManagerSheetModel::setUsage(const QHash<QString, int> &counts)
{
    QVariantMap usage;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        usage.insert(it.key(), it.value());
    m_usage = usage;
    emit usageChanged();
}
