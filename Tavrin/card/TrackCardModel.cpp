#include "TrackCardModel.h"

#include "AppState.h"
#include "EnrichmentPanelModel.h"
#include "TelemetryService.h"
#include "TrackCardRules.h"

TrackCardModel::TrackCardModel(QObject *parent) : QObject(parent), m_enrichmentPanel(new EnrichmentPanelModel(this)) {}

AppState *TrackCardModel::appState() const
{
    return m_appState;
}

void TrackCardModel::setAppState(AppState *state)
{
    if (m_appState == state)
        return;
    // A card that goes while its panel is open gives the keyboard back.
    if (m_appState && m_showEnrichmentPanel)
        m_appState->deckRequests()->setTextInputActive(QStringLiteral("card.enrich"), false);
    m_appState = state;
    bindPanel();
    emit appStateChanged();
}

void TrackCardModel::setTrackID(const QString &id)
{
    if (m_trackID == id)
        return;
    m_trackID = id;
    bindPanel();
    emit trackIDChanged();
}

void TrackCardModel::bindPanel()
{
    // The application's look-up and loaders, with this card's apply.
    m_enrichmentPanel->setAppState(m_appState);
    EnrichmentPanelModel::Sources sources = m_enrichmentPanel->defaultSources();
    QPointer<TrackCardModel> self(this);
    sources.onApply = [self](const EnrichmentCandidate &candidate, const QSet<MetadataField> &fields,
                             const std::optional<QByteArray> &artworkData) {
        if (self)
            self->applyEnrichment(candidate, fields, artworkData);
    };
    m_enrichmentPanel->setSources(std::move(sources));
    m_enrichmentPanel->setTrackID(m_trackID);
}

void TrackCardModel::setShowEnrichmentPanel(bool show)
{
    if (m_showEnrichmentPanel == show)
        return;
    m_showEnrichmentPanel = show;
    emit showEnrichmentPanelChanged();
    // While the panel is open the deck's keys stay off.
    if (m_appState) {
        m_appState->deckRequests()->setTextInputActive(QStringLiteral("card.enrich"), show);
        if (show)
            m_appState->telemetry()->record(TelemetryEvent::enrichOpen, 1);
    }
    if (!show)
        emit editingEnded();
}

void TrackCardModel::applyEnrichment(const EnrichmentCandidate &candidate, const QSet<MetadataField> &fields,
                                     const std::optional<QByteArray> &artworkData)
{
    if (!m_appState)
        return;
    const OnlineMatchApplier::Counts counts = m_appState->applyEnrichment(candidate, fields, artworkData, m_trackID);
    if (const std::optional<QString> text = TrackCardRules::enrichmentApplyNotice(counts.applied, counts.failed))
        m_appState->deckRequests()->showDeckNotice(*text);
}
