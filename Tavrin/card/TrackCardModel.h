#pragma once

#include "AnlzWaveform.h"
#include "AppStateClient.h"
#include "LatestResult.h"
#include "model/EnrichmentCandidate.h"
#include "model/MetadataField.h"
#include "model/RBPlaylist.h"
#include "model/Track.h"

#include <QByteArray>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <QtQml/qqmlregistration.h>

Q_MOC_INCLUDE("EnrichmentPanelModel.h")
class EnrichmentPanelModel;
struct AppendOutcome;

// What one track card does, behind its view: the track as it stands with its
// pending edits, the card's media (waveform), its part of the player, every
// edit the card makes and the look-up panel. The view keeps only its editing
// flags and drafts. Main thread.
class TrackCardModel : public AppStateClient
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString trackID READ trackID WRITE setTrackID NOTIFY trackIDChanged)

    // The track (NOTIFY trackChanged).
    Q_PROPERTY(bool hasTrack READ hasTrack NOTIFY trackChanged)
    Q_PROPERTY(QString title READ title NOTIFY trackChanged)
    Q_PROPERTY(QString artist READ artist NOTIFY trackChanged)
    Q_PROPERTY(QString artistText READ artistText NOTIFY trackChanged)
    Q_PROPERTY(QString genre READ genre NOTIFY trackChanged)
    Q_PROPERTY(QString genreText READ genreText NOTIFY trackChanged)
    Q_PROPERTY(QString bpmText READ bpmText NOTIFY trackChanged)
    Q_PROPERTY(QString keyText READ keyText NOTIFY trackChanged)
    Q_PROPERTY(int energy READ energy NOTIFY trackChanged)
    Q_PROPERTY(int rating READ rating NOTIFY trackChanged)
    Q_PROPERTY(QString colorID READ colorID NOTIFY trackChanged)
    Q_PROPERTY(bool isMissingBasicInfo READ isMissingBasicInfo NOTIFY trackChanged)
    Q_PROPERTY(bool isFileMissing READ isFileMissing NOTIFY trackChanged)
    Q_PROPERTY(int removalReason READ removalReason NOTIFY removalChanged)
    Q_PROPERTY(QString removalText READ removalText NOTIFY removalChanged)
    Q_PROPERTY(QString removalSymbol READ removalSymbol NOTIFY removalChanged)
    Q_PROPERTY(QVariant cues READ cuesValue NOTIFY trackChanged)
    Q_PROPERTY(QVariantMap colorNames READ colorNames NOTIFY trackChanged)

    // My Tags (NOTIFY tagsChanged).
    Q_PROPERTY(bool myTagsEnabled READ myTagsEnabled NOTIFY tagsChanged)
    Q_PROPERTY(QVariantList tagCategories READ tagCategories NOTIFY tagsChanged)
    Q_PROPERTY(QStringList activeTagIDs READ activeTagIDs NOTIFY tagsChanged)
    Q_PROPERTY(QStringList pendingTagIDs READ pendingTagIDs NOTIFY tagsChanged)
    Q_PROPERTY(QVariantMap suggestedTags READ suggestedTags NOTIFY tagsChanged)

    // Media.
    Q_PROPERTY(QVariant waveform READ waveformValue NOTIFY waveformChanged)
    Q_PROPERTY(bool hasWaveform READ hasWaveform NOTIFY waveformChanged)

    // The player as this card sees it (NOTIFY playbackChanged).
    Q_PROPERTY(bool isCurrent READ isCurrent NOTIFY playbackChanged)
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY playbackChanged)
    Q_PROPERTY(double duration READ duration NOTIFY playbackChanged)
    // The playhead, on every time tick; nothing else follows the clock.
    Q_PROPERTY(double playedFraction READ playedFraction NOTIFY positionChanged)
    Q_PROPERTY(QString elapsedText READ elapsedText NOTIFY positionChanged)
    Q_PROPERTY(QString durationText READ durationText NOTIFY playbackChanged)
    Q_PROPERTY(QString playbackError READ playbackError NOTIFY playbackChanged)
    Q_PROPERTY(double seekStepSeconds READ seekStepSeconds NOTIFY playbackChanged)
    Q_PROPERTY(QString playHelp READ playHelp NOTIFY playbackChanged)
    Q_PROPERTY(QString playAccessibleName READ playAccessibleName NOTIFY playbackChanged)
    Q_PROPERTY(QString playAccessibleValue READ playAccessibleValue NOTIFY playbackChanged)

    // The look-up.
    Q_PROPERTY(bool showEnrichmentPanel READ showEnrichmentPanel WRITE setShowEnrichmentPanel NOTIFY
                   showEnrichmentPanelChanged)
    Q_PROPERTY(EnrichmentPanelModel *enrichmentPanel READ enrichmentPanel CONSTANT)
    Q_PROPERTY(QString lookUpHelp READ lookUpHelp CONSTANT)

    // Playlists.
    Q_PROPERTY(bool hasDuplicatePlaylist READ hasDuplicatePlaylist NOTIFY duplicatePlaylistChanged)
    Q_PROPERTY(QString duplicatePlaylistTitle READ duplicatePlaylistTitle NOTIFY duplicatePlaylistChanged)

