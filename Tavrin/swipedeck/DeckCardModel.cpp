#include "DeckCardModel.h"

#include "AppState.h"
#include "deck/DeckQueue.h"
#include "edits/TrackEdits.h"
#include "JournalStore.h"
#include "TrackCoverProvider.h"
#include "TrackDetailLine.h"

DeckCardModel::DeckCardModel(QObject *parent) : QAbstractListModel(parent) {}

void DeckCardModel::setAppState(AppState *state)
{
    if (m_state == state)
        return;
    if (m_state)
        disconnect(m_state, nullptr, this, nullptr);
    m_state = state;
    if (state) {
        connect(state->deckQueue(), &DeckQueue::deckIDsChanged, this, &DeckCardModel::sync);
        connect(state, &AppState::artworkVersionChanged, this, &DeckCardModel::sync);
        connect(state, &AppState::workingCopyChanged, this, &DeckCardModel::sync);
        connect(state->journal(), &JournalStore::entriesChanged, this, &DeckCardModel::sync);
    }
    sync();
}

int DeckCardModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_cards.size());
}

QHash<int, QByteArray> DeckCardModel::roleNames() const
{
    return {
        {TrackIDRole, "trackID"},         {StackIndexRole, "stackIndex"},
        {HasTrackRole, "hasTrack"},       {TitleRole, "title"},
        {ArtistRole, "artist"},           {RatingRole, "rating"},
        {ColorIDRole, "colorID"},         {RemovalReasonRole, "removalReason"},
        {CoverSourceRole, "coverSource"}, {FileMissingRole, "fileMissing"},
        {DetailLineRole, "detailLine"},   {EnergyRole, "energy"},
    };
}

QVariant DeckCardModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_cards.size())
        return {};
    const Card &card = m_cards.at(index.row());
    switch (role) {
    case TrackIDRole:
        return card.id;
    case StackIndexRole:
        return index.row();
    case HasTrackRole:
        return card.track.has_value();
    case TitleRole:
        return card.track ? card.track->title : QString();
    case ArtistRole:
        return card.track ? card.track->artist.value_or(QString()) : QString();
    case RatingRole:
        return card.track ? card.track->rating : 0;
    case ColorIDRole:
        return card.track ? card.track->colorID.value_or(QString()) : QString();
    case RemovalReasonRole:
        return card.removal ? int(*card.removal) : -1;
    case CoverSourceRole:
        return card.coverSource;
    case FileMissingRole:
        return card.track && card.track->isFileMissing();
    case DetailLineRole:
        return card.track ? TrackDetailLine::text(*card.track) : QString();
    case EnergyRole:
        return card.track ? card.track->energy().value_or(-1) : -1;
    default:
        return {};
    }
}

QStringList DeckCardModel::ids() const
{
    QStringList out;
    for (const Card &card : m_cards)
        out.append(card.id);
    return out;
}

std::optional<Track> DeckCardModel::track(int row) const
{
    return row >= 0 && row < m_cards.size() ? m_cards.at(row).track : std::nullopt;
}

DeckCardModel::Card DeckCardModel::makeCard(const QString &id) const
{
    Card card{id, std::nullopt, std::nullopt, {}};
    if (!m_state)
        return card;
    card.track = m_state->trackEdits()->effectiveTrack(id);
    card.removal = m_state->trackEdits()->pendingRemovalReason(id);
    if (card.track)
        card.coverSource = TrackCoverProvider::source(*card.track, m_state->artworkVersion());
    return card;
}

void DeckCardModel::sync()
{
    setIDs(m_state ? m_state->deckQueue()->deckIDs().mid(0, maxCards) : QStringList());
    refreshRows();
}

void DeckCardModel::setIDs(const QStringList &target)
{
    const QString oldTop = topTrackID();
    const qsizetype oldCount = m_cards.size();
    emit idsAboutToChange(target);
    for (qsizetype i = m_cards.size() - 1; i >= 0; --i) {
        if (!target.contains(m_cards.at(i).id)) {
            beginRemoveRows({}, int(i), int(i));
            m_cards.removeAt(i);
            endRemoveRows();
        }
    }
    for (qsizetype i = 0; i < target.size(); ++i) {
        if (i < m_cards.size() && m_cards.at(i).id == target.at(i))
            continue;
        qsizetype from = -1;
        for (qsizetype j = i + 1; j < m_cards.size(); ++j) {
            if (m_cards.at(j).id == target.at(i)) {
                from = j;
                break;
            }
        }
        if (from >= 0) {
            beginMoveRows({}, int(from), int(from), {}, int(i));
            m_cards.move(from, i);
            endMoveRows();
        } else {
            beginInsertRows({}, int(i), int(i));
            m_cards.insert(i, makeCard(target.at(i)));
            endInsertRows();
        }
    }
    if (m_cards.size() != oldCount)
        emit countChanged();
    if (topTrackID() != oldTop)
        emit topTrackIDChanged();
}

void DeckCardModel::refreshRows()
{
    for (qsizetype i = 0; i < m_cards.size(); ++i) {
        Card fresh = makeCard(m_cards.at(i).id);
        // The stack index follows the row; a moved row reports it again.
        const QModelIndex at = index(int(i));
        if (!(fresh == m_cards.at(i))) {
            m_cards[i] = std::move(fresh);
            emit dataChanged(at, at);
        } else {
            emit dataChanged(at, at, {StackIndexRole});
        }
    }
}
