/*
 * Works out once, in the constructor, the divisor that turns stored column values into fractions
 * of the full height, then uses it for each column drawn. For three bands the divisor depends on
 * the columns and gains, so both members must be set before the constructor body runs; the other
 * kinds use a fixed one. heights() must weight the bands as the constructor did, or the tallest
 * stack would miss the full height.
 */
#include "AnlzWaveform.h"

#include <algorithm>

AnlzWaveform::AnlzWaveform(Kind kind, QList<WaveColumn> columns, QList<double> downbeats)
    : AnlzWaveform(kind, std::move(columns), std::move(downbeats), BandGains())
{}

AnlzWaveform::AnlzWaveform(Kind kind, QList<WaveColumn> columns, QList<double> downbeats, BandGains bandGains)
    : m_kind(kind), m_columns(std::move(columns)), m_downbeats(std::move(downbeats)), m_bandGains(bandGains)
{
    switch (m_kind) {
    case Kind::threeBand: {
        double largest = 0;
        for (const WaveColumn &c : std::as_const(m_columns))
            largest = std::max(largest, m_bandGains.low * c.v0 + m_bandGains.mid * c.v1 + m_bandGains.high * c.v2);
        // At least 1, so silent or missing columns don't lead to a division by zero.
        m_amplitudeScale = std::max(largest, 1.0);
        break;
    }
    case Kind::colorPreview:
        m_amplitudeScale = 127;
        break;
    case Kind::mono:
        m_amplitudeScale = 31;
        break;
    }
}

AnlzWaveform::Heights AnlzWaveform::heights(qsizetype index, double height) const
{
    if (index < 0 || index >= m_columns.size())
        return {};
    const WaveColumn &c = m_columns[index];
    const double s = m_amplitudeScale;
    switch (m_kind) {
    case Kind::threeBand:
        return {height * m_bandGains.low * c.v0 / s, height * m_bandGains.mid * c.v1 / s,
                height * m_bandGains.high * c.v2 / s};
    case Kind::colorPreview:
        return {height * c.v2 / s, 0, 0};
    case Kind::mono:
        return {height * c.v0 / s, 0, 0};
    }
    return {};
}

QString AnlzWaveform::rawValue(Kind kind)
{
    switch (kind) {
    case Kind::threeBand:
        return QStringLiteral("threeBand");
    case Kind::colorPreview:
        return QStringLiteral("colorPreview");
    case Kind::mono:
        return QStringLiteral("mono");
    }
    return {};
}

std::optional<AnlzWaveform::Kind> AnlzWaveform::kindFromRawValue(const QString &raw)
{
    // Compares exact spelling, case included.
    for (Kind k : {Kind::threeBand, Kind::colorPreview, Kind::mono})
        if (rawValue(k) == raw)
            return k;
    return std::nullopt;
}
