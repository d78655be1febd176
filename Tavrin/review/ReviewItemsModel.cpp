/*
 * Serves the review's cards to a view as one flat list and turns each new list into row
 * operations, so that rows which stay keep their place and their delegates. update compares items
 * by two hashes: keyHash says whether two items are the same row, contentHash whether that row has
 * to be redrawn. It first drops the rows that are gone, then walks the new order from the top and
 * keeps, moves or inserts runs. Whether a card is open is not part of the items: data asks the
 * expanded test, and cardExpansionChanged tells the views to ask again.
 */
#include "ReviewItemsModel.h"

#include <QSet>

ReviewItemsModel::ReviewItemsModel(QObject *parent) : QAbstractListModel(parent) {}

int ReviewItemsModel::rowCount(const QModelIndex &parent) const
{
    // A flat list has rows under the invalid root index alone; a valid parent is an item, and
    // items have no children.
    return parent.isValid() ? 0 : int(m_items.size());
}

QString ReviewItemsModel::kindName(ReviewListItem::Kind kind)
{
    using Kind = ReviewListItem::Kind;
    // Without a default label the compiler can warn when a new kind has no name here. A value
    // outside the enum falls through to the empty string.
    switch (kind) {
    case Kind::libraryHeader:
        return QStringLiteral("libraryHeader");
    case Kind::libraryRow:
        return QStringLiteral("libraryRow");
    case Kind::libraryEnd:
        return QStringLiteral("libraryEnd");
    case Kind::removalsHeader:
        return QStringLiteral("removalsHeader");
    case Kind::removalRow:
        return QStringLiteral("removalRow");
    case Kind::removalsEnd:
        return QStringLiteral("removalsEnd");
    case Kind::trackHeader:
        return QStringLiteral("trackHeader");
    case Kind::trackRow:
        return QStringLiteral("trackRow");
    case Kind::trackEnd:
        return QStringLiteral("trackEnd");
    }
    return {};
}

QVariant ReviewItemsModel::data(const QModelIndex &index, int role) const
{
    // Views can still ask with an index from before a removal, so the row is checked against the
    // current size.
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    const ReviewListItem &item = m_items.at(index.row());
    switch (role) {
    case KindRole:
        return kindName(item.kind);
    case KeyRole:
        return item.key;
    case CardKeyRole:
        return item.cardKey;
    case EntryIDRole:
        return item.entryID;
    case TrackIDRole:
        return item.trackID;
    case TitleRole:
        return item.title;
    case ArtistRole:
        return item.artist;
    case TextRole:
        return item.text;
    case IconNameRole:
        return item.iconName;
    case TintRole:
        return item.tint;
    case SwatchRole:
        return item.swatch;
    case TimeTextRole:
        return item.timeText;
    case TouchesFileRole:
        return item.touchesFile;
    case CountRole:
        return item.count;
    case ReasonRole:
        return item.reason;
    case PathRole:
        return item.path;
    case HasLocalFileRole:
        return item.hasLocalFile;
    case OtherChangesRole:
        return item.otherChanges;
    case ArtworkPathRole:
        return item.artworkPath;
    case HasTrackRole:
        return item.hasTrack;
    case FirstInCardRole:
        return item.firstInCard;
    case LastInCardRole:
        return item.lastInCard;
    case ExpandedRole:
        // Computed at each read and not stored, so collapsing a card needs no new items. Without a
        // test each card counts as open.
        return m_expanded ? m_expanded(item.cardKey) : true;
    default:
        return {};
    }
}

QHash<int, QByteArray> ReviewItemsModel::roleNames() const
{
    // Delegates use these names, so renaming one here breaks the bindings that read it. A new role
    // needs an entry here and a case in data.
    return {
        {KindRole, "kind"},
        {KeyRole, "key"},
        {CardKeyRole, "cardKey"},
        {EntryIDRole, "entryID"},
        {TrackIDRole, "trackID"},
        {TitleRole, "title"},
        {ArtistRole, "artist"},
        {TextRole, "text"},
        {IconNameRole, "iconName"},
        {TintRole, "tint"},
        {SwatchRole, "swatch"},
        {TimeTextRole, "timeText"},
        {TouchesFileRole, "touchesFile"},
        {CountRole, "count"},
        {ReasonRole, "reason"},
        {PathRole, "path"},
        {HasLocalFileRole, "hasLocalFile"},
        {OtherChangesRole, "otherChanges"},
        {ArtworkPathRole, "artworkPath"},
        {HasTrackRole, "hasTrack"},
        {FirstInCardRole, "firstInCard"},
        {LastInCardRole, "lastInCard"},
        {ExpandedRole, "expanded"},
    };
}

