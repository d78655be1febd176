/*
 * Answers the filter bar's questions about the library: which tracks lie below a playlist, how the
 * playlist menu is laid out, and which keys, energies and genres occur. For the menu,
 * childrenByParent groups the flat list and playlistNodes walks the groups, sorting each level
 * with sortSiblings. Both tree walks keep a set of ids so that cyclic parent links end. The value
 * lists are gathered through hashes, whose order is arbitrary, and then put in a fixed order.
 */
#include "LibraryOrders.h"

#include "StandardCollator.h"

#include <QCollatorSortKey>
#include <algorithm>
#include <optional>
#include <vector>

namespace {

// `rest` is a view into the string given to splitKey, so that string must outlive the parts.
struct KeyParts {
    int number = 99;
    QStringView rest;
};

// "8A" gives 8 and "A", "10B" gives 10 and "B", so 8A comes before 10B although "1" sorts before
// "8" as text. "Am" gives 99 and "Am".
KeyParts splitKey(const QString &key)
{
    qsizetype run = 0;
    while (run < key.size() && key[run].isNumber())
        ++run;
    KeyParts parts;
    parts.rest = QStringView(key).mid(run);
    if (run > 0) {
        bool ok = false;
        // Only plain decimal digits form a number; other numerals count as none.
        const int value = QStringView(key).left(run).toInt(&ok, 10);
        // A run too long for an int fails in toInt and also keeps 99. In either case the run has
        // already been cut from `rest`.
        bool ascii = true;
        for (qsizetype i = 0; i < run; ++i)
            ascii = ascii && key[i].unicode() >= '0' && key[i].unicode() <= '9';
        if (ok && ascii)
            parts.number = value;
    }
    return parts;
}

// `path` holds the ids from the top down to the current parent and is shared by the whole
// recursion. It blocks an id just below itself, so the same id may still appear in two separate
// branches.
QList<PlaylistNode> nodesUnder(const QString &parentID, const QHash<QString, QList<RBPlaylist>> &children,
                               QSet<QString> &path)
{
    QList<RBPlaylist> siblings;
    for (const RBPlaylist &p : children.value(parentID)) {
        if (p.kind != RBPlaylist::Kind::smart && !path.contains(p.id))
            siblings.append(p);
    }
    LibraryOrders::sortSiblings(siblings);
    QList<PlaylistNode> nodes;
    for (const RBPlaylist &p : std::as_const(siblings)) {
        // Must be in the path before the descent and out of it before the next sibling. If folders
        // A and B contain only each other, the walk from A enters B, skips A there, finds B empty
        // and drops it.
        path.insert(p.id);
        QList<PlaylistNode> below = nodesUnder(p.id, children, path);
        path.remove(p.id);
        if (p.kind == RBPlaylist::Kind::playlist || (p.kind == RBPlaylist::Kind::folder && !below.isEmpty()))
            nodes.append(PlaylistNode(p.id, p.name, p.kind, std::move(below)));
    }
    return nodes;
}

} // namespace

// Depth-first with an explicit stack, so deep nesting costs no call depth. `byID` points into
// `playlists`, which stays unchanged during the walk.
QSet<QString> LibraryOrders::playlistMembers(const QList<RBPlaylist> &playlists, const QString &id)
{
    QHash<QString, const RBPlaylist *> byID;
    QHash<QString, QList<QString>> childIDs;
    for (const RBPlaylist &p : playlists) {
        byID.insert(p.id, &p); // a later playlist with the same id wins
        childIDs[p.parentID].append(p.id);
    }
    QSet<QString> members;
    QSet<QString> expanded;
    QList<QString> stack{id};
    while (!stack.isEmpty()) {
        const QString current = stack.takeLast();
        // An id can be pushed twice before its first visit, for instance when two entries share
        // it, so the test when pushing is not enough.
        if (expanded.contains(current))
            continue;
        expanded.insert(current);
        const RBPlaylist *playlist = byID.value(current, nullptr);
        // An id without a playlist ends here, before its children are looked up: an unknown start
        // id gives an empty set even if playlists name it as their parent.
        if (!playlist)
            continue;
        for (const QString &track : playlist->trackIDs)
            members.insert(track);
        for (const QString &child : childIDs.value(current)) {
            if (!expanded.contains(child))
                stack.append(child);
        }
    }
    return members;
}

