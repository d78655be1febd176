/*
 * Paints a soft shadow into an image and shows it through a textured scene graph node that is
 * larger than the item. The setters and size changes set m_dirty and call update();
 * updatePaintNode then redraws the picture if the flag is set or the node is new, and clears the
 * flag. The picture multiplies two one-dimensional falloffs, one across and one down.
 */
#include "CardShadowItem.h"

#include <QQuickWindow>
#include <QSGImageNode>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
float smoothstep(float edge, float x)
{
    const float t = std::clamp(x / edge, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// The falloff along one side, one value per device pixel, squared as the
// shadow's alpha is.
std::vector<float> falloff(int pixels, float reach, qreal ratio)
{
    std::vector<float> values(std::size_t(std::max(pixels, 0)));
    for (int i = 0; i < pixels; ++i) {
        // Distance from the pixel's centre to the nearer end, in logical pixels, so the curve
        // keeps its shape at other ratios.
        const float fromEdge = float(std::min(i + 0.5, pixels - i - 0.5) / ratio);
        // A reach of zero would make smoothstep divide by zero, so the side is full throughout
        // instead. Halfway along the reach smoothstep gives 0.5, and the stored square is 0.25.
        const float s = reach > 0 ? smoothstep(reach, fromEdge) : 1.0f;
        values[std::size_t(i)] = s * s;
    }
    return values;
}
} // namespace

CardShadowItem::CardShadowItem(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

void CardShadowItem::setGlowRadius(qreal radius)
{
    if (qFuzzyCompare(m_glowRadius, radius))
        return;
    m_glowRadius = radius;
    m_dirty = true;
    emit glowRadiusChanged();
    update();
}

void CardShadowItem::setCornerRadius(qreal radius)
{
    if (qFuzzyCompare(m_cornerRadius, radius))
        return;
    m_cornerRadius = radius;
    m_dirty = true;
    emit cornerRadiusChanged();
    update();
}

void CardShadowItem::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    m_dirty = true;
    emit colorChanged();
    update();
}

void CardShadowItem::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // A move leaves the picture valid; only a new size needs another.
    if (newGeometry.size() != oldGeometry.size()) {
        m_dirty = true;
        update();
    }
}

QImage CardShadowItem::picture(QSizeF size, qreal glowRadius, qreal cornerRadius, const QColor &color, qreal ratio)
{
    const qreal margin = glowRadius + cornerRadius;
    // Rounded up to whole device pixels. A 100 by 50 item with both radii 12 has a margin of 24,
    // which at ratio 2 gives 296 by 196.
    const int width = int(std::ceil((size.width() + 2 * margin) * ratio));
    const int height = int(std::ceil((size.height() + 2 * margin) * ratio));
    if (width <= 0 || height <= 0)
        return {};
    // Full inside, easing out over the glow and twice the corner towards the edges.
    const float reach = float(glowRadius + 2 * cornerRadius);
    const std::vector<float> across = falloff(width, reach, ratio);
    const std::vector<float> down = falloff(height, reach, ratio);
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    const float r = float(color.redF()), g = float(color.greenF()), b = float(color.blueF()), a = float(color.alphaF());
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const float alpha = a * across[std::size_t(x)] * down[std::size_t(y)];
            // The premultiplied format wants each colour channel already scaled by alpha.
            line[x] =
                qRgba(qRound(255 * r * alpha), qRound(255 * g * alpha), qRound(255 * b * alpha), qRound(255 * alpha));
        }
    }
    image.setDevicePixelRatio(ratio);
    return image;
}

QSGNode *CardShadowItem::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    auto *node = static_cast<QSGImageNode *>(old);
    if (width() <= 0 || height() <= 0 || !window()) {
        delete node;
        return nullptr;
    }
    const qreal ratio = window()->effectiveDevicePixelRatio();
    if (!node) {
        node = window()->createImageNode();
        // The node frees its texture, also when setTexture replaces it, so redraws leave no old
        // textures behind.
        node->setOwnsTexture(true);
        node->setFiltering(QSGTexture::Linear);
        // A new node has no texture yet, even if no property changed since the last picture.
        m_dirty = true;
    }
    if (m_dirty) {
        const QImage image = picture(size(), m_glowRadius, m_cornerRadius, m_color, ratio);
        if (image.isNull()) {
            delete node;
            return nullptr;
        }
        node->setTexture(window()->createTextureFromImage(image));
        m_dirty = false;
    }
    const qreal margin = this->margin();
    node->setRect(QRectF(-margin, -margin, width() + 2 * margin, height() + 2 * margin));
    return node;
}
