#pragma once

#include <QColor>
#include <QImage>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// The shadow beneath a deck card: a glow of `glowRadius` around a rounded
// rectangle the size of this item. Drawn as a picture with the scene graph's
// own texture material: the card shows it in the first frame, where a shader
// of its own costs a software renderer a program to compile at start.
class CardShadowItem : public QQuickItem
{
    Q_OBJECT
    QML_NAMED_ELEMENT(CardShadow)
    Q_PROPERTY(qreal glowRadius READ glowRadius WRITE setGlowRadius NOTIFY glowRadiusChanged)
    Q_PROPERTY(qreal cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY cornerRadiusChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
public:
    explicit CardShadowItem(QQuickItem *parent = nullptr);

    qreal glowRadius() const { return m_glowRadius; }
    void setGlowRadius(qreal radius);
    qreal cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(qreal radius);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);

    // How far the shadow reaches past the item on each side.
    qreal margin() const { return m_glowRadius + m_cornerRadius; }
    // The shadow of a `size` item (logical pixels, without the margins) at
    // `ratio` device pixels each: full inside, easing out towards its edges.
    static QImage picture(QSizeF size, qreal glowRadius, qreal cornerRadius, const QColor &color, qreal ratio);

signals:
    void glowRadiusChanged();
    void cornerRadiusChanged();
    void colorChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    qreal m_glowRadius = 12;
    qreal m_cornerRadius = 12;
    QColor m_color = QColor::fromRgbF(0, 0, 0, 0.22f);
    bool m_dirty = true;
};
