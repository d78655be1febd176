#pragma once

#include "WaveColumn.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>

// The drawing-ready waveform of one track. Fixed once built.
class AnlzWaveform
{
public:
    enum class Kind { threeBand, colorPreview, mono };

    struct BandGains {
        double low = 0.49;
        double mid = 0.32;
        double high = 0.25;
        bool operator==(const BandGains &) const = default;
    };

    struct Heights {
        double low = 0;
        double mid = 0;
        double high = 0;
        bool operator==(const Heights &) const = default;
    };

    // Default band gains: low 0.49, mid 0.32, high 0.25.
    AnlzWaveform(Kind kind, QList<WaveColumn> columns, QList<double> downbeats);
    AnlzWaveform(Kind kind, QList<WaveColumn> columns, QList<double> downbeats, BandGains bandGains);

    [[nodiscard]] Kind kind() const { return m_kind; }
    [[nodiscard]] const QList<WaveColumn> &columns() const { return m_columns; }
    [[nodiscard]] const QList<double> &downbeats() const { return m_downbeats; }
    [[nodiscard]] const BandGains &bandGains() const { return m_bandGains; }
    // What a column's sum or height is divided by to get a fraction of the full height.
    [[nodiscard]] double amplitudeScale() const { return m_amplitudeScale; }

    // Bar heights of one column scaled to `height`; zero outside the columns.
    [[nodiscard]] Heights heights(qsizetype index, double height) const;

    [[nodiscard]] static QString rawValue(Kind kind);
    [[nodiscard]] static std::optional<Kind> kindFromRawValue(const QString &raw);

    bool operator==(const AnlzWaveform &) const = default;

private:
    Kind m_kind;
    QList<WaveColumn> m_columns;
    QList<double> m_downbeats;
    BandGains m_bandGains;
    double m_amplitudeScale = 1;
};

[[nodiscard]] inline size_t qHash(AnlzWaveform::Kind kind, size_t seed = 0) noexcept
{
    return qHash(AnlzWaveform::rawValue(kind), seed);
}
