/*
 * Draws the waveform strip as a scene graph item and turns mouse gestures into seek signals.
 * Setters that change the pictures mark them dirty, while a new progress only asks for a repaint.
 * updatePaintNode then renders the still looks on the CPU if they are out of date, and otherwise
 * just moves the border between two textures and the playhead. Cue markers are not part of the
 * pictures: they are published as a list that is rebuilt when cues, duration or width change.
 * Pointer input never changes the stored progress; it only emits signals.
 */
#include "WaveformSeekBar.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGRectangleNode>
#include <QtMath>

#include <algorithm>
#include <cstring>
#include <cmath>

WaveformSeekBar::WaveformSeekBar(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
    setAcceptedMouseButtons(Qt::LeftButton);
    setImplicitHeight(WaveformGeometry::stripHeight);
}

void WaveformSeekBar::invalidateLooks()
{
    // The flag stays set until the next paint, so several changes before one frame cost a single
    // rendering.
    m_looksDirty = true;
    update();
}

WaveformGeometry::Input WaveformSeekBar::input() const
{
    WaveformGeometry::Input in;
    in.waveform = m_waveform.get();
    in.cues = m_cues;
    in.duration = m_duration;
    in.progressFraction = m_progress;
    in.accent = m_accent;
    return in;
}

void WaveformSeekBar::setWaveformValue(const QVariant &value)
{
    setWaveform(value.value<WaveformHandle>().waveform);
}

void WaveformSeekBar::setWaveform(std::shared_ptr<const AnlzWaveform> waveform)
{
    // Compares the pointers, not the contents: equal data in a new object still causes a redraw.
    if (m_waveform == waveform)
        return;
    m_waveform = std::move(waveform);
    emit waveformChanged();
    invalidateLooks();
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
    invalidateLooks();
}

void WaveformSeekBar::setDuration(double seconds)
{
    if (m_duration == seconds)
        return;
    m_duration = seconds;
    emit durationChanged();
    rebuildMarkers();
    invalidateLooks();
}

void WaveformSeekBar::setProgressFraction(double fraction)
{
    if (m_progress == fraction)
        return;
    m_progress = fraction;
    emit progressFractionChanged();
    // Does not mark the looks dirty, since neither picture depends on the position. This keeps a
    // time tick cheap; updatePaintNode itself notices when playing starts and a different look is
    // needed.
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
    invalidateLooks();
}

void WaveformSeekBar::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // Marker positions depend on the width alone, while the pictures depend on both dimensions.
    if (newGeometry.width() != oldGeometry.width())
        rebuildMarkers();
    if (newGeometry.size() != oldGeometry.size())
        invalidateLooks();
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
    // Staying silent on an equal list spares the listeners a rebuild when, for example, a resize
    // leaves no marker to show before or after.
    if (markers == m_markers)
        return;
    m_markers = markers;
    emit markersChanged();
}

namespace {

// x * a / 255, rounded, without a division.
inline uint mul255(uint x, uint a)
{
    // The added 128 rounds to nearest, and folding in the high byte corrects for dividing by 256.
    // With 200 and 128, t is 25728 and the result is 100, as 100.39 rounds.
    const uint t = x * a + 128;
    return (t + (t >> 8)) >> 8;
}

// Source over for premultiplied pixels.
inline QRgb over(QRgb dst, QRgb src, uint keep)
{
    // The channels can be added in one go without a carry: a premultiplied source channel is at
    // most its alpha, and the kept part of the destination is at most 255 minus that alpha.
    return src
           + ((mul255((dst >> 24) & 0xff, keep) << 24) | (mul255((dst >> 16) & 0xff, keep) << 16)
              | (mul255((dst >> 8) & 0xff, keep) << 8) | mul255(dst & 0xff, keep));
}

// The strip's rectangles at device pixels, one pass over their pixels. The
// painter's own fills hand every tall rectangle to worker threads, which for
// a thousand thin bars costs far more than the pixels.
void rasterize(const QList<WaveformGeometry::FilledRect> &rects, qreal dpr, QImage &buffer)
{
    const int width = buffer.width();
    const int height = buffer.height();
    // Expects 32-bit premultiplied pixels. bits() detaches a shared image, so it is called once,
    // ahead of the loops.
    uchar *bits = buffer.bits();
    const qsizetype stride = buffer.bytesPerLine();
    for (const WaveformGeometry::FilledRect &r : rects) {
        // Both edges are rounded to pixels, so bars that touch in points also meet in the picture:
        // at a ratio of 1.5, bars over 0 to 1 and 1 to 2 fill pixels 0 to 1 and pixel 2.
        const int x0 = std::clamp(qRound(r.rect.left() * dpr), 0, width);
        // Gives thin rectangles such as downbeats at least one pixel; the outer clamp then keeps
        // one that starts at the right border from writing past the row.
        const int x1 = std::clamp(std::max(qRound(r.rect.right() * dpr), x0 + 1), 0, width);
        const int y0 = std::clamp(qRound(r.rect.top() * dpr), 0, height);
        const int y1 = std::clamp(qRound(r.rect.bottom() * dpr), 0, height);
        const QRgb src = qPremultiply(r.color.rgba());
        const uint keep = 255 - qAlpha(src);
        for (int y = y0; y < y1; ++y) {
            auto *line = reinterpret_cast<QRgb *>(bits + y * stride);
            // An opaque colour leaves nothing of what lies below, so the row is filled without
            // blending.
            if (keep == 0) {
                std::fill(line + x0, line + x1, src);
                continue;
            }
            for (int x = x0; x < x1; ++x)
                line[x] = over(line[x], src, keep);
        }
    }
}

// Whatever reached the rounded corners is cut back to the background's coverage.
void cutCorners(const QImage &base, int radius, QImage &buffer)
{
    const int width = buffer.width();
    const int height = buffer.height();
    // Limited to half of each side so that the left and right blocks never overlap, which would
    // scale the shared pixels twice.
    const int r = std::min({radius, width / 2, height / 2});
    for (int y = 0; y < height; ++y) {
        if (y >= r && y < height - r)
            continue;
        auto *line = reinterpret_cast<QRgb *>(buffer.scanLine(y));
        const auto *cover = reinterpret_cast<const QRgb *>(base.constScanLine(y));
        for (int x : {0, width - r}) {
            for (int i = x; i < x + r; ++i) {
                // The background colour is opaque, so the alpha in the base picture is the
                // coverage of the rounded shape: 0 clears the pixel and 255 leaves it. Scaling all
                // four channels alike keeps the pixel premultiplied.
                const uint a = qAlpha(cover[i]);
                const QRgb p = line[i];
                line[i] = qRgba(qRed(p) * a / 255, qGreen(p) * a / 255, qBlue(p) * a / 255, qAlpha(p) * a / 255);
            }
        }
    }
}

} // namespace

