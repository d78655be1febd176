#pragma once

#include "AnlzWaveform.h"
#include "model/EnrichmentResult.h"
#include "model/Track.h"

#include <QDateTime>
#include <QFuture>
#include <QList>
#include <QString>
#include <array>
#include <functional>
#include <optional>

// A track's waveform as the companion route sends it.
struct CompanionWaveform {
    QString kind; // "threeBand", "colorPreview" or "mono"
    QList<std::array<quint8, 4>> columns;
    std::array<double, 3> gains{1.0, 1.0, 1.0};
    QList<double> downbeats;
};

// What the waveform route sends of an analysis waveform: bytes as read, gains low, mid, high.
[[nodiscard]] inline CompanionWaveform companionWaveform(const AnlzWaveform &w)
{
    CompanionWaveform out;
    out.kind = AnlzWaveform::rawValue(w.kind());
    out.columns.reserve(w.columns().size());
    for (const WaveColumn &c : w.columns())
        out.columns.append({c.v0, c.v1, c.v2, c.v3});
    out.gains = {w.bandGains().low, w.bandGains().mid, w.bandGains().high};
    out.downbeats = w.downbeats();
    return out;
}

// Where the media routes get what other parts of the application make. The
// application plugs in its analysis loader and online look-up; the stand-ins
// answer "no waveform" and an empty result (tests, and a server made alone).
struct CompanionMediaSources {
    std::function<QFuture<std::optional<CompanionWaveform>>(const Track &)> waveform;
    std::function<QFuture<EnrichmentResult>(const Track &, bool refresh)> lookup;
    // A candidate cover's file by its key; any thread.
    std::function<std::optional<QString>(const QString &key)> cachedArtworkPath;

    [[nodiscard]] static CompanionMediaSources standIns()
    {
        CompanionMediaSources s;
        s.waveform = [](const Track &) { return QtFuture::makeReadyFuture(std::optional<CompanionWaveform>()); };
        s.lookup = [](const Track &track, bool) {
            EnrichmentResult r;
            r.trackID = track.id;
            r.searchedAt = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
            return QtFuture::makeReadyFuture(r);
        };
        s.cachedArtworkPath = [](const QString &) { return std::optional<QString>(); };
        return s;
    }
};
