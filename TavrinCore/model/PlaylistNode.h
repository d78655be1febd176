#pragma once

#include "RBPlaylist.h"

#include <QList>
#include <QString>

// A node of the playlist tree shown in menus. Not coded to JSON, no equality.
// id, name and kind are fixed when the node is made; children may change.
struct PlaylistNode {
    PlaylistNode() = default;
    PlaylistNode(QString id, QString name, RBPlaylist::Kind kind, QList<PlaylistNode> children)
        : id(std::move(id)), name(std::move(name)), kind(kind), children(std::move(children))
    {}

    QString id;
    QString name;
    RBPlaylist::Kind kind = RBPlaylist::Kind::playlist;
    QList<PlaylistNode> children;
};
