#pragma once

#include "AnlzWaveform.h"
#include "WaveformGeometry.h"
#include "model/RBCue.h"

#include <QColor>
#include <QImage>
#include <QQuickItem>
#include <QVariantList>

#include <memory>
#include <QtQml/qqmlregistration.h>

// A track's waveform for the strip; shared, never changed once made.
struct WaveformHandle {
    std::shared_ptr<const AnlzWaveform> waveform;
    bool operator==(const WaveformHandle &) const = default;
};
Q_DECLARE_METATYPE(WaveformHandle)

// The card's waveform strip: draws the bars, played part, downbeats and loops
// from WaveformGeometry, offers the cue markers for the view to lay out, and
// reports a click or a sideways drag as a fraction of its width (not clamped:
// a drag may leave the strip). A drag that starts upwards or downwards is
// left to the card, without a seek. The strip's looks are rasterized once per
// size and content; while playing, a tick only moves the split between them
// and the playhead.
class WaveformSeekBar : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant waveform READ waveformValue WRITE setWaveformValue NOTIFY waveformChanged)
    Q_PROPERTY(QVariant cues READ cuesValue WRITE setCuesValue NOTIFY cuesChanged)
    Q_PROPERTY(double duration READ duration WRITE setDuration NOTIFY durationChanged)
    Q_PROPERTY(double progressFraction READ progressFraction WRITE setProgressFraction NOTIFY progressFractionChanged)
    Q_PROPERTY(double seekStepSeconds READ seekStepSeconds WRITE setSeekStepSeconds NOTIFY seekStepSecondsChanged)
    Q_PROPERTY(QColor accentColor READ accentColor WRITE setAccentColor NOTIFY accentColorChanged)
    // One map per marker: index, x, letter, level, color, darkText, tooltip.
    Q_PROPERTY(QVariantList markers READ markers NOTIFY markersChanged)
    Q_PROPERTY(QString accessibleValue READ accessibleValue NOTIFY progressFractionChanged)

public:
    explicit WaveformSeekBar(QQuickItem *parent = nullptr);

    // One look of the strip at `pixels` device pixels (`dpr` per point).
    [[nodiscard]] static QImage lookImage(const WaveformGeometry::Input &input, WaveformGeometry::StripLook look,
                                          QSize pixels, qreal dpr);

    [[nodiscard]] QVariant waveformValue() const { return QVariant::fromValue(WaveformHandle{m_waveform}); }
    void setWaveformValue(const QVariant &value);
    void setWaveform(std::shared_ptr<const AnlzWaveform> waveform);
    [[nodiscard]] QVariant cuesValue() const { return QVariant::fromValue(m_cues); }
    void setCuesValue(const QVariant &value);
    void setCues(const QList<RBCue> &cues);
    [[nodiscard]] double duration() const { return m_duration; }
    void setDuration(double seconds);
    [[nodiscard]] double progressFraction() const { return m_progress; }
    void setProgressFraction(double fraction);
    [[nodiscard]] double seekStepSeconds() const { return m_seekStep; }
    void setSeekStepSeconds(double seconds);
    [[nodiscard]] QColor accentColor() const { return m_accent; }
    void setAccentColor(const QColor &color);
    [[nodiscard]] QVariantList markers() const { return m_markers; }
    [[nodiscard]] QString accessibleValue() const { return WaveformGeometry::accessibilityValue(m_progress); }

    // The accessibility adjustment: the fraction one step later or earlier.
    Q_INVOKABLE double steppedFraction(int direction) const;
    // The jump of a marker's cue; nothing when there is no such cue.
    Q_INVOKABLE void jumpToCue(int index);

signals:
    void waveformChanged();
    void cuesChanged();
    void durationChanged();
    void progressFractionChanged();
    void seekStepSecondsChanged();
    void accentColorChanged();
    void markersChanged();
    void seekFraction(double fraction);
    void jumpToCueRequested(int index, double inSeconds);

protected:
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseUngrabEvent() override;

private:
    void rebuildMarkers();
    // The waveform, cues, duration, colour or size changed: the looks are drawn anew.
    void invalidateLooks();
    [[nodiscard]] WaveformGeometry::Input input() const;
    void reportPointer(double x);
    void endGesture();

    enum class Gesture { None, Undecided, Scrub, CardDrag };
    // Points the pointer moves before the gesture is decided; below the
    // card's drag threshold, so the seek bar decides first.
    static constexpr double gestureSlop = 4;

    std::shared_ptr<const AnlzWaveform> m_waveform;
    QList<RBCue> m_cues;
    double m_duration = 0;
    double m_progress = 0;
    double m_seekStep = 5;
    QColor m_accent;
    QVariantList m_markers;
    Gesture m_gesture = Gesture::None;
    QPointF m_pressPosition;
    bool m_looksDirty = true;
};
