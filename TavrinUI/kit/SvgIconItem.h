#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

// One icon by its symbol name, in one colour: the file's "currentColor" becomes
// `color`, and ".fill" names have their shapes filled as well. The root of
// Icon.qml, so an icon is a single object. Each picture (file, colour, filled,
// pixel size) is rasterised once per process and drawn from the window's
// texture atlas, shared by every icon showing it, so icons batch.
class SvgIconItem : public QQuickItem
{
    Q_OBJECT
    QML_NAMED_ELEMENT(SvgIcon)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(qreal size READ iconSize WRITE setIconSize NOTIFY sizeChanged)
    Q_PROPERTY(bool known READ known NOTIFY nameChanged)
    Q_PROPERTY(bool filled READ filled NOTIFY nameChanged)
    Q_PROPERTY(bool valid READ valid NOTIFY nameChanged)
public:
    explicit SvgIconItem(QQuickItem *parent = nullptr);

    QString name() const { return m_name; }
    void setName(const QString &name);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    qreal iconSize() const { return m_size; }
    void setIconSize(qreal size);
    bool known() const { return !m_file.isEmpty(); }
    bool filled() const { return m_filled; }
    bool valid() const { return !m_svg.isEmpty(); } // the name's file could be read

    // The icon's SVG text with its colour put in; empty when the file cannot be read.
    static QByteArray tintedSvg(const QByteArray &svg, const QColor &color, bool filled);
    // The picture of `svg` in `color` for an item of `size` at `dpr`, painted
    // once per process; null for an empty or unreadable SVG.
    static QImage picture(const QString &file, const QByteArray &svg, const QColor &color, bool filled, QSizeF size,
                          qreal dpr);

signals:
    void nameChanged();
    void colorChanged();
    void sizeChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    QString m_name;
    QString m_file;   // the icon's file name; empty for an unknown name
    QByteArray m_svg; // the file as read, before tinting
    QColor m_color = Qt::black;
    qreal m_size = 16;
    bool m_filled = false;
};
