#pragma once

#include "RemovalReason.h"
#include "Track.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QStringList>
#include <optional>
#include <QtQml/qqmlregistration.h>

class AppState;

// The cards of the deck: the first five deck ids, front card first. Changes
// arrive as inserts, removals and moves (never a reset), so a card keeps its
// delegate, and a leaving card its animation, while the stack changes.
class DeckCardModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The controller owns it")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
    Q_PROPERTY(QString topTrackID READ topTrackID NOTIFY topTrackIDChanged)

public:
    enum Role {
        TrackIDRole = Qt::UserRole + 1,
        StackIndexRole,
        HasTrackRole,
        TitleRole,
        ArtistRole,
        RatingRole,
        ColorIDRole,
        RemovalReasonRole, // -1 without a pending removal, else the reason's number
        CoverSourceRole,   // image provider URL, empty without artwork
        FileMissingRole,
        DetailLineRole, // label, year, month added, play count
        EnergyRole,     // -1 when unknown
    };
    static constexpr int maxCards = 5;

    explicit DeckCardModel(QObject *parent = nullptr);

    void setAppState(AppState *state);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] QStringList ids() const;
    [[nodiscard]] QString topTrackID() const { return m_cards.isEmpty() ? QString() : m_cards.first().id; }
    [[nodiscard]] std::optional<Track> track(int row) const;

    // Brings the rows in line with the deck and the tracks' pending edits.
    void sync();
    // The ids in a new order: removals, then moves and inserts, one row at a time.
    void setIDs(const QStringList &ids);

signals:
    // The ids the rows are about to hold, before any row changes: a card's
    // delegate asks for its cover as soon as its row is inserted.
    void idsAboutToChange(const QStringList &ids);
    void countChanged();
    void topTrackIDChanged();

private:
    struct Card {
        QString id;
        std::optional<Track> track;
        std::optional<RemovalReason> removal;
        QString coverSource;
        bool operator==(const Card &) const = default;
    };
    [[nodiscard]] Card makeCard(const QString &id) const;
    void refreshRows();

    QPointer<AppState> m_state;
    QList<Card> m_cards;
};
