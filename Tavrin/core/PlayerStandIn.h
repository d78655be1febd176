#pragma once

#include "Track.h"

#include <QList>
#include <QObject>
#include <QString>
#include <optional>

// Holds the deck player's place until it exists: it keeps the player's state
// as the deck sees it (which track is loaded, whether it plays, auto-play
// armed) and records every call, but plays no sound.
class PlayerStandIn : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString ownerTrackID READ ownerTrackIDText NOTIFY ownerTrackIDChanged)
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY isPlayingChanged)
    Q_PROPERTY(bool autoPlayArmed READ autoPlayArmed WRITE setAutoPlayArmed NOTIFY autoPlayArmedChanged)

public:
    struct Call {
        enum class Kind { stop, skip, togglePlayback };
        Kind kind = Kind::stop;
        QString trackID;  // togglePlayback
        double value = 0; // skip: seconds; togglePlayback: start fraction
        bool operator==(const Call &) const = default;
    };

    explicit PlayerStandIn(QObject *parent = nullptr) : QObject(parent) {}

    [[nodiscard]] const std::optional<QString> &ownerTrackID() const { return m_ownerTrackID; }
    [[nodiscard]] QString ownerTrackIDText() const { return m_ownerTrackID.value_or(QString()); }
    [[nodiscard]] bool isPlaying() const { return m_isPlaying; }
    [[nodiscard]] bool autoPlayArmed() const { return m_autoPlayArmed; }
    void setAutoPlayArmed(bool value)
    {
        if (m_autoPlayArmed == value)
            return;
        m_autoPlayArmed = value;
        emit autoPlayArmedChanged();
    }

    // No track loaded, not playing.
    void stop()
    {
        m_calls.append({Call::Kind::stop, {}, 0});
        setOwner(std::nullopt);
        setPlaying(false);
    }
    void skip(double seconds) { m_calls.append({Call::Kind::skip, {}, seconds}); }
    // Pauses or resumes the loaded track, or loads this one and starts it.
    void togglePlayback(const Track &track, double startFraction)
    {
        m_calls.append({Call::Kind::togglePlayback, track.id, startFraction});
        if (m_ownerTrackID == track.id) {
            setPlaying(!m_isPlaying);
            return;
        }
        setOwner(track.id);
        setPlaying(true);
    }

    [[nodiscard]] const QList<Call> &calls() const { return m_calls; }
    void clearCalls() { m_calls.clear(); }

signals:
    void ownerTrackIDChanged();
    void isPlayingChanged();
    void autoPlayArmedChanged();

private:
    void setOwner(const std::optional<QString> &id)
    {
        if (m_ownerTrackID == id)
            return;
        m_ownerTrackID = id;
        emit ownerTrackIDChanged();
    }
    void setPlaying(bool value)
    {
        if (m_isPlaying == value)
            return;
        m_isPlaying = value;
        emit isPlayingChanged();
    }

    std::optional<QString> m_ownerTrackID;
    bool m_isPlaying = false;
    bool m_autoPlayArmed = false;
    QList<Call> m_calls;
};