QImage WaveformSeekBar::lookImage(const WaveformGeometry::Input &input, WaveformGeometry::StripLook look, QSize pixels,
                                  qreal dpr)
{
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (pixels.isEmpty())
        return image;
    // The size in points is taken back from the whole pixels, so the drawing fills the texture: an
    // item 100.3 points wide at a ratio of 2 gets 201 pixels and is drawn 100.5 points wide.
    const double w = pixels.width() / dpr;
    const double h = pixels.height() / dpr;
    // The rounded background, kept to cut the corners back with.
    QImage base(pixels, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory, and the pixels outside the rounded shape are never
    // painted.
    base.fill(Qt::transparent);
    {
        // The enclosing block ends the painter before the picture is copied and read.
        QPainter painter(&base);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.scale(dpr, dpr);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(0, 0, w, h), WaveformGeometry::cornerRadius, WaveformGeometry::cornerRadius);
        painter.fillPath(shape, WaveformGeometry::backgroundColor());
    }
    QList<WaveformGeometry::FilledRect> rects;
    WaveformGeometry::appendLookRects(input, look, w, h, rects);
    // The bars go onto a copy because cutCorners still needs the bare background as its mask. It
    // has to run last, since the rectangles are filled square into the corners.
    image = base.copy();
    rasterize(rects, dpr, image);
    cutCorners(base, qCeil(WaveformGeometry::cornerRadius * dpr), image);
    return image;
}

namespace {

// The strip's nodes: the look left of the split, the look right of it, the playhead.
struct StripNode : QSGNode {
    QSGImageNode *left = nullptr;
    QSGImageNode *right = nullptr;
    QSGRectangleNode *playhead = nullptr;
    bool split = false; // the two textures are played and unplayed, else fresh and none
};

QSGTexture *texture(QQuickWindow *window, const QImage &image)
{
    return window->createTextureFromImage(image, QQuickWindow::TextureHasAlphaChannel);
}

} // namespace

