#pragma once

#include "DecodeError.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>

// One match of the online look-up, found in one catalogue. Identified by `id`.
struct EnrichmentCandidate {
    QString id;     // given by the catalogue source
    QString source; // display name of the catalogue, such as "Beatport"
    std::optional<QString> title;
    std::optional<QString> artist;
    std::optional<QString> album;
    std::optional<QString> genre;
    std::optional<qint64> year;
    std::optional<QString> label; // record label
    std::optional<QString> artworkURL;
    bool artworkAvailable = false;
    double confidence = 0; // 0 to 1, from the look-up's scoring
    std::optional<qint64> durationSeconds;
    std::optional<qint64> artworkSize; // pixels along the longer edge
    std::optional<QString> isrc;
    std::optional<QString> sourceURL;        // the match's page in its catalogue
    std::optional<QStringList> otherSources; // further catalogues that found the same match

    [[nodiscard]] static Decoded<EnrichmentCandidate> fromJson(const QJsonObject &json);
    [[nodiscard]] QJsonObject toJson() const;

    // The source, then each other source, joined with " · "; nothing sorted or removed.
    [[nodiscard]] QString sourcesText() const;

    bool operator==(const EnrichmentCandidate &) const = default;
};

[[nodiscard]] size_t qHash(const EnrichmentCandidate &value, size_t seed = 0) noexcept;
