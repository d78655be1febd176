#pragma once

#include "AppStateClient.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// What the track card's add-to-playlist menu shows for one track: "Recently
// Used", "Suggestions" and the "All Playlists" tree, each row marked when the
// playlist already holds the track (a pending add counts). It changes nothing;
// the card handles the choice. Rows are {id, name, checked}; tree nodes also
// carry isFolder and children (folders are submenus and cannot be chosen;
// smart playlists are left out). Built anew by refresh(), which the menu calls
// each time it opens. Main thread.
class PlaylistAddMenuModel : public AppStateClient
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString trackID READ trackID WRITE setTrackID NOTIFY trackIDChanged)
    Q_PROPERTY(QVariantList recent READ recent NOTIFY contentChanged)
    Q_PROPERTY(QVariantList suggested READ suggested NOTIFY contentChanged)
    Q_PROPERTY(QVariantList tree READ tree NOTIFY contentChanged)

public:
    explicit PlaylistAddMenuModel(QObject *parent = nullptr);

    [[nodiscard]] const QString &trackID() const { return m_trackID; }
    void setTrackID(const QString &id);

    [[nodiscard]] const QVariantList &recent() const { return m_recent; }
    [[nodiscard]] const QVariantList &suggested() const { return m_suggested; }
    [[nodiscard]] const QVariantList &tree() const { return m_tree; }

    Q_INVOKABLE void refresh();

signals:
    void trackIDChanged();
    void contentChanged();

private:
    QString m_trackID;
    QVariantList m_recent;
    QVariantList m_suggested;
    QVariantList m_tree;
};
