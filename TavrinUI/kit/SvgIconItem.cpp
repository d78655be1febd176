#include "SvgIconItem.h"

#include "SymbolNames.h"
#include "SymbolNamesObject.h"

#include <QCache>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QPainter>
#include <QQuickWindow>
#include <QSGSimpleTextureNode>
#include <QSet>
#include <QSvgRenderer>
#include <QtMath>

#include <memory>

namespace {
// Icons are small and few; each file is read once per process (on the GUI thread).
QByteArray readIcon(const QString &file)
{
    static QHash<QString, QByteArray> cache;
    if (const auto it = cache.constFind(file); it != cache.constEnd())
        return *it;
    QFile in(SymbolNamesObject::iconPath(file));
    QByteArray bytes;
    if (in.open(QIODevice::ReadOnly) && in.size() < 256 * 1024)
        bytes = in.readAll();
    cache.insert(file, bytes);
    return bytes;
}

struct PictureKey {
    QString file;
    quint64 color = 0; // QRgba64, so no alpha step is lost
    bool filled = false;
    QSizeF size; // the item's, in logical pixels
    qreal dpr = 1;

    bool operator==(const PictureKey &) const = default;
};

size_t qHash(const PictureKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.file, key.color, key.filled, key.size.width(), key.size.height(), key.dpr);
}

// Pictures are painted on render threads (one per window), so the caches lock.
// A colour that animates makes a picture per step; the cost bound drops the oldest.
QMutex picturesLock;
QCache<PictureKey, QImage> pictures(8 * 1024 * 1024);

// The textures a window holds, shared by every icon node showing the same
// picture; a texture goes when the last node drawing it does (on the render thread).
QMutex texturesLock;
QHash<QQuickWindow *, QHash<PictureKey, std::weak_ptr<QSGTexture>>> textures;
QSet<QQuickWindow *> watchedWindows;

void forgetWindow(QQuickWindow *window)
{
    const QMutexLocker locker(&texturesLock);
    textures.remove(window);
}

std::shared_ptr<QSGTexture> windowTexture(QQuickWindow *window, const PictureKey &key, const QImage &image)
{
    const QMutexLocker locker(&texturesLock);
    if (!watchedWindows.contains(window)) {
        watchedWindows.insert(window);
        QObject::connect(
            window, &QQuickWindow::sceneGraphInvalidated, window, [window] { forgetWindow(window); },
            Qt::DirectConnection);
        QObject::connect(window, &QObject::destroyed, [window] {
            forgetWindow(window);
            const QMutexLocker locker(&texturesLock);
            watchedWindows.remove(window);
        });
    }
    auto &own = textures[window];
    if (auto shared = own.value(key).lock())
        return shared;
    // Drop the entries of pictures no icon shows any more now and then.
    if (own.size() >= 64 && own.size() % 64 == 0)
        own.removeIf([](const auto &entry) { return entry.value().expired(); });
    std::shared_ptr<QSGTexture> made(window->createTextureFromImage(image, QQuickWindow::TextureCanUseAtlas));
    if (made)
        made->setFiltering(QSGTexture::Linear);
    own.insert(key, made);
    return made;
}

class IconNode : public QSGSimpleTextureNode
{
public:
    PictureKey key;
    std::shared_ptr<QSGTexture> texture; // shared with the window's other icons
};
} // namespace

SvgIconItem::SvgIconItem(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
    setImplicitSize(m_size, m_size);
}

void SvgIconItem::setName(const QString &name)
{
    if (m_name == name)
        return;
    m_name = name;
    const SymbolNames::Symbol symbol = SymbolNames::symbol(name);
    m_file = symbol.file;
    m_filled = symbol.filled;
    m_svg = m_file.isEmpty() ? QByteArray() : readIcon(m_file);
    emit nameChanged();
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

void SvgIconItem::setIconSize(qreal size)
{
    if (qFuzzyCompare(m_size, size))
        return;
    m_size = size;
    setImplicitSize(size, size);
    emit sizeChanged();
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

QImage SvgIconItem::picture(const QString &file, const QByteArray &svg, const QColor &color, bool filled, QSizeF size,
                            qreal dpr)
{
    if (svg.isEmpty() || size.isEmpty() || dpr <= 0)
        return {};
    const PictureKey key{file, color.rgba64(), filled, size, dpr};
    {
        const QMutexLocker locker(&picturesLock);
        if (const QImage *image = pictures.object(key))
            return *image;
    }
    QSvgRenderer renderer(tintedSvg(svg, color, filled));
    if (!renderer.isValid())
        return {};
    // Laid out as a painted item's texture was, so icons look as they did: the
    // whole item rounded to logical pixels, then to device pixels, the icon in
    // the middle of its smaller side.
    const QSize rounded = size.toSize();
    if (rounded.isEmpty())
        return {};
    QImage image(qRound(rounded.width() * dpr), qRound(rounded.height() * dpr), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(qreal(image.width()) / rounded.width(), qreal(image.height()) / rounded.height());
        painter.setOpacity(color.alphaF());
        const qreal side = std::min(size.width(), size.height());
        renderer.render(&painter, QRectF((size.width() - side) / 2, (size.height() - side) / 2, side, side));
    }
    const QMutexLocker locker(&picturesLock);
    pictures.insert(key, new QImage(image), qMax<qsizetype>(1, image.sizeInBytes()));
    return image;
}

QSGNode *SvgIconItem::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    auto *node = static_cast<IconNode *>(old);
    if (m_svg.isEmpty() || width() <= 0 || height() <= 0 || m_color.alpha() == 0) {
        delete node;
        return nullptr;
    }
    const qreal dpr = window()->effectiveDevicePixelRatio();
    const PictureKey key{m_file, m_color.rgba64(), m_filled, size(), dpr};
    if (!node || node->key != key) {
        const QImage image = picture(m_file, m_svg, m_color, m_filled, key.size, dpr);
        std::shared_ptr<QSGTexture> texture = image.isNull() ? nullptr : windowTexture(window(), key, image);
        if (!texture) {
            delete node;
            return nullptr;
        }
        if (!node)
            node = new IconNode;
        node->key = key;
        node->texture = std::move(texture);
        node->setTexture(node->texture.get());
    }
    node->setRect(QRectF(QPointF(0, 0), size().toSize())); // the texture's logical size
    return node;
}

void SvgIconItem::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        update();
}

void SvgIconItem::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemDevicePixelRatioHasChanged)
        update();
}
