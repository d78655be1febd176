#pragma once

#include "EditTypes.h"
#include "TrackEdits.h"

#include <QSet>
#include <QString>
#include <functional>
#include <optional>

// Edits and done marks sent by a paired companion device. An edit is checked
// against the library and then made through the same operations as the
// computer's own. Main thread.
class CompanionEdits
{
public:
    struct Hooks {
        // The cached cover file of an online match's artwork key.
        std::function<std::optional<QString>(const QString &key)> cachedArtworkPath;
        // A playlist was added to: it goes to the front of the recent ones.
        std::function<void(const QString &playlistID)> noteRecentPlaylist;
    };

    static constexpr qsizetype maxValueBytes = 4096;
    static inline const QString applyingText = QStringLiteral("Applying. Wait a moment.");
    static inline const QString valueTooLongText = QStringLiteral("Edit rejected (value too long)");
    static inline const QString rejectedText =
        QStringLiteral("Edit rejected (unknown track, unknown op or invalid value)");
    static inline const QString failedText = QStringLiteral("The Change List isn't writable. The change wasn't saved.");

    CompanionEdits(TrackEdits &edits, EditDeck *deck, Hooks hooks = {});

    // Why the edit route turns an edit away before it is looked at: an apply
    // or undo is running, or the value is longer than 4096 bytes in UTF-8.
    [[nodiscard]] static std::optional<QString> routeRefusal(bool applyOrUndoRunning, const QString &value);
    // The route's text for a refused or failed edit; none when accepted.
    [[nodiscard]] static std::optional<QString> outcomeText(const RemoteEditOutcome &outcome);
    // setTitle, setArtist, setGenre and setAlbum: the ops whose value is a track's text.
    [[nodiscard]] static bool isTextOp(const QString &op)
    {
        return op == u"setTitle" || op == u"setArtist" || op == u"setGenre" || op == u"setAlbum";
    }

    // Made with the edit origin and stamp as they are; see applyFromDevice.
    RemoteEditOutcome applyRemoteEdit(const QString &trackID, const QString &op, const QString &value,
                                      bool allowDuplicate = false);
    // One edit of a device: the origin is companion and every entry carries the
    // device's origin and the request's operation id; both are restored after.
    RemoteEditOutcome applyFromDevice(const QString &deviceOrigin, const std::optional<QString> &clientOpID,
                                      const QString &trackID, const QString &op, const QString &value,
                                      bool allowDuplicate = false);
    // False for a track not in the working copy.
    bool applyRemoteDone(const QString &trackID, bool done);

    // Plain playlists holding the track, counting pending additions.
    [[nodiscard]] QSet<QString> playlistMemberships(const QString &trackID) const;

private:
    RemoteEditOutcome addToPlaylist(const QString &trackID, const QString &value, bool allowDuplicate);

    TrackEdits &m_edits;
    EditDeck *m_deck;
    Hooks m_hooks;
};