public:
    explicit TrackCardModel(QObject *parent = nullptr);
    ~TrackCardModel() override;

    [[nodiscard]] QString trackID() const { return m_trackID; }
    void setTrackID(const QString &id);
    [[nodiscard]] const std::optional<Track> &track() const { return m_track; }

    [[nodiscard]] bool hasTrack() const { return m_track.has_value(); }
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString artist() const;
    [[nodiscard]] QString artistText() const;
    [[nodiscard]] QString genre() const;
    [[nodiscard]] QString genreText() const;
    [[nodiscard]] QString bpmText() const;
    [[nodiscard]] QString keyText() const;
    [[nodiscard]] int energy() const;
    [[nodiscard]] int rating() const { return m_track ? m_track->rating : 0; }
    [[nodiscard]] QString colorID() const { return m_track ? m_track->colorID.value_or(QString()) : QString(); }
    [[nodiscard]] bool isMissingBasicInfo() const { return m_track && m_track->isMissingBasicInfo(); }
    [[nodiscard]] bool isFileMissing() const;
    [[nodiscard]] int removalReason() const;
    [[nodiscard]] QString removalText() const;
    [[nodiscard]] QString removalSymbol() const;
    // The Sort Out menu's row of a reason (0 unwanted, 1 defective, 2 duplicate).
    Q_INVOKABLE static QString removalActionText(int reason);
    Q_INVOKABLE static QString removalActionSymbol(int reason);
    [[nodiscard]] QVariant cuesValue() const;
    [[nodiscard]] QVariantMap colorNames() const;

    [[nodiscard]] bool myTagsEnabled() const;
    [[nodiscard]] QVariantList tagCategories() const;
    [[nodiscard]] QStringList activeTagIDs() const;
    [[nodiscard]] QStringList pendingTagIDs() const;
    [[nodiscard]] QVariantMap suggestedTags() const;

    [[nodiscard]] QVariant waveformValue() const;
    // What the media task stores; a test without analysis files gives one directly.
    void setWaveform(std::shared_ptr<const AnlzWaveform> waveform);
    [[nodiscard]] bool hasWaveform() const { return m_waveform != nullptr; }

    [[nodiscard]] bool isCurrent() const;
    [[nodiscard]] bool isPlaying() const;
    [[nodiscard]] double duration() const;
    [[nodiscard]] double playedFraction() const;
    [[nodiscard]] QString elapsedText() const;
    [[nodiscard]] QString durationText() const;
    [[nodiscard]] QString playbackError() const;
    [[nodiscard]] double seekStepSeconds() const;
    [[nodiscard]] QString playHelp() const;
    [[nodiscard]] QString playAccessibleName() const;
    [[nodiscard]] QString playAccessibleValue() const;

    [[nodiscard]] bool showEnrichmentPanel() const { return m_showEnrichmentPanel; }
    void setShowEnrichmentPanel(bool show);
    [[nodiscard]] EnrichmentPanelModel *enrichmentPanel() const { return m_enrichmentPanel; }
    [[nodiscard]] static QString lookUpHelp();

    [[nodiscard]] bool hasDuplicatePlaylist() const { return m_duplicatePlaylist.has_value(); }
    [[nodiscard]] QString duplicatePlaylistTitle() const;

    // Playback.
    Q_INVOKABLE void togglePlayback();
    // A press or drag on the strip: clamped; plays this track from there when it is not loaded.
    Q_INVOKABLE void seekToFraction(double fraction);
    Q_INVOKABLE void jumpToCue(double inSeconds);

    // Inline edits: each ends the edit; an empty or unchanged draft writes nothing.
    Q_INVOKABLE void commitTitle(const QString &draft);
    Q_INVOKABLE void commitArtist(const QString &draft);
    Q_INVOKABLE void commitGenre(const QString &draft);
    Q_INVOKABLE void commitRating(int rating);
    Q_INVOKABLE void commitColor(const QString &colorID); // empty: no colour
    Q_INVOKABLE void toggleTag(const QString &tagID);
    Q_INVOKABLE void unmarkRemoval();
    // A text field of the card took or left the keyboard ("card.title", ...).
    Q_INVOKABLE void setTextInputActive(const QString &name, bool active);
    Q_INVOKABLE void endEditing() { emit editingEnded(); }

    // A choice of the add-to-playlist menu (a plain playlist of the library):
    // a member opens the duplicate confirmation.
    Q_INVOKABLE void selectPlaylist(const QString &playlistID, bool alreadyMember);
    Q_INVOKABLE void confirmDuplicateAddition();
    Q_INVOKABLE void cancelDuplicateAddition();

    Q_INVOKABLE void openEnrichmentPanel() { setShowEnrichmentPanel(true); }

    // A wheel step over My Tags: the new scroll offset, or -1 when the tags
    // fit and the wheel is not theirs.
    Q_INVOKABLE static double scrolledTagsOffset(double offset, double overflow, double pixelDeltaY,
                                                 double angleDeltaY);
    // The panel's apply: the ticked fields go to the Change List; failures
    // post the deck notice. The panel closes itself.
    void applyEnrichment(const EnrichmentCandidate &candidate, const QSet<MetadataField> &fields,
                         const std::optional<QByteArray> &artworkData);

