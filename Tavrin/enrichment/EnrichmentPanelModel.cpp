/*
 * Runs the online look-up for one track and holds what the user picks from it: a chosen candidate,
 * its cover bytes and the ticked fields. Data comes through the functions in Sources, either set
 * from outside or built on AppState. The order is bind a track, load, choose a candidate, tick
 * fields, apply. A new load or another choice clears the state that depends on it, so ticks belong
 * to the candidate currently chosen. Applying only hands copies to the onApply source; nothing is
 * written here.
 */
#include "EnrichmentPanelModel.h"

#include "AppState.h"
#include "edits/TrackEdits.h"
#include "model/EnrichmentResult.h"
#include "ArtworkLoader.h"
#include "EnrichmentService.h"
#include "ImagePixelEdge.h"

#include <QFile>
#include <QVariantMap>

#include <algorithm>

EnrichmentPanelModel::EnrichmentPanelModel(QObject *parent) : AppStateClient(parent) {}

// Sources set here take precedence for good: the flag keeps watchAppState from replacing them with
// the defaults.
void EnrichmentPanelModel::setSources(Sources sources)
{
    m_sources = std::move(sources);
    m_customSources = true;
}

void EnrichmentPanelModel::watchAppState(AppState *)
{
    if (!m_customSources)
        m_sources = defaultSources();
}

void EnrichmentPanelModel::setTrackID(const QString &id)
{
    // The same id is skipped only when its track was found. If the earlier look-up found none,
    // setting the id again tries once more.
    if (m_trackID == id && (m_track || id.isEmpty()))
        return;
    m_trackID = id;
    resolveTrack();
}

// Binds the given track without asking AppState. With an AppState present, load() still replaces
// it by the effective track of the same id.
void EnrichmentPanelModel::setTrack(const Track &track)
{
    m_trackID = track.id;
    m_track = track;
    emit trackChanged();
}

void EnrichmentPanelModel::resolveTrack()
{
    if (m_appState && !m_trackID.isEmpty())
        m_track = m_appState->trackEdits()->effectiveTrack(m_trackID);
    else
        m_track.reset();
    emit trackChanged();
}

EnrichmentPanelModel::Sources EnrichmentPanelModel::defaultSources() const
{
    // The functions hold a guarded pointer instead of this model or a raw pointer. Once the
    // AppState is destroyed it reads as null, and they answer with an empty result.
    QPointer<AppState> state = m_appState;
    Sources s;
    s.loadCandidates = [state](const Track &track, bool refresh) {
        return state ? state->enrichmentService()->lookup(track, refresh)
                     : QtFuture::makeReadyFuture(EnrichmentResult{});
    };
    s.artworkData = [state](const QString &key) -> std::optional<QByteArray> {
        if (!state)
            return std::nullopt;
        const std::optional<QString> path = state->enrichmentService()->cachedArtworkURL(key);
        if (!path)
            return std::nullopt;
        QFile file(*path);
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return file.readAll();
    };
    s.currentArtworkEdgeLoader = [state](const Track &track) {
        return state ? state->artworkLoader().artworkPixelEdge(track) : QtFuture::makeReadyFuture(std::optional<int>());
    };
    return s;
}

void EnrichmentPanelModel::load()
{
    // The track as it is now: an edit since the panel was bound changes the look-up.
    if (m_appState && !m_trackID.isEmpty())
        resolveTrack();
    startLoad(false);
}

void EnrichmentPanelModel::searchAgain()
{
    // Repeats the look-up for the track as last resolved, without reading pending edits again as
    // load() does.
    startLoad(true);
}

void EnrichmentPanelModel::startLoad(bool refresh)
{
    if (!m_track || !m_sources.loadCandidates)
        return;
    m_loading = true;
    m_result.reset();
    // The choice is an index into the result, so it must go together with it; otherwise an old
    // index could point at a different candidate in the new list.
    m_chosen = -1;
    m_chosenArtwork.reset();
    m_checked.clear();
    emit resultChanged();
    emit chosenChanged();
    emit checkedChanged();
    m_edgeLoad.cancel();
    m_candidatesLoad.follow(m_sources.loadCandidates(*m_track, refresh), [this](const EnrichmentResult &result) {
        // Cleared before the signal, so whoever reacts to resultChanged already sees the loading
        // as finished.
        m_loading = false;
        m_result = result;
        emit resultChanged();
    });
    if (!refresh && m_sources.currentArtworkEdgeLoader) {
        m_edgeLoad.follow(m_sources.currentArtworkEdgeLoader(*m_track), [this](const std::optional<int> &edge) {
            m_currentEdge = edge;
            emit currentArtworkEdgeChanged();
        });
    }
}

QString EnrichmentPanelModel::currentArtworkEdgeText() const
{
    return m_currentEdge ? tr("%1 px").arg(*m_currentEdge) : QString();
}

QString EnrichmentPanelModel::errorText() const
{
    return m_result && m_result->error ? *m_result->error : QString();
}

QString EnrichmentPanelModel::confidenceText(double confidence)
{
    // Values outside 0 to 1 are clamped before rounding: 0.876 gives 88% and 1.2 gives 100%.
    return tr("%1% match").arg(qRound(std::clamp(confidence, 0.0, 1.0) * 100));
}

