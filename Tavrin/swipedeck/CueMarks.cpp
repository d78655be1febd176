#include "CueMarks.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPainterPath>

CueMarks::CueMarks(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void CueMarks::setMarkers(const QVariantList &markers)
{
    if (markers == m_markers)
        return;
    m_markers = markers;
    emit markersChanged();
    update();
}

void CueMarks::setFontFamily(const QString &family)
{
    if (family == m_fontFamily)
        return;
    m_fontFamily = family;
    emit fontFamilyChanged();
    update();
}

void CueMarks::paint(QPainter *painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing);
    QFont font(m_fontFamily);
    font.setPixelSize(8);
    font.setBold(true);
    painter->setFont(font);
    const double h = height();
    for (const QVariant &value : m_markers) {
        const QVariantMap m = value.toMap();
        const double left = m.value(QStringLiteral("x")).toDouble() + overhang - 7;
        const double top = m.value(QStringLiteral("level")).toInt() * levelStep;
        const QColor color = m.value(QStringLiteral("color")).value<QColor>();
        const QString letter = m.value(QStringLiteral("letter")).toString();
        painter->setPen(Qt::NoPen);
        painter->setBrush(color);
        if (letter.isEmpty()) {
            // A memory cue: a triangle pointing down.
            QPainterPath triangle;
            triangle.moveTo(left + 2.5, top);
            triangle.lineTo(left + 11.5, top);
            triangle.lineTo(left + 7, top + 7);
            triangle.closeSubpath();
            painter->drawPath(triangle);
            continue;
        }
        painter->drawRect(QRectF(left + 6, 0, 2, h));
        const QRectF head(left + 1, top, headSize, headSize);
        painter->drawRoundedRect(head, 3, 3);
        painter->setPen(m.value(QStringLiteral("darkText")).toBool() ? Qt::black : Qt::white);
        painter->drawText(head, Qt::AlignCenter, letter);
    }
}
