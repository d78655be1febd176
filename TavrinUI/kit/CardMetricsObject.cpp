/*
 * Recomputes the card metrics when an input really changes. The setters share one pattern: store,
 * emit availableChanged, recompute, so a handler of that signal still reads the old metrics;
 * metricsChanged follows only if the result differs.
 */
#include "CardMetricsObject.h"

void CardMetricsObject::setAvailable(QSizeF size)
{
    if (m_available == size)
        return;
    m_available = size;
    emit availableChanged();
    recompute();
}

void CardMetricsObject::setAllowsShrink(bool on)
{
    if (m_allowsShrink == on)
        return;
    m_allowsShrink = on;
    emit availableChanged();
    recompute();
}

void CardMetricsObject::setWidensInLandscape(bool on)
{
    if (m_widens == on)
        return;
    m_widens = on;
    emit availableChanged();
    recompute();
}

void CardMetricsObject::recompute()
{
    // Both sides must be zero for the defaults; 0 x 300 goes to CardMetrics::make().
    const CardMetrics next = m_available.width() == 0 && m_available.height() == 0
                                 ? CardMetrics{}
                                 : CardMetrics::make(m_available, m_allowsShrink, m_widens);
    if (next == m_metrics)
        return;
    m_metrics = next;
    emit metricsChanged();
}