// Computes one collation key per playlist up front rather than collating names in each comparison.
void LibraryOrders::sortSiblings(QList<RBPlaylist> &siblings)
{
    const QCollator collator = standardCollator();
    struct Keyed {
        std::optional<int> seq;
        QCollatorSortKey name;
        qsizetype index;
        RBPlaylist playlist;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(siblings.size());
    for (qsizetype i = 0; i < siblings.size(); ++i)
        keyed.push_back({siblings[i].seq, collator.sortKey(siblings[i].name), i, siblings[i]});
    // With seq 2 "B", seq 1 "Z" and no seq "A" the order is Z, B, A. The index settles full ties,
    // which std::sort would otherwise leave in any order.
    std::sort(keyed.begin(), keyed.end(), [](const Keyed &a, const Keyed &b) {
        if (a.seq.has_value() != b.seq.has_value())
            return a.seq.has_value();
        if (a.seq && *a.seq != *b.seq)
            return *a.seq < *b.seq;
        if (const int byName = a.name.compare(b.name); byName != 0)
            return byName < 0;
        return a.index < b.index;
    });
    for (qsizetype i = 0; i < siblings.size(); ++i)
        siblings[i] = std::move(keyed[size_t(i)].playlist);
}

QList<PlaylistNode> LibraryOrders::playlistNodes(const QString &parentID,
                                                 const QHash<QString, QList<RBPlaylist>> &childrenByParent)
{
    // The starting parent counts as visited, so a descendant that bears its id is not entered
    // again.
    QSet<QString> path{parentID};
    return nodesUnder(parentID, childrenByParent, path);
}

QHash<QString, QList<RBPlaylist>> LibraryOrders::childrenByParent(const QList<RBPlaylist> &playlists)
{
    QHash<QString, QList<RBPlaylist>> groups;
    for (const RBPlaylist &p : playlists)
        groups[p.parentID].append(p);
    return groups;
}

bool LibraryOrders::keyLess(const QString &a, const QString &b)
{
    const KeyParts pa = splitKey(a);
    const KeyParts pb = splitKey(b);
    if (pa.number != pb.number)
        return pa.number < pb.number;
    if (const int rest = pa.rest.compare(pb.rest); rest != 0)
        return rest < 0;
    // Reached by keys such as "8A" and "08A", which both split into 8 and "A"; as text "08A" goes
    // first. Only identical keys compare equal, which makes the order of availableKeys independent
    // of the set's.
    return a < b;
}

QStringList LibraryOrders::availableKeys(const QList<Track> &tracks)
{
    QSet<QString> distinct;
    for (const Track &t : tracks) {
        if (t.key)
            distinct.insert(*t.key);
    }
    QStringList keys(distinct.cbegin(), distinct.cend());
    std::sort(keys.begin(), keys.end(), keyLess);
    return keys;
}

QList<int> LibraryOrders::availableEnergies(const QList<Track> &tracks)
{
    QSet<int> distinct;
    for (const Track &t : tracks) {
        if (const std::optional<int> energy = t.energy())
            distinct.insert(*energy);
    }
    QList<int> energies(distinct.cbegin(), distinct.cend());
    std::sort(energies.begin(), energies.end());
    return energies;
}

// The hash only counts; `firstSeen` carries the order. House, Techno, Techno, Trance gives the
// counts 1, 2, 1 and, after the stable sort, Techno, House, Trance.
QStringList LibraryOrders::topGenres(const QList<Track> &tracks, qsizetype limit)
{
    QHash<QString, qsizetype> counts;
    QStringList firstSeen;
    for (const Track &t : tracks) {
        if (!t.genre || t.genre->isEmpty())
            continue;
        auto it = counts.find(*t.genre);
        if (it == counts.end()) {
            counts.insert(*t.genre, 1);
            firstSeen.append(*t.genre);
        } else {
            ++it.value();
        }
    }
    std::stable_sort(firstSeen.begin(), firstSeen.end(),
                     [&](const QString &a, const QString &b) { return counts.value(a) > counts.value(b); });
    return firstSeen.mid(0, limit);
}
