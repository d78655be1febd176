// AppState: the online look-up service and what reaches it.
#include "AppState.h"

#include "EnrichmentService.h"
#include "server/CompanionMediaSources.h"

EnrichmentService *AppState::enrichmentService() const
{
    // Devices ask for covers from the server's threads too.
    std::call_once(m_enrichmentOnce, [this] {
        EnrichmentService::Dependencies deps;
        deps.cacheFolder = dataFolder() + QStringLiteral("/enrich-cache");
        deps.search = m_deps.enrichmentSearch;
        m_enrichment = std::make_unique<EnrichmentService>(std::move(deps));
    });
    return m_enrichment.get();
}

CompanionMediaSources AppState::companionMediaSources() const
{
    CompanionMediaSources sources = CompanionMediaSources::standIns();
    sources.lookup = [this](const Track &track, bool refresh) { return enrichmentService()->lookup(track, refresh); };
    sources.cachedArtworkPath = [this](const QString &key) { return enrichmentService()->cachedArtworkURL(key); };
    return sources;
}
