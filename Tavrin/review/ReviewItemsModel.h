#pragma once

#include "ReviewListWork.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <functional>

// The review's cards as one flat list for one ListView. A new list arrives as
// removes, moves, inserts and changes keyed by the items' keys, never as a
// reset: a reset would scroll to the top and drop the hover.
class ReviewItemsModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        KindRole = Qt::UserRole + 1,
        KeyRole,
        CardKeyRole,
        EntryIDRole,
        TrackIDRole,
        TitleRole,
        ArtistRole,
        TextRole,
        IconNameRole,
        TintRole,
        SwatchRole,
        TimeTextRole,
        TouchesFileRole,
        CountRole,
        ReasonRole,
        PathRole,
        HasLocalFileRole,
        OtherChangesRole,
        ArtworkPathRole,
        HasTrackRole,
        FirstInCardRole,
        LastInCardRole,
        ExpandedRole,
    };

    explicit ReviewItemsModel(QObject *parent = nullptr);

    // Whether a card is open; asked for every item's `expanded` role.
    void setExpandedTest(std::function<bool(const QString &cardKey)> test) { m_expanded = std::move(test); }
    // The expansion of a card changed: its items tell their views.
    void cardExpansionChanged(const QString &cardKey);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;
    [[nodiscard]] int count() const { return int(m_items.size()); }
    [[nodiscard]] const QList<ReviewListItem> &items() const { return m_items; }

    // Brings the list to `items` with the fewest row operations it can find.
    void update(const QList<ReviewListItem> &items);

    // The name of a kind as the views read it ("trackRow", ...).
    [[nodiscard]] static QString kindName(ReviewListItem::Kind kind);

signals:
    void countChanged();

private:
    QList<ReviewListItem> m_items;
    std::function<bool(const QString &)> m_expanded;
};
