#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// Paints one single-colour SVG icon in a colour: the file's "currentColor"
// becomes `color`, and with `filled` its shapes are filled as well. Used by Icon.qml.
class SvgIconItem : public QQuickPaintedItem
{
    Q_OBJECT
    QML_NAMED_ELEMENT(SvgIcon)
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(bool filled READ filled WRITE setFilled NOTIFY filledChanged)
    Q_PROPERTY(bool valid READ valid NOTIFY validChanged)
public:
    explicit SvgIconItem(QQuickItem *parent = nullptr);

    QUrl source() const { return m_source; }
    void setSource(const QUrl &source);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    bool filled() const { return m_filled; }
    void setFilled(bool filled);
    bool valid() const { return !m_svg.isEmpty(); }

    void paint(QPainter *painter) override;

    // The icon's SVG text with its colour put in; empty when the file cannot be read.
    static QByteArray tintedSvg(const QByteArray &svg, const QColor &color, bool filled);

signals:
    void sourceChanged();
    void colorChanged();
    void filledChanged();
    void validChanged();

private:
    QUrl m_source;
    QColor m_color = Qt::black;
    bool m_filled = false;
    QByteArray m_svg; // the file as read, before tinting
};
