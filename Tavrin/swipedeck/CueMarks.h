#pragma once

#include <QQuickPaintedItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The cue marks of the card's strip, all drawn by one item: a hot cue as a
// line under its lettered head, a memory cue as a small triangle, each at its
// level. Takes no pointer: the strip beneath seeks, the heads' own areas
// jump. A card shows a dozen or more marks, and an item tree per mark made
// every card slow to build.
class CueMarks : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    // The strip's markers: maps with x (on the strip), letter, level, color, darkText.
    Q_PROPERTY(QVariantList markers READ markers WRITE setMarkers NOTIFY markersChanged)
    Q_PROPERTY(QString fontFamily READ fontFamily WRITE setFontFamily NOTIFY fontFamilyChanged)
    Q_PROPERTY(double overhang READ overhangValue CONSTANT)

public:
    explicit CueMarks(QQuickItem *parent = nullptr);

    [[nodiscard]] QVariantList markers() const { return m_markers; }
    void setMarkers(const QVariantList &markers);
    [[nodiscard]] QString fontFamily() const { return m_fontFamily; }
    void setFontFamily(const QString &family);

    [[nodiscard]] double overhangValue() const { return overhang; }

    void paint(QPainter *painter) override;

    // The item reaches this far past the strip on either side: a mark at an
    // end of the strip stands half outside it.
    static constexpr double overhang = 8;
    // Sizes of a mark, in points from the marker's x.
    static constexpr double levelStep = 13;
    static constexpr double headSize = 12;

signals:
    void markersChanged();
    void fontFamilyChanged();

private:
    QVariantList m_markers;
    QString m_fontFamily;
};
