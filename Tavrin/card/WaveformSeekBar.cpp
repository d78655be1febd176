#include "WaveformSeekBar.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

WaveformSeekBar::WaveformSeekBar(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAcceptedMouseButtons(Qt::LeftButton);
    setOpaquePainting(false);
    setAntialiasing(true);
    setImplicitHeight(WaveformGeometry::stripHeight);
}

void WaveformSeekBar::setWaveformValue(const QVariant &value)
{
    setWaveform(value.value<WaveformHandle>().waveform);
}

void WaveformSeekBar::setWaveform(std::shared_ptr<const AnlzWaveform> waveform)
{
    if (m_waveform == waveform)
        return;
    m_waveform = std::move(waveform);
    emit waveformChanged();
    update();
}

void WaveformSeekBar::setCuesValue(const QVariant &value)
{
    setCues(value.value<QList<RBCue>>());
}

void WaveformSeekBar::setCues(const QList<RBCue> &cues)
{
    if (m_cues == cues)
        return;
    m_cues = cues;
    emit cuesChanged();
    rebuildMarkers();
    update();
}

void WaveformSeekBar::setDuration(double seconds)
{
    if (m_duration == seconds)
        return;
    m_duration = seconds;
    emit durationChanged();
    rebuildMarkers();
    update();
}

void WaveformSeekBar::setProgressFraction(double fraction)
{
    if (m_progress == fraction)
        return;
    m_progress = fraction;
    emit progressFractionChanged();
    update();
}

void WaveformSeekBar::setSeekStepSeconds(double seconds)
{
    if (m_seekStep == seconds)
        return;
    m_seekStep = seconds;
    emit seekStepSecondsChanged();
}

void WaveformSeekBar::setAccentColor(const QColor &color)
{
    if (m_accent == color)
        return;
    m_accent = color;
    emit accentColorChanged();
    update();
}

void WaveformSeekBar::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.width() != oldGeometry.width())
        rebuildMarkers();
}

void WaveformSeekBar::rebuildMarkers()
{
    QVariantList markers;
    for (const WaveformGeometry::CueMarker &m : WaveformGeometry::cueMarkers(m_cues, m_duration, width())) {
        markers << QVariantMap{
            {QStringLiteral("index"), m.id},
            {QStringLiteral("x"), m.x},
            {QStringLiteral("letter"), m.letter.value_or(QString())},
            {QStringLiteral("level"), m.level},
            {QStringLiteral("color"), QColor::fromRgb(QRgb(0xFF000000u | m.cue.displayColorHex()))},
            {QStringLiteral("darkText"), m.cue.prefersDarkText()},
            {QStringLiteral("tooltip"), WaveformGeometry::markerTooltip(m.cue)},
        };
    }
    if (markers == m_markers)
        return;
    m_markers = markers;
    emit markersChanged();
}

void WaveformSeekBar::paint(QPainter *painter)
{
    const double w = width();
    const double h = height();
    QPainterPath shape;
    shape.addRoundedRect(QRectF(0, 0, w, h), WaveformGeometry::cornerRadius, WaveformGeometry::cornerRadius);
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->fillPath(shape, WaveformGeometry::backgroundColor());
    painter->setClipPath(shape);
    // About one bar per point: edges need no smoothing.
    painter->setRenderHint(QPainter::Antialiasing, false);
    WaveformGeometry::Input input;
    input.waveform = m_waveform.get();
    input.cues = m_cues;
    input.duration = m_duration;
    input.progressFraction = m_progress;
    input.accent = m_accent;
    m_rects.clear();
    WaveformGeometry::appendCanvasRects(input, w, h, m_rects);
    for (const WaveformGeometry::FilledRect &r : std::as_const(m_rects))
        painter->fillRect(r.rect, r.color);
}

double WaveformSeekBar::steppedFraction(int direction) const
{
    const double p = std::isnan(m_progress) ? 0.0 : std::clamp(m_progress, 0.0, 1.0);
    const double step = WaveformGeometry::accessibilityStep(m_seekStep, m_duration);
    return direction >= 0 ? std::min(1.0, p + step) : std::max(0.0, p - step);
}

void WaveformSeekBar::jumpToCue(int index)
{
    if (index < 0 || index >= m_cues.size())
        return;
    emit jumpToCueRequested(index, m_cues.at(index).inMsec / 1000.0);
}

void WaveformSeekBar::reportPointer(double x)
{
    if (width() > 0)
        emit seekFraction(x / width());
}

void WaveformSeekBar::mousePressEvent(QMouseEvent *event)
{
    reportPointer(event->position().x());
    event->accept();
}

void WaveformSeekBar::mouseMoveEvent(QMouseEvent *event)
{
    reportPointer(event->position().x());
    event->accept();
}

void WaveformSeekBar::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}
