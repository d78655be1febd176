// AppState: the ambient colour of the top card.
#include "AppState.h"
#include "ambient/TopCardAmbient.h"
#include "deck/DeckQueue.h"
#include "edits/TrackEdits.h"
#include "JournalStore.h"

#include "AmbientPaletteCache.h"
#include "TrackAmbientColor.h"

#include <QColor>

// Wires the top card's colour helper to the deck, edits and artwork version, and forwards its
// results as AppState signals. Deck, artwork, working copy and journal changes lead to a recheck
// of the refresh key. That only announces a differing key; computing a colour takes a separate
// call to refreshAmbientColor(). The deck queue and journal must exist before the wiring runs,
// since it connects to both.
void AppState::makeAmbient()
{
    AmbientPaletteCache &cache = m_deps.ambientCache ? *m_deps.ambientCache : AmbientPaletteCache::shared();
    TopCardAmbient::Hooks hooks;
    hooks.deckIDs = [this] { return m_deckQueue->deckIDs(); };
    hooks.effectiveTrack = [this](const QString &id) { return m_trackEdits->effectiveTrack(id); };
    hooks.artworkVersion = [this] { return artworkVersion(); };
    // The std::function wrapper gives both branches one type, and the leading :: reaches the free
    // function that the member ambientColor() would otherwise hide.
    hooks.computeColor = m_deps.ambientColorFor ? m_deps.ambientColorFor : std::function([this](const Track &track) {
        return ::ambientColor(*m_artworkLoader, track);
    });
    m_topCardAmbient = new TopCardAmbient(std::move(hooks), cache, this);
    connect(m_topCardAmbient, &TopCardAmbient::colorChanged, this, &AppState::ambientColorChanged);

    // A reload empties the cache before the version rises, so the new key finds nothing stale.
    connect(this, &AppState::libraryCachesShouldClear, this, [&cache] { cache.invalidateAll(); });
    connect(m_deckQueue, &DeckQueue::deckIDsChanged, this, &AppState::updateAmbientRefreshKey);
    for (auto signal : {&AppState::artworkVersionChanged, &AppState::workingCopyChanged})
        connect(this, signal, this, &AppState::updateAmbientRefreshKey);
    connect(m_journal, &JournalStore::entriesChanged, this, &AppState::updateAmbientRefreshKey);
}

void AppState::updateAmbientRefreshKey()
{
    const QString key = m_topCardAmbient->refreshKey();
    // Several signals can follow one change; comparing with the last announced key keeps repeats
    // from notifying the views again.
    if (key == m_ambientRefreshKey)
        return;
    m_ambientRefreshKey = key;
    emit ambientRefreshKeyChanged();
}

const std::optional<AmbientColor> &AppState::ambientColor() const
{
    return m_topCardAmbient->color();
}

QString AppState::ambientRefreshKey() const
{
    // Asked for afresh, not read from m_ambientRefreshKey, which only remembers what was last
    // announced.
    return m_topCardAmbient->refreshKey();
}

void AppState::refreshAmbientColor()
{
    m_topCardAmbient->refresh();
}

QVariant AppState::ambientColorValue() const
{
    const std::optional<AmbientColor> &color = m_topCardAmbient->color();
    if (!color)
        return {};
    // Channels are fractions, so 1, 0.5, 0 gives an opaque orange.
    return QColor::fromRgbF(float(color->red), float(color->green), float(color->blue));
}