QString EnrichmentPanelModel::fieldValue(const EnrichmentCandidate &candidate, MetadataField field)
{
    switch (field) {
    case MetadataField::title:
        return candidate.title.value_or(QString());
    case MetadataField::artist:
        return candidate.artist.value_or(QString());
    case MetadataField::album:
        return candidate.album.value_or(QString());
    case MetadataField::genre:
        return candidate.genre.value_or(QString());
    // A cover is bytes, not text, so it has no value here; callers must test m_chosenArtwork for
    // that field.
    case MetadataField::artwork:
        return QString();
    }
    return QString();
}

QVariantList EnrichmentPanelModel::candidates() const
{
    QVariantList list;
    if (!m_result)
        return list;
    for (const EnrichmentCandidate &c : m_result->candidates) {
        list << QVariantMap{
            {QStringLiteral("id"), c.id},
            {QStringLiteral("sources"), c.sourcesText()},
            {QStringLiteral("title"), c.title.value_or(QString())},
            {QStringLiteral("artist"), c.artist.value_or(QString())},
            {QStringLiteral("album"), c.album.value_or(QString())},
            {QStringLiteral("genre"), c.genre.value_or(QString())},
            {QStringLiteral("year"), c.year ? QString::number(*c.year) : QString()},
            {QStringLiteral("confidence"), confidenceText(c.confidence)},
        };
    }
    return list;
}

// The pointer leads into m_result and is valid only until the result is reset or replaced. Callers
// that trigger outside code must copy the candidate first.
const EnrichmentCandidate *EnrichmentPanelModel::chosenCandidate() const
{
    if (!m_result || m_chosen < 0 || m_chosen >= m_result->candidates.size())
        return nullptr;
    return &m_result->candidates.at(m_chosen);
}

void EnrichmentPanelModel::choose(int index)
{
    // An index of -1 is allowed and clears the choice. With three candidates the accepted range is
    // -1 to 2.
    if (index == m_chosen || !m_result || index < -1 || index >= m_result->candidates.size())
        return;
    m_chosen = index;
    m_checked.clear();
    m_chosenArtwork.reset();
    // The cover is offered only when its file is really there.
    if (const EnrichmentCandidate *c = chosenCandidate(); c && m_sources.artworkData) {
        if (std::optional<QByteArray> bytes = m_sources.artworkData(c->id); bytes && !bytes->isEmpty())
            m_chosenArtwork = std::move(bytes);
    }
    emit chosenChanged();
    emit checkedChanged();
}

QVariantList EnrichmentPanelModel::fieldRows() const
{
    QVariantList rows;
    const EnrichmentCandidate *c = chosenCandidate();
    if (!c)
        return rows;
    for (MetadataField field : allMetadataFields()) {
        QString value;
        if (field == MetadataField::artwork) {
            if (!m_chosenArtwork)
                continue;
            const std::optional<int> edge = imagePixelEdge(*m_chosenArtwork);
            // A cover whose size cannot be read still gets its row, just with an empty value,
            // while text fields without a value are left out.
            value = edge ? tr("%1 px").arg(*edge) : QString();
        } else {
            value = fieldValue(*c, field);
            if (value.isEmpty())
                continue;
        }
        rows << QVariantMap{
            {QStringLiteral("field"), rawValue(field)},
            {QStringLiteral("label"), label(field)},
            {QStringLiteral("symbol"), symbolName(field)},
            {QStringLiteral("value"), value},
        };
    }
    return rows;
}

void EnrichmentPanelModel::setFieldChecked(const QString &raw, bool checked)
{
    const std::optional<MetadataField> field = metadataFieldFromRawValue(raw);
    const EnrichmentCandidate *c = chosenCandidate();
    if (!field || !c)
        return;
    // Offered means the same as in fieldRows: cover bytes are present or the text is not empty.
    // This keeps a field without a value from being ticked and reaching apply().
    const bool offered =
        *field == MetadataField::artwork ? m_chosenArtwork.has_value() : !fieldValue(*c, *field).isEmpty();
    // Setting a tick to the state it already has emits no signal.
    if (!offered || m_checked.contains(*field) == checked)
        return;
    if (checked)
        m_checked.insert(*field);
    else
        m_checked.remove(*field);
    emit checkedChanged();
}

QStringList EnrichmentPanelModel::checkedFields() const
{
    QStringList out;
    // The set has no fixed order, so the list follows allMetadataFields(), as the rows do.
    for (MetadataField field : allMetadataFields())
        if (m_checked.contains(field))
            out << rawValue(field);
    return out;
}

bool EnrichmentPanelModel::canApply() const
{
    return chosenCandidate() && !m_checked.isEmpty() && m_sources.onApply;
}

bool EnrichmentPanelModel::apply()
{
    const EnrichmentCandidate *c = chosenCandidate();
    if (!c || m_checked.isEmpty() || !m_sources.onApply)
        return false;
    // The cover bytes go along only when the cover is ticked, even if they were loaded for
    // display.
    const std::optional<QByteArray> artwork =
        m_checked.contains(MetadataField::artwork) ? m_chosenArtwork : std::optional<QByteArray>();
    // Copies: the apply may reload what the panel shows.
    const EnrichmentCandidate candidate = *c;
    const QSet<MetadataField> fields = m_checked;
    m_sources.onApply(candidate, fields, artwork);
    // True means the selection was handed over, not that the edits were written.
    return true;
}
