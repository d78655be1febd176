/*
 * Breaks a list of sizes into rows and keeps a QML container's children in those rows.
 * ChipFlowLayout does the arithmetic without touching items; ChipFlow feeds it the implicit sizes
 * of its visible children and applies the result. Property, child and width changes go through
 * scheduleRelayout, which merges them into one queued relayout.
 */
#include "ChipFlowLayout.h"

#include <QMetaObject>
#include <limits>

QSizeF ChipFlowLayout::sizeThatFits(std::optional<double> proposedWidth, const QList<QSizeF> &sizes) const
{
    if (sizes.isEmpty())
        return {proposedWidth.value_or(0), 0};
    const double maxWidth = proposedWidth.value_or(std::numeric_limits<double>::infinity());
    double x = 0, usedHeight = 0, rowHeight = 0, widest = 0;
    for (const QSizeF &size : sizes) {
        const double w = size.width(), h = size.height();
        // x already includes the gap after the previous item. With width 90, spacing 6 and three
        // items 40 wide, the second ends at 86 and fits; the third would end at 132 and wraps. The
        // test for x > 0 lets an item wider than the limit have a row to itself without an empty
        // row before it.
        if (x > 0 && x + w > maxWidth) {
            usedHeight += rowHeight + rowGap();
            rowHeight = h < 0 ? 0 : h;
            widest = qMax(widest, w);
            x = w + spacing;
        } else {
            widest = qMax(widest, x + w);
            rowHeight = qMax(rowHeight, h);
            x = x + w + spacing;
        }
    }
    // widest matters only without a proposed width, when nothing wraps and it is the length of the
    // single row.
    return {proposedWidth.value_or(widest), usedHeight + rowHeight};
}

QList<QPointF> ChipFlowLayout::place(const QRectF &bounds, const QList<QSizeF> &sizes) const
{
    // Rows of item indices; the wrap test counts one trailing gap.
    QList<QList<qsizetype>> rows(1);
    double x = 0;
    for (qsizetype i = 0; i < sizes.size(); ++i) {
        const double w = sizes[i].width();
        // Must stay the same test as in sizeThatFits, or the reported height would not match the
        // rows placed here.
        if (x > 0 && x + w > bounds.width()) {
            rows.append(QList<qsizetype>());
            x = 0;
        }
        rows.last().append(i);
        x += w + spacing;
    }
    QList<QPointF> points(sizes.size());
    double y = bounds.top();
    for (const auto &row : rows) {
        if (row.isEmpty())
            continue;
        // Rows are collected first because centring needs a row's full width before its first item
        // is placed. In the example of width 90, a row of two is 86 wide and starts 2 in; a row
        // too wide for the bounds starts at the left edge.
        double rowWidth = 0, rowHeight = 0;
        for (qsizetype i : row) {
            rowWidth += sizes[i].width();
            rowHeight = qMax(rowHeight, sizes[i].height());
        }
        double px = bounds.left();
        if (centered)
            px += qMax(0.0, (bounds.width() - (rowWidth + spacing * double(row.size() - 1))) / 2);
        for (qsizetype i : row) {
            points[i] = {px, y};
            px += sizes[i].width() + spacing;
        }
        y += rowHeight + rowGap();
    }
    return points;
}

ChipFlow::ChipFlow(QQuickItem *parent) : QQuickItem(parent) {}

void ChipFlow::setSpacing(double value)
{
    if (qFuzzyCompare(m_layout.spacing, value))
        return;
    m_layout.spacing = value;
    emit layoutChanged();
    scheduleRelayout();
}

void ChipFlow::setRowSpacing(double value)
{
    // Any negative value is stored as none, so -5 reads back as -1.
    const std::optional<double> next = value < 0 ? std::nullopt : std::optional<double>(value);
    if (next == m_layout.rowSpacing)
        return;
    m_layout.rowSpacing = next;
    emit layoutChanged();
    scheduleRelayout();
}

void ChipFlow::setCentered(bool value)
{
    if (m_layout.centered == value)
        return;
    m_layout.centered = value;
    emit layoutChanged();
    scheduleRelayout();
}

QList<QQuickItem *> ChipFlow::chips() const
{
    // isVisible is also false while a parent is hidden, so the list is then empty until
    // visibleChanged brings the chips back.
    QList<QQuickItem *> out;
    for (QQuickItem *child : childItems())
        if (child->isVisible())
            out.append(child);
    return out;
}

void ChipFlow::itemChange(ItemChange change, const ItemChangeData &data)
{
    if (change == ItemChildAddedChange && data.item) {
        connect(data.item, &QQuickItem::implicitWidthChanged, this, &ChipFlow::scheduleRelayout);
        connect(data.item, &QQuickItem::implicitHeightChanged, this, &ChipFlow::scheduleRelayout);
        connect(data.item, &QQuickItem::visibleChanged, this, &ChipFlow::scheduleRelayout);
        scheduleRelayout();
    } else if (change == ItemChildRemovedChange && data.item) {
        // A removed child may live on under another parent and must no longer trigger passes here.
        disconnect(data.item, nullptr, this, nullptr);
        scheduleRelayout();
    }
    QQuickItem::itemChange(change, data);
}

void ChipFlow::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // Height is left out: relayout itself changes it through the implicit height, and the rows do
    // not depend on it.
    if (newGeometry.width() != oldGeometry.width())
        scheduleRelayout();
}

void ChipFlow::componentComplete()
{
    QQuickItem::componentComplete();
    relayout();
}

void ChipFlow::scheduleRelayout()
{
    if (m_pending)
        return;
    m_pending = true;
    QMetaObject::invokeMethod(
        this, [this] { relayout(); }, Qt::QueuedConnection);
}

void ChipFlow::relayout()
{
    // Cleared first, so that a change caused by this pass can queue another one.
    m_pending = false;
    const QList<QQuickItem *> items = chips();
    QList<QSizeF> sizes;
    sizes.reserve(items.size());
    for (QQuickItem *item : items)
        sizes.append({item->implicitWidth(), item->implicitHeight()});
    // One row of everything is the ideal width; the height follows the width given.
    setImplicitWidth(m_layout.sizeThatFits(std::nullopt, sizes).width());
    const std::optional<double> given = widthValid() || width() > 0 ? std::optional<double>(width()) : std::nullopt;
    setImplicitHeight(m_layout.sizeThatFits(given, sizes).height());
    const QList<QPointF> points = m_layout.place(QRectF(0, 0, given.value_or(implicitWidth()), height()), sizes);
    for (qsizetype i = 0; i < items.size(); ++i) {
        items[i]->setPosition(points[i]);
        items[i]->setSize(sizes[i]);
    }
}
