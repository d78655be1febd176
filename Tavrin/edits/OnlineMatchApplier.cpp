/*
 * Writes the chosen fields of an online match to one track, each as its own edit, and tallies how
 * they ended. The computer's own edits run under the silent origin meanwhile, so the match is
 * counted once as a whole instead of field by field.
 */
#include "OnlineMatchApplier.h"

OnlineMatchApplier::Counts OnlineMatchApplier::applyEnrichment(const EnrichmentCandidate &candidate,
                                                               const QSet<MetadataField> &fields,
                                                               const std::optional<QByteArray> &artworkData,
                                                               const QString &trackID)
{
    const EditOrigin saved = m_edits.editOrigin();
    // A companion origin stays as it is.
    if (saved == EditOrigin::mac)
        m_edits.setEditOrigin(EditOrigin::silent);

    Counts counts;
    const auto count = [&](const AppendOutcome &outcome) {
        switch (outcome.kind) {
        case AppendOutcome::Kind::appended:
            ++counts.applied;
            break;
        case AppendOutcome::Kind::failed:
            ++counts.failed;
            break;
        case AppendOutcome::Kind::coalescedAway:
            ++counts.unchanged;
            break;
        }
    };
    // A field must be both chosen and present in the match; otherwise it enters no tally.
    if (fields.contains(MetadataField::title) && candidate.title)
        count(m_edits.setTitle(*candidate.title, trackID));
    if (fields.contains(MetadataField::artist) && candidate.artist)
        count(m_edits.setArtist(*candidate.artist, trackID));
    if (fields.contains(MetadataField::album) && candidate.album)
        count(m_edits.setAlbum(*candidate.album, trackID));
    if (fields.contains(MetadataField::genre) && candidate.genre)
        count(m_edits.setGenre(*candidate.genre, trackID));
    if (fields.contains(MetadataField::artwork) && artworkData)
        count(m_edits.setArtwork(*artworkData, trackID));

    // Restored before recordUsage, because usage counts under the mac origin only.
    m_edits.setEditOrigin(saved);
    // A match that changed nothing or only failed isn't counted.
    if (saved == EditOrigin::mac && counts.applied >= 1)
        m_edits.recordUsage(TelemetryEvent::enrichApply);
    return counts;
}
