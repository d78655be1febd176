/*
 * Builds the menu's three row lists from the main model's playlists. refresh() reads the track's
 * memberships once and hands the same set to each list, so a playlist shown in several of them has
 * the same check mark. The tree is walked depth first from the parent id "root" over the store's
 * snapshot. Setting the track only stores its id, so the lists keep their former rows until
 * refresh() runs.
 */
#include "PlaylistAddMenuModel.h"

#include "AppState.h"
#include "LibraryOrders.h"
#include "SnapshotStore.h"

#include <QSet>

namespace {

QVariantMap row(const RBPlaylist &p, const QSet<QString> &memberships)
{
    return {{QStringLiteral("id"), p.id},
            {QStringLiteral("name"), p.name},
            {QStringLiteral("checked"), memberships.contains(p.id)},
            {QStringLiteral("isFolder"), false},
            {QStringLiteral("children"), QVariantList{}}};
}

// Folders become submenus (empty ones too); a folder already on the path is
// skipped, so a cycle in the outside data ends.
QVariantList treeUnder(const QString &parentID, const QHash<QString, QList<RBPlaylist>> &byParent,
                       const QSet<QString> &memberships, QSet<QString> &path)
{
    // An id without entries yields an empty list, which ends the recursion and leaves an empty
    // folder with no children.
    QList<RBPlaylist> children = byParent.value(parentID);
    LibraryOrders::sortSiblings(children);
    QVariantList out;
    for (const RBPlaylist &p : children) {
        if (p.kind == RBPlaylist::Kind::smart)
            continue;
        if (p.kind == RBPlaylist::Kind::playlist) {
            out.append(row(p, memberships));
            continue;
        }
        if (path.contains(p.id))
            continue;
        path.insert(p.id);
        out.append(QVariantMap{{QStringLiteral("id"), p.id},
                               {QStringLiteral("name"), p.name},
                               {QStringLiteral("checked"), false},
                               {QStringLiteral("isFolder"), true},
                               {QStringLiteral("children"), treeUnder(p.id, byParent, memberships, path)}});
        // Keeps path down to the ancestors of the current row; left in, the id would also block a
        // folder listed again in a later branch, not just one inside itself.
        path.remove(p.id);
    }
    return out;
}

} // namespace

PlaylistAddMenuModel::PlaylistAddMenuModel(QObject *parent) : AppStateClient(parent) {}

void PlaylistAddMenuModel::setTrackID(const QString &id)
{
    if (id == m_trackID)
        return;
    m_trackID = id;
    emit trackIDChanged();
}

void PlaylistAddMenuModel::refresh()
{
    // Cleared first, so without a main model the menu is told of empty lists; without a snapshot
    // only the tree stays empty.
    m_recent.clear();
    m_suggested.clear();
    m_tree.clear();
    if (m_appState) {
        const QSet<QString> memberships = m_appState->playlistMemberships(m_trackID);
        for (const RBPlaylist &p : m_appState->recentPlaylists())
            m_recent.append(row(p, memberships));
        for (const RBPlaylist &p : m_appState->suggestedPlaylists(m_trackID, memberships))
            m_suggested.append(row(p, memberships));
        if (const auto snapshot = m_appState->snapshotStore()->snapshot()) {
            QSet<QString> path;
            m_tree = treeUnder(QStringLiteral("root"), LibraryOrders::childrenByParent(snapshot->playlists),
                               memberships, path);
        }
    }
    emit contentChanged();
}
