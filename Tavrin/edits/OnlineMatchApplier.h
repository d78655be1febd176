#pragma once

#include "TrackEdits.h"
#include "model/EnrichmentCandidate.h"
#include "model/MetadataField.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <optional>

// Takes over the ticked fields of an online match, one Change List entry per
// field, counted as one usage event. Main thread.
class OnlineMatchApplier
{
public:
    struct Counts {
        int applied = 0;   // an entry was written
        int failed = 0;    // the write failed
        int unchanged = 0; // nothing left pending
        bool operator==(const Counts &) const = default;
    };

    explicit OnlineMatchApplier(TrackEdits &edits) : m_edits(edits) {}

    Counts applyEnrichment(const EnrichmentCandidate &candidate, const QSet<MetadataField> &fields,
                           const std::optional<QByteArray> &artworkData, const QString &trackID);

private:
    TrackEdits &m_edits;
};