void ReviewItemsModel::cardExpansionChanged(const QString &cardKey)
{
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        if (m_items.at(i).cardKey != cardKey)
            continue;
        // Relies on the items of a card standing next to each other: with card keys A, B, B, C a
        // change of B signals rows 1 to 2 once, and the search ends there.
        qsizetype end = i;
        while (end + 1 < m_items.size() && m_items.at(end + 1).cardKey == cardKey)
            ++end;
        emit dataChanged(index(int(i)), index(int(end)), {ExpandedRole});
        return;
    }
}

// Expects keyHash to be unique within the list, since it is what pairs an old row with its new
// item.
void ReviewItemsModel::update(const QList<ReviewListItem> &items)
{
    const int before = count();
    QSet<size_t> wanted;
    wanted.reserve(items.size());
    for (const ReviewListItem &item : items)
        wanted.insert(item.keyHash);

    // 1. Removes, in runs from the end so indices ahead stay valid.
    for (qsizetype i = m_items.size() - 1; i >= 0;) {
        if (wanted.contains(m_items.at(i).keyHash)) {
            --i;
            continue;
        }
        // Extends the run upwards: in [a, x, y, b] with x and y gone, i is 2 and first becomes 1,
        // so rows 1 to 2 leave in one step and the loop goes on at 0.
        qsizetype first = i;
        while (first - 1 >= 0 && !wanted.contains(m_items.at(first - 1).keyHash))
            --first;
        // The begin and end calls have to enclose the change to m_items, with row numbers from
        // before it, or views lose track of their rows. The same holds for the moves and inserts
        // below.
        beginRemoveRows({}, int(first), int(i));
        m_items.remove(first, i - first + 1);
        endRemoveRows();
        i = first - 1;
    }

    // 2. Walk the new order: keep, move a run up from further down, or insert a run.
    QHash<size_t, qsizetype> position; // key -> index in m_items, refreshed lazily after moves
    auto rebuildPositions = [&](qsizetype from) {
        // Starting at `from` is enough, because a move or an insert at that row shifts nothing
        // above it.
        for (qsizetype k = from; k < m_items.size(); ++k)
            position.insert(m_items.at(k).keyHash, k);
    };
    rebuildPositions(0);
    for (qsizetype i = 0; i < items.size();) {
        const ReviewListItem &target = items.at(i);
        // At this point the rows above i already match the new list. A row with the right key
        // stays, and a different contentHash replaces it in place without a row operation.
        if (i < m_items.size() && m_items.at(i).keyHash == target.keyHash) {
            if (m_items.at(i).contentHash != target.contentHash) {
                m_items[i] = target;
                emit dataChanged(index(int(i)), index(int(i)));
            }
            ++i;
            continue;
        }
        const auto found = position.constFind(target.keyHash);
        // A move needs the key to lie further down and the stored index to be still right; the
        // last test confirms that against the list itself.
        if (found != position.constEnd() && *found > i && *found < m_items.size()
            && m_items.at(*found).keyHash == target.keyHash) {
            // The longest run that moves together.
            const qsizetype from = *found;
            qsizetype length = 1;
            // Going from [a, b, c, d] to [c, d, a, b], i is 0 and from is 2. Both c and d match,
            // so the length is 2 and a single move does it; a and b are then in place.
            while (from + length < m_items.size() && i + length < items.size()
                   && m_items.at(from + length).keyHash == items.at(i + length).keyHash)
                ++length;
            // The target lies above the source, so i is the row number both before and after the
            // move, and the target cannot fall inside the moved range, which Qt would refuse.
            beginMoveRows({}, int(from), int(from + length - 1), {}, int(i));
            QList<ReviewListItem> run = m_items.mid(from, length);
            m_items.remove(from, length);
            for (qsizetype k = 0; k < length; ++k)
                m_items.insert(i + k, run.at(k));
            endMoveRows();
            rebuildPositions(i);
            // Contents are compared after the move has ended, since dataChanged needs the final
            // row numbers.
            for (qsizetype k = 0; k < length; ++k) {
                if (m_items.at(i + k).contentHash != items.at(i + k).contentHash) {
                    m_items[i + k] = items.at(i + k);
                    emit dataChanged(index(int(i + k)), index(int(i + k)));
                }
            }
            i += length;
            continue;
        }
        // Insert the run of keys that are new here.
        qsizetype length = 1;
        // A key without a position is new. From [a, d] to [a, b, c, d], b and c form a run of 2 at
        // row 1 and go in with one insert; d has a position, ends the run and is then already in
        // place.
        while (i + length < items.size() && !position.contains(items.at(i + length).keyHash))
            ++length;
        beginInsertRows({}, int(i), int(i + length - 1));
        for (qsizetype k = 0; k < length; ++k)
            m_items.insert(i + k, items.at(i + k));
        endInsertRows();
        rebuildPositions(i);
        i += length;
    }
    // Sent once, after the whole update, and not when as many rows came as went.
    if (count() != before)
        emit countChanged();
}