signals:
    void trackIDChanged();
    void trackChanged();
    void tagsChanged();
    void removalChanged();
    void waveformChanged();
    void playbackChanged();
    void positionChanged();
    void showEnrichmentPanelChanged();
    void duplicatePlaylistChanged();
    // An edit on the card ended; may come more than once for one edit.
    void editingEnded();

protected:
    // The fields of this card give the keyboard back to the old model.
    void leaveAppState() override;
    void watchAppState(AppState *) override { bind(); }

private:
    void bind();
    void refreshTrack();
    void restartMediaTask();
    void appendPlaylistAddition(const RBPlaylist &playlist, const QString &prev);
    void noteOutcome(const AppendOutcome &outcome);
    // A draft the track text rule refuses shows its sentence and writes nothing.
    bool refuseText(const QString &text);
    void postSaveFailure();
    [[nodiscard]] QString mediaKey() const;

    QString m_trackID;
    std::optional<Track> m_track;
    QList<QMetaObject::Connection> m_connections;

    std::shared_ptr<const AnlzWaveform> m_waveform;
    QString m_mediaKey;
    LatestResult<std::optional<AnlzWaveform>> m_waveformLoad;

    QSet<QString> m_textInputs;
    bool m_showEnrichmentPanel = false;
    EnrichmentPanelModel *m_enrichmentPanel = nullptr;
    std::optional<RBPlaylist> m_duplicatePlaylist;
};
