#pragma once

#include <QList>
#include <QPointF>
#include <QQuickItem>
#include <QRectF>
#include <QSizeF>
#include <optional>

// Places items left to right and starts a new row when the next one does not
// fit; rows may be centred. Items keep their ideal sizes and share their row's
// top edge.
struct ChipFlowLayout {
    double spacing = 6;
    std::optional<double> rowSpacing; // none: `spacing`
    bool centered = false;

    [[nodiscard]] double rowGap() const { return rowSpacing.value_or(spacing); }
    // The size for a proposed width (none: unlimited).
    [[nodiscard]] QSizeF sizeThatFits(std::optional<double> proposedWidth, const QList<QSizeF> &sizes) const;
    // The top-leading corner of each item inside `bounds`.
    [[nodiscard]] QList<QPointF> place(const QRectF &bounds, const QList<QSizeF> &sizes) const;
};

// The layout as a QML container: its visible children are the chips.
class ChipFlow : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double spacing READ spacing WRITE setSpacing NOTIFY layoutChanged)
    // Negative: rows are `spacing` apart.
    Q_PROPERTY(double rowSpacing READ rowSpacing WRITE setRowSpacing NOTIFY layoutChanged)
    Q_PROPERTY(bool centered READ centered WRITE setCentered NOTIFY layoutChanged)

public:
    explicit ChipFlow(QQuickItem *parent = nullptr);

    [[nodiscard]] double spacing() const { return m_layout.spacing; }
    [[nodiscard]] double rowSpacing() const { return m_layout.rowSpacing.value_or(-1); }
    [[nodiscard]] bool centered() const { return m_layout.centered; }
    void setSpacing(double value);
    void setRowSpacing(double value);
    void setCentered(bool value);

signals:
    void layoutChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &data) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void componentComplete() override;

private:
    void scheduleRelayout();
    void relayout();
    [[nodiscard]] QList<QQuickItem *> chips() const;

    ChipFlowLayout m_layout;
    bool m_pending = false;
};