// Qt calls this on the render thread while the main thread is blocked, which is why the item's
// members can be read here. The old node is whatever the previous call returned, hence the plain
// cast.
QSGNode *WaveformSeekBar::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *)
{
    auto *node = static_cast<StripNode *>(oldNode);
    QQuickWindow *win = window();
    const double w = width();
    const double h = height();
    const qreal dpr = win ? win->effectiveDevicePixelRatio() : 1.0;
    const QSize pixels(qCeil(w * dpr), qCeil(h * dpr));
    // With no window or no area there is nothing to show; the old node is deleted here, and a
    // later call builds a new one.
    if (!win || pixels.isEmpty()) {
        delete node;
        return nullptr;
    }
    if (!node) {
        node = new StripNode;
        node->left = win->createImageNode();
        node->right = win->createImageNode();
        node->playhead = win->createRectangleNode();
        // With ownership set, a node deletes its previous texture when a new one is assigned, and
        // the last one along with itself.
        for (QSGImageNode *image : {node->left, node->right})
            image->setOwnsTexture(true);
        node->appendChildNode(node->left);
        node->appendChildNode(node->right);
        node->appendChildNode(node->playhead);
        // New nodes have no textures yet, so the looks must be rendered whatever the flag said.
        m_looksDirty = true;
    }
    const WaveformGeometry::Input in = input();
    const std::optional<double> split = WaveformGeometry::playedSplit(in, w, h);
    // Comparing sizes in pixels also catches a change of the device pixel ratio, for instance on
    // another screen, which no setter reports.
    const QSize textureSize = node->left->texture() ? node->left->texture()->textureSize() : QSize();
    if (m_looksDirty || split.has_value() != node->split || textureSize != pixels) {
        using WaveformGeometry::StripLook;
        node->left->setTexture(texture(win, lookImage(in, split ? StripLook::played : StripLook::fresh, pixels, dpr)));
        // Without a split the right node is zero points wide, so a single pixel is enough and the
        // second full rendering is saved.
        node->right->setTexture(split ? texture(win, lookImage(in, StripLook::unplayed, pixels, dpr))
                                      : texture(win, QImage(1, 1, QImage::Format_ARGB32_Premultiplied)));
        node->split = split.has_value();
        m_looksDirty = false;
    }
    // The split on a device pixel, as the looks are rasterized.
    const double at =
        split ? std::clamp(std::round(*split * dpr) / dpr, 0.0, pixels.width() / dpr) : pixels.width() / dpr;
    const double full = pixels.width() / dpr;
    node->left->setRect(QRectF(0, 0, at, pixels.height() / dpr));
    // Target rectangles are in points and source rectangles in texture pixels. At a ratio of 2 and
    // 200 pixels, a split at 33.3 snaps to 33.5: the left node shows pixels 0 to 67 and the right
    // one 67 to 200, so the halves join without scaling.
    node->left->setSourceRect(QRectF(0, 0, at * dpr, pixels.height()));
    node->right->setRect(QRectF(at, 0, full - at, pixels.height() / dpr));
    node->right->setSourceRect(QRectF(at * dpr, 0, (full - at) * dpr, pixels.height()));
    const WaveformGeometry::FilledRect head = WaveformGeometry::playheadRect(split.value_or(0), h);
    // An empty rectangle hides the playhead while nothing is split.
    node->playhead->setRect(split ? head.rect : QRectF());
    node->playhead->setColor(head.color);
    return node;
}

double WaveformSeekBar::steppedFraction(int direction) const
{
    const double p = std::isnan(m_progress) ? 0.0 : std::clamp(m_progress, 0.0, 1.0);
    const double step = WaveformGeometry::accessibilityStep(m_seekStep, m_duration);
    // A direction of 0 steps forward. From 0.98 with a step of 0.05 the result stops at 1.
    return direction >= 0 ? std::min(1.0, p + step) : std::max(0.0, p - step);
}

void WaveformSeekBar::jumpToCue(int index)
{
    // The index counts in the full cue list, as the marker's "index" entry does, not in the marker
    // list, which leaves some cues out.
    if (index < 0 || index >= m_cues.size())
        return;
    emit jumpToCueRequested(index, m_cues.at(index).inMsec / 1000.0);
}

void WaveformSeekBar::reportPointer(double x)
{
    // The fraction is not limited here: a scrub past either end reports values below 0 or above 1.
    if (width() > 0)
        emit seekFraction(x / width());
}

void WaveformSeekBar::mousePressEvent(QMouseEvent *event)
{
    // Undecided until the pointer moves or lets go: the card's drag may not
    // take the press meanwhile, and nothing seeks before the gesture is known.
    m_gesture = Gesture::Undecided;
    m_pressPosition = event->position();
    setKeepMouseGrab(true);
    event->accept();
}

void WaveformSeekBar::mouseMoveEvent(QMouseEvent *event)
{
    if (m_gesture == Gesture::Undecided) {
        const QPointF moved = event->position() - m_pressPosition;
        // The longer axis decides, so a slightly shaky click stays undecided and sends no seek
        // yet.
        if (std::max(std::abs(moved.x()), std::abs(moved.y())) < gestureSlop) {
            event->accept();
            return;
        }
        // Sideways scrubs; upwards or downwards is the card's drag, which
        // takes the grab on its next move.
        m_gesture = std::abs(moved.x()) >= std::abs(moved.y()) ? Gesture::Scrub : Gesture::CardDrag;
        setKeepMouseGrab(m_gesture == Gesture::Scrub);
    }
    // The move that settles the gesture already reports, so a scrub starts at the pointer's
    // current place. A card drag reports nothing.
    if (m_gesture == Gesture::Scrub)
        reportPointer(event->position().x());
    event->accept();
}

void WaveformSeekBar::mouseReleaseEvent(QMouseEvent *event)
{
    // Uses the place of the press, so a small slip before letting go does not shift the target. A
    // scrub has already reported its moves.
    if (m_gesture == Gesture::Undecided)
        reportPointer(m_pressPosition.x()); // a click
    endGesture();
    event->accept();
}

void WaveformSeekBar::mouseUngrabEvent()
{
    // When another item takes the grab, no release follows, so the gesture is reset here, without
    // a seek. Running this again after a release changes nothing.
    endGesture();
}

void WaveformSeekBar::endGesture()
{
    m_gesture = Gesture::None;
    setKeepMouseGrab(false);
}
