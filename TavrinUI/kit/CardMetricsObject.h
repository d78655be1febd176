#pragma once

#include "CardMetrics.h"

#include <QObject>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

// The card's metrics for a container, for the views:
//   CardMetrics { id: metrics; available: Qt.size(width, height) }
//   width: metrics.cardWidth
// While `available` is zero by zero the default metrics hold.
class CardMetricsObject : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(CardMetrics)
    Q_PROPERTY(QSizeF available READ available WRITE setAvailable NOTIFY availableChanged)
    Q_PROPERTY(bool allowsShrink READ allowsShrink WRITE setAllowsShrink NOTIFY availableChanged)
    Q_PROPERTY(bool widensInLandscape READ widensInLandscape WRITE setWidensInLandscape NOTIFY availableChanged)
    Q_PROPERTY(double cardWidth READ cardWidth NOTIFY metricsChanged)
    Q_PROPERTY(double artworkSize READ artworkSize NOTIFY metricsChanged)
public:
    using QObject::QObject;

    QSizeF available() const { return m_available; }
    void setAvailable(QSizeF size);
    bool allowsShrink() const { return m_allowsShrink; }
    void setAllowsShrink(bool on);
    bool widensInLandscape() const { return m_widens; }
    void setWidensInLandscape(bool on);
    double cardWidth() const { return m_metrics.cardWidth; }
    double artworkSize() const { return m_metrics.artworkSize; }

signals:
    void availableChanged();
    void metricsChanged();

private:
    void recompute();
    QSizeF m_available{0, 0};
    bool m_allowsShrink = false;
    bool m_widens = false;
    CardMetrics m_metrics;
};
