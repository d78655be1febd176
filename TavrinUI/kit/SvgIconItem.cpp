#include "SvgIconItem.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

namespace {
// Icons are small and few; each file is read once per process.
QByteArray readIcon(const QUrl &url)
{
    static QHash<QUrl, QByteArray> cache;
    if (const auto it = cache.constFind(url); it != cache.constEnd())
        return *it;
    QString path = url.scheme() == QLatin1String("qrc") ? QLatin1Char(':') + url.path() : url.toLocalFile();
    QFile file(path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly) && file.size() < 256 * 1024)
        bytes = file.readAll();
    cache.insert(url, bytes);
    return bytes;
}
} // namespace

SvgIconItem::SvgIconItem(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void SvgIconItem::setSource(const QUrl &source)
{
    if (m_source == source)
        return;
    const bool wasValid = valid();
    m_source = source;
    m_svg = source.isEmpty() ? QByteArray() : readIcon(source);
    emit sourceChanged();
    if (wasValid != valid())
        emit validChanged();
    update();
}

void SvgIconItem::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    emit colorChanged();
    update();
}

void SvgIconItem::setFilled(bool filled)
{
    if (m_filled == filled)
        return;
    m_filled = filled;
    emit filledChanged();
    update();
}

QByteArray SvgIconItem::tintedSvg(const QByteArray &svg, const QColor &color, bool filled)
{
    if (svg.isEmpty())
        return {};
    const QByteArray name = color.name(QColor::HexRgb).toLatin1();
    QByteArray out = svg;
    out.replace("currentColor", name);
    if (filled)
        out.replace("fill=\"none\"", "fill=\"" + name + "\"");
    return out;
}

void SvgIconItem::paint(QPainter *painter)
{
    if (m_svg.isEmpty() || width() <= 0 || height() <= 0)
        return;
    QSvgRenderer renderer(tintedSvg(m_svg, m_color, m_filled));
    if (!renderer.isValid())
        return;
    const double side = std::min(width(), height());
    const QRectF box((width() - side) / 2, (height() - side) / 2, side, side);
    painter->setOpacity(m_color.alphaF());
    renderer.render(painter, box);
}
