/*
 * Serves one track card: it turns the track, pending edits included, and the shared player's state
 * into values for the view, and passes the view's actions on to the edit, player and notice
 * services. A new track id makes bind() rewire the service signals; these lead to refreshTrack(),
 * which stores and announces a changed track and restarts the waveform load when the media key
 * differs. Edits do not touch the track held here: they go to trackEdits(), and the card shows
 * them once the journal or the working copy signals a change.
 */
#include "TrackCardModel.h"

#include "AnlzLoader.h"
#include "AppState.h"
#include "deck/LiveFilter.h"
#include "deck/LibraryLookups.h"
#include "deck/DeckRequests.h"
#include "edits/TrackEdits.h"
#include "edits/OnlineMatchApplier.h"
#include "AppSettings.h"
#include "JournalStore.h"
#include "edits/EditTypes.h"
#include "model/EnrichmentResult.h"
#include "EnrichmentPanelModel.h"
#include "PlatformTerms.h"
#include "SnapshotStore.h"
#include "TelemetryService.h"
#include "TrackCardRules.h"
#include "WaveformGeometry.h"
#include "WaveformSeekBar.h"
#include "model/TrackText.h"

#include <algorithm>
#include <cmath>

TrackCardModel::TrackCardModel(QObject *parent)
    : AppStateClient(parent), m_enrichmentPanel(new EnrichmentPanelModel(this))
{}

TrackCardModel::~TrackCardModel()
{
    // A card that goes while a field of it holds the keyboard gives it back.
    leaveAppState();
}

// Releases the field names this card still holds as active in the deck requests, which would
// otherwise go on counting them as holding the keyboard. The set is emptied afterwards, so a
// second call does nothing.
void TrackCardModel::leaveAppState()
{
    if (m_appState)
        for (const QString &name : std::as_const(m_textInputs))
            m_appState->deckRequests()->setTextInputActive(name, false);
    m_textInputs.clear();
}

void TrackCardModel::setTrackID(const QString &id)
{
    if (m_trackID == id)
        return;
    m_trackID = id;
    bind();
    emit trackIDChanged();
}

// Old connections are dropped first, or a second bind would run each slot twice. The signals at
// the end are sent even if the track turns out equal, because a new id can change whether this
// card owns the player.
void TrackCardModel::bind()
{
    for (const QMetaObject::Connection &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();

    // The look-up panel asks the application's services and applies through this card.
    m_enrichmentPanel->setAppState(m_appState);
    // Taken after the panel has its app state; of the default sources only onApply is replaced, so
    // that applying goes through this card.
    EnrichmentPanelModel::Sources sources = m_enrichmentPanel->defaultSources();
    QPointer<TrackCardModel> self(this);
    sources.onApply = [self](const EnrichmentCandidate &candidate, const QSet<MetadataField> &fields,
                             const std::optional<QByteArray> &artworkData) {
        if (self)
            self->applyEnrichment(candidate, fields, artworkData);
    };
    m_enrichmentPanel->setSources(std::move(sources));
    m_enrichmentPanel->setTrackID(m_trackID);

    if (m_appState) {
        AppState *s = m_appState;
        const auto track = [this] { refreshTrack(); };
        m_connections << connect(s->journal(), &JournalStore::entriesChanged, this, track)
                      << connect(s, &AppState::workingCopyChanged, this, track)
                      << connect(s, &AppState::artworkVersionChanged, this, &TrackCardModel::restartMediaTask)
                      << connect(s->liveFilter(), &LiveFilter::previewMyTagsOverrideChanged, this,
                                 &TrackCardModel::tagsChanged)
                      << connect(s->settings(), &AppSettings::myTagsEnabledChanged, this, &TrackCardModel::tagsChanged)
                      << connect(s->settings(), &AppSettings::tagSuggestionsChanged, this, &TrackCardModel::tagsChanged)
                      << connect(s, &AppState::tagSuggesterChanged, this, &TrackCardModel::tagsChanged)
                      << connect(s->settings(), &AppSettings::seekSkipSecondsChanged, this,
                                 &TrackCardModel::playbackChanged);
        PlayerController *player = s->player();
        // Not filtered by isCurrent(): when the owner changes, the card that loses the player has
        // to update as well as the one that gains it.
        for (auto signal : {&PlayerController::ownerTrackIDChanged, &PlayerController::isPlayingChanged,
                            &PlayerController::durationChanged, &PlayerController::lastPlaybackErrorChanged})
            m_connections << connect(player, signal, this, &TrackCardModel::playbackChanged);
        // Only the card of the track playing follows its clock.
        m_connections << connect(player, &PlayerController::currentTimeChanged, this, [this] {
            if (isCurrent())
                emit positionChanged();
        });
        // The same holds for the bar: a card that has just lost the player must fall back to a
        // fraction of 0, and its clock connection above no longer fires for it.
        for (auto signal : {&PlayerController::ownerTrackIDChanged, &PlayerController::durationChanged})
            m_connections << connect(player, signal, this, &TrackCardModel::positionChanged);
    }
    refreshTrack();
    emit playbackChanged();
    emit positionChanged();
    // A card coming on screen asks for suggestions: the suggester trains when
    // its inputs moved on and no training runs yet.
    if (m_appState && !m_trackID.isEmpty())
        m_appState->retrainTagSuggesterIfNeeded();
}

// Reads the effective track again and announces what may have changed. It is the common end of
// bind(), journal changes and working copy changes, so it has to cope with an unchanged track and
// with one that is gone.
void TrackCardModel::refreshTrack()
{
    std::optional<Track> track = m_appState && !m_trackID.isEmpty()
                                     ? m_appState->trackEdits()->effectiveTrack(m_trackID)
                                     : std::optional<Track>();
    // A pending removal and pending tags follow the Change List, whatever the track shows.
    emit removalChanged();
    // Tags are announced even for an equal track, because pendingTagIDs() also depends on the
    // library's own copy, which can change while the effective track stays the same.
    if (track == m_track) {
        emit tagsChanged();
        return;
    }
    // Stored before the signals go out, so slots that read the getters see the new track.
    m_track = std::move(track);
    emit trackChanged();
    emit tagsChanged();
    // An edit of the title or the tags leaves the key as it was, so the waveform stays on screen
    // and is not loaded again.
    if (mediaKey() != m_mediaKey)
        restartMediaTask();
}

// Names what the loaded media belongs to: track id, artwork path and artwork version. Track 42
// without an artwork path at version 3 gives "42||3"; a new path or version gives another key.
// Without a track the key is empty.
QString TrackCardModel::mediaKey() const
{
    if (!m_track || !m_appState)
        return QString();
    return m_track->id + QLatin1Char('|') + m_track->artworkPath.value_or(QString()) + QLatin1Char('|')
           + QString::number(m_appState->artworkVersion());
}

// Notes the new key, cancels the running load and clears the old waveform before it asks for the
// new one, so one track's waveform never stays up under another. Without a track it stops there,
// with the card's waveform empty. A load that brings nothing leaves it empty too.
void TrackCardModel::restartMediaTask()
{
    m_mediaKey = mediaKey();
    m_waveformLoad.cancel();
    if (m_waveform) {
        m_waveform.reset();
        emit waveformChanged();
    }
    if (!m_track || !m_appState)
        return;
    // A newer key makes this answer land nowhere.
    m_waveformLoad.follow(m_appState->anlzLoader().waveform(*m_track),
                          [this](const std::optional<AnlzWaveform> &waveform) {
                              if (!waveform)
                                  return;
                              setWaveform(std::make_shared<const AnlzWaveform>(*waveform));
                          });
}

// ---------------------------------------------------------------------------
// The track

QString TrackCardModel::title() const
{
    return m_track ? m_track->title : QString();
}

QString TrackCardModel::artist() const
{
    return m_track ? m_track->artist.value_or(QString()) : QString();
}

QString TrackCardModel::artistText() const
{
    if (!m_track)
        return QString();
    return m_track->artist ? *m_track->artist : tr("Unknown Artist");
}

QString TrackCardModel::genre() const
{
    return m_track ? m_track->genre.value_or(QString()) : QString();
}

QString TrackCardModel::genreText() const
{
    if (!m_track)
        return QString();
    return m_track->genre ? *m_track->genre : tr("Set Genre");
}

QString TrackCardModel::bpmText() const
{
    return m_track ? TrackCardRules::bpmText(m_track->bpm) : QString();
}

QString TrackCardModel::keyText() const
{
    return m_track ? m_track->key.value_or(QString()) : QString();
}

// Answers -1 both for no track and for a track without an energy value, since a plain int has no
// empty state.
int TrackCardModel::energy() const
{
    const std::optional<int> e = m_track ? m_track->energy() : std::nullopt;
    return e.value_or(-1);
}

bool TrackCardModel::isFileMissing() const
{
    return m_track && TrackCardRules::isFileMissing(*m_track);
}

// Answers the enum's number, or -1 when no removal is pending. The badge text and symbol are
// looked up from this same number, -1 included.
int TrackCardModel::removalReason() const
{
    if (!m_appState || m_trackID.isEmpty())
        return -1;
    const std::optional<RemovalReason> reason = m_appState->trackEdits()->pendingRemovalReason(m_trackID);
    return reason ? int(*reason) : -1;
}

QString TrackCardModel::removalText() const
{
    return TrackCardRules::removalBadgeText(removalReason());
}

QString TrackCardModel::removalSymbol() const
{
    return TrackCardRules::removalBadgeSymbol(removalReason());
}

QString TrackCardModel::removalActionText(int reason)
{
    return TrackCardRules::removalActionText(reason);
}

QString TrackCardModel::removalActionSymbol(int reason)
{
    return TrackCardRules::removalBadgeSymbol(reason);
}

// The rules may give no new offset; the view then gets -1.
double TrackCardModel::scrolledTagsOffset(double offset, double overflow, double pixelDeltaY, double angleDeltaY)
{
    return TrackCardRules::scrolledOffset(offset, overflow, pixelDeltaY, angleDeltaY).value_or(-1);
}

// The variant holds a cue list in either case, empty when there is no track or no cues, so the
// view need not test for null.
QVariant TrackCardModel::cuesValue() const
{
    return QVariant::fromValue(m_track ? m_track->cues.value_or(QList<RBCue>()) : QList<RBCue>());
}

QVariantMap TrackCardModel::colorNames() const
{
    QVariantMap names;
    if (!m_appState)
        return names;
    if (const auto snapshot = m_appState->snapshotStore()->snapshot())
        for (const RBColor &color : snapshot->colors)
            if (!names.contains(color.id))
                names.insert(color.id, color.name);
    return names;
}

// ---------------------------------------------------------------------------
// My Tags

bool TrackCardModel::myTagsEnabled() const
{
    if (!m_appState)
        return false;
    // A preview that is set wins over the stored setting, also when its value is false; the test
    // is whether it is set, not whether it is true.
    const std::optional<bool> &preview = m_appState->liveFilter()->previewMyTagsOverride();
    return preview ? *preview : m_appState->settings()->myTagsEnabled();
}

QVariantList TrackCardModel::tagCategories() const
{
    QVariantList categories;
    if (!m_appState || !myTagsEnabled())
        return categories;
    for (const TagCategory &category : m_appState->lookups()->resolvedTagOverlay().categories) {
        QVariantList tags;
        for (const TagDef &tag : category.tags)
            tags << QVariantMap{
                {QStringLiteral("id"), tag.id}, {QStringLiteral("name"), tag.name}, {QStringLiteral("seq"), tag.seq}};
        categories << QVariantMap{{QStringLiteral("id"), category.id},
                                  {QStringLiteral("name"), category.name},
                                  {QStringLiteral("tags"), tags}};
    }
    return categories;
}

QStringList TrackCardModel::activeTagIDs() const
{
    return m_track ? QStringList(m_track->tagIDs) : QStringList();
}

// Tags on which the card's track and the library's copy differ, in either direction. With a and b
// in the library and b and c on the card, the result is a and c: a is to be removed, c to be
// added. A track the library does not hold has all its tags pending.
QStringList TrackCardModel::pendingTagIDs() const
{
    if (!m_track || !m_appState)
        return {};
    const QSet<QString> card(m_track->tagIDs.cbegin(), m_track->tagIDs.cend());
    QSet<QString> stored;
    if (const Track *base = m_appState->snapshotStore()->tracksByID().value(m_trackID, nullptr))
        stored = QSet<QString>(base->tagIDs.cbegin(), base->tagIDs.cend());
    QSet<QString> pending = (card - stored) | (stored - card);
    QStringList out(pending.cbegin(), pending.cend());
    // QSet has no fixed order; sorting keeps the list the same from call to call.
    out.sort();
    return out;
}

QVariantMap TrackCardModel::suggestedTags() const
{
    QVariantMap reasons;
    if (!m_appState || m_trackID.isEmpty() || !myTagsEnabled())
        return reasons;
    // The first suggestion for a tag wins. One without a reason still gets an entry, with empty
    // text, so the presence of the key is what marks a tag as suggested; toggleTag() relies on
    // that.
    for (const TagSuggestion &s : m_appState->tagSuggestions(m_trackID))
        if (!reasons.contains(s.tagID))
            reasons.insert(s.tagID, s.reason.value_or(QString()));
    return reasons;
}

// ---------------------------------------------------------------------------
// Media and the player

QVariant TrackCardModel::waveformValue() const
{
    return QVariant::fromValue(WaveformHandle{m_waveform});
}

void TrackCardModel::setWaveform(std::shared_ptr<const AnlzWaveform> waveform)
{
    if (m_waveform == waveform)
        return;
    m_waveform = std::move(waveform);
    emit waveformChanged();
}

// True when the player's loaded track is this card's, playing or paused. The owner is optional,
// and an unset one equals no id. The playback getters below test this first, so other cards show
// an idle player.
bool TrackCardModel::isCurrent() const
{
    return m_appState && !m_trackID.isEmpty() && m_appState->player()->ownerTrackID() == m_trackID;
}

bool TrackCardModel::isPlaying() const
{
    return isCurrent() && m_appState->player()->isPlaying();
}

double TrackCardModel::duration() const
{
    // The player's length is preferred once known, as it is what currentTime is measured against.
    // Until then, and on cards that do not own the player, the library's length is shown.
    if (isCurrent() && m_appState->player()->duration() > 0)
        return m_appState->player()->duration();
    return m_track && m_track->lengthSeconds ? double(*m_track->lengthSeconds) : 0.0;
}

double TrackCardModel::playedFraction() const
{
    if (!isCurrent())
        return 0;
    const PlayerController *player = m_appState->player();
    // Written as a negated test so that NaN is caught along with 0, before the division. At 45 s
    // of 180 s the result is 0.25; a clock slightly past the end is clamped to 1.
    if (!(player->duration() > 0))
        return 0;
    return std::clamp(player->currentTime() / player->duration(), 0.0, 1.0);
}

QString TrackCardModel::elapsedText() const
{
    return WaveformGeometry::formatPlaybackTime(isCurrent() ? m_appState->player()->currentTime() : 0);
}

QString TrackCardModel::durationText() const
{
    return WaveformGeometry::formatPlaybackTime(duration());
}

QString TrackCardModel::playbackError() const
{
    return isCurrent() ? m_appState->player()->lastPlaybackErrorText() : QString();
}

double TrackCardModel::seekStepSeconds() const
{
    return m_appState ? m_appState->settings()->seekSkipSeconds() : 5;
}

QString TrackCardModel::playHelp() const
{
    return isPlaying() ? tr("Pause (Space)") : tr("Play (Space)");
}

QString TrackCardModel::playAccessibleName() const
{
    return isPlaying() ? tr("Pause") : tr("Play");
}

QString TrackCardModel::playAccessibleValue() const
{
    return isPlaying() ? tr("Playing") : tr("Paused");
}

void TrackCardModel::togglePlayback()
{
    if (!m_appState || !m_track)
        return;
    AppSettings *settings = m_appState->settings();
    // The fraction matters when the player has to load the track; pausing or resuming the loaded
    // one does not use it. With auto-play off, a newly loaded track starts at its beginning.
    const double fraction = settings->autoPlay() ? settings->autoPlayStartFraction() : 0.0;
    m_appState->player()->setAutoPlayArmed(true);
    m_appState->player()->togglePlayback(*m_track, fraction);
}

// Takes a click anywhere on the bar. On the card that owns the player it moves the position; on
// another card it loads that card's track and starts it at the chosen place.
void TrackCardModel::seekToFraction(double fraction)
{
    if (!m_appState || !m_track)
        return;
    // NaN is tested apart, because std::clamp compares with less-than and would pass it through.
    const double f = std::isnan(fraction) ? 0.0 : std::clamp(fraction, 0.0, 1.0);
    // Must come before togglePlayback(), which on the loaded track would pause or resume instead
    // of moving.
    if (isCurrent()) {
        m_appState->player()->seek(f);
        return;
    }
    m_appState->player()->setAutoPlayArmed(true);
    m_appState->player()->togglePlayback(*m_track, f);
}

// Turns seconds into the fraction that seekToFraction() takes: a cue at 90 s in a track of 360 s
// gives 0.25. With no known length there is nothing to divide by, and the jump is dropped.
void TrackCardModel::jumpToCue(double inSeconds)
{
    const double d = duration();
    if (d > 0)
        seekToFraction(inSeconds / d);
}

// ---------------------------------------------------------------------------
// Edits

void TrackCardModel::postSaveFailure()
{
    if (m_appState)
        m_appState->deckRequests()->showDeckNotice(TrackCardRules::saveFailedNotice());
}

// Only a failed outcome is shown to the user; others pass silently.
void TrackCardModel::noteOutcome(const AppendOutcome &outcome)
{
    if (outcome.isFailed())
        postSaveFailure();
}

// Answers true when the text was refused, after showing the reason as a deck notice; the caller
// then has to stop without writing.
bool TrackCardModel::refuseText(const QString &text)
{
    const auto refused = TrackText::refusal(text);
    if (refused && m_appState)
        m_appState->deckRequests()->showDeckNotice(*refused);
    return refused.has_value();
}

// editingEnded goes out on every path, refused, empty and unchanged drafts included, so the view
// hears that editing is over whatever became of the text. The draft is trimmed before it is
// compared, so a title with only spaces added around it writes no edit.
void TrackCardModel::commitTitle(const QString &draft)
{
    const QString text = draft.trimmed();
    if (refuseText(text)) {
        emit editingEnded();
        return;
    }
    if (m_appState && m_track && !text.isEmpty() && text != m_track->title)
        noteOutcome(m_appState->trackEdits()->setTitle(text, m_trackID));
    emit editingEnded();
}

void TrackCardModel::commitArtist(const QString &draft)
{
    const QString text = draft.trimmed();
    if (refuseText(text)) {
        emit editingEnded();
        return;
    }
    // A missing artist compares as an empty string. Since an empty draft is skipped as well, a
    // commit can set or replace an artist but not clear it.
    if (m_appState && m_track && !text.isEmpty() && text != m_track->artist.value_or(QString()))
        noteOutcome(m_appState->trackEdits()->setArtist(text, m_trackID));
    emit editingEnded();
}

// Follows the same rules as the artist, except that no editingEnded is sent.
void TrackCardModel::commitGenre(const QString &draft)
{
    const QString text = draft.trimmed();
    if (refuseText(text))
        return;
    if (m_appState && m_track && !text.isEmpty() && text != m_track->genre.value_or(QString()))
        noteOutcome(m_appState->trackEdits()->setGenre(text, m_trackID));
}

void TrackCardModel::commitRating(int rating)
{
    if (m_appState)
        noteOutcome(m_appState->trackEdits()->setRating(rating, m_trackID));
}

void TrackCardModel::commitColor(const QString &colorID)
{
    // An empty id stands for no colour and is passed on as nullopt, not as an empty string.
    if (m_appState)
        noteOutcome(m_appState->trackEdits()->setColor(
            colorID.isEmpty() ? std::nullopt : std::optional<QString>(colorID), m_trackID));
}

void TrackCardModel::toggleTag(const QString &tagID)
{
    if (!m_appState || !m_track)
        return;
    // Worked out before the edit is written: afterwards the tag may already be on the track, and
    // an accepted suggestion could not be told from a plain tag.
    const bool acceptingSuggestion = suggestedTags().contains(tagID) && !m_track->tagIDs.contains(tagID);
    // A track that has vanished writes nothing and counts nothing.
    const std::optional<Track> effective = m_appState->trackEdits()->effectiveTrack(m_trackID);
    if (!effective)
        return;
    // The direction follows the track just read, not m_track, which is only as new as the last
    // refresh. A tag already there is removed, any other is added.
    const JournalOp op = effective->tagIDs.contains(tagID) ? JournalOp::removeTag : JournalOp::addTag;
    const AppendOutcome outcome = m_appState->trackEdits()->appendEdit(op, m_trackID, tagID, QString(), *effective);
    // A failed edit leaves before the counting below, so telemetry does not count it.
    if (outcome.isFailed()) {
        postSaveFailure();
        return;
    }
    if (m_appState->trackEdits()->editOrigin() == EditOrigin::mac)
        m_appState->telemetry()->record(TelemetryEvent::tagSet, 1);
    if (acceptingSuggestion)
        m_appState->telemetry()->record(TelemetryEvent::suggestionAccept, 1);
}

void TrackCardModel::unmarkRemoval()
{
    // No reason means no removal: nullopt takes the mark away.
    if (m_appState)
        noteOutcome(m_appState->trackEdits()->setRemoval(std::nullopt, m_trackID));
}

// Remembers the name besides passing it on, so leaveAppState() knows what to release if the card
// goes while a field is active.
void TrackCardModel::setTextInputActive(const QString &name, bool active)
{
    if (!m_appState)
        return;
    if (active)
        m_textInputs.insert(name);
    else
        m_textInputs.remove(name);
    m_appState->deckRequests()->setTextInputActive(name, active);
}

// ---------------------------------------------------------------------------
// Playlists

QString TrackCardModel::duplicatePlaylistTitle() const
{
    return m_duplicatePlaylist
               ? QStringLiteral("Track Is Already in \u201C") + m_duplicatePlaylist->name + QChar(0x201D)
               : QString();
}

// Adds the card's track to a playlist, or first asks when the caller says it is already there.
// Membership is taken from the argument and not looked up again. An id that is not a plain
// playlist in the current snapshot is ignored.
void TrackCardModel::selectPlaylist(const QString &playlistID, bool alreadyMember)
{
    if (!m_appState)
        return;
    const auto snapshot = m_appState->snapshotStore()->snapshot();
    if (!snapshot)
        return;
    // Folders and smart playlists take no tracks.
    const auto playlist =
        std::find_if(snapshot->playlists.cbegin(), snapshot->playlists.cend(),
                     [&](const RBPlaylist &p) { return p.id == playlistID && p.kind == RBPlaylist::Kind::playlist; });
    if (playlist == snapshot->playlists.cend())
        return;
    // Nothing is written yet: the playlist is held until confirmDuplicateAddition() or
    // cancelDuplicateAddition() settles the question.
    if (alreadyMember) {
        m_duplicatePlaylist = *playlist;
        emit duplicatePlaylistChanged();
        return;
    }
    appendPlaylistAddition(*playlist, QStringLiteral("new"));
}

void TrackCardModel::confirmDuplicateAddition()
{
    // The append gets a reference to the held playlist, so it must finish before the cancel below
    // resets it.
    if (m_duplicatePlaylist)
        appendPlaylistAddition(*m_duplicatePlaylist, QStringLiteral("dup-ok"));
    cancelDuplicateAddition();
}

void TrackCardModel::cancelDuplicateAddition()
{
    if (!m_duplicatePlaylist)
        return;
    m_duplicatePlaylist.reset();
    emit duplicatePlaylistChanged();
}

// Writes the addition for both ways in. The prev value records which one it was: "new" for a
// direct choice, "dup-ok" after the user confirmed a duplicate.
void TrackCardModel::appendPlaylistAddition(const RBPlaylist &playlist, const QString &prev)
{
    if (!m_appState)
        return;
    const std::optional<Track> effective = m_appState->trackEdits()->effectiveTrack(m_trackID);
    // A track that has vanished gives a failure notice here, unlike in toggleTag(), which stays
    // silent.
    if (!effective) {
        postSaveFailure();
        return;
    }
    const AppendOutcome outcome =
        m_appState->trackEdits()->appendEdit(JournalOp::addToPlaylist, m_trackID, playlist.id, prev, *effective);
    // A playlist is noted as recent only when the edit was really appended, so a failed addition
    // does not alter the recent list.
    if (outcome.isAppended())
        m_appState->settings()->noteRecentPlaylist(playlist.id);
    if (outcome.isFailed()) {
        postSaveFailure();
        return;
    }
    if (m_appState->trackEdits()->editOrigin() == EditOrigin::mac)
        m_appState->telemetry()->record(TelemetryEvent::playlistAdd, 1);
}

// ---------------------------------------------------------------------------
// The look-up

QString TrackCardModel::lookUpHelp()
{
    return QStringLiteral("Look Up Info & Artwork (") + PlatformTerms::shortcut(QStringLiteral("\u21E7O"))
           + QLatin1Char(')');
}

// Opens or closes the panel once per change; the equality test keeps a repeated call from counting
// another opening. The panel is registered under a text field name, so leaveAppState() also gives
// the keys back if the card goes while it is open.
void TrackCardModel::setShowEnrichmentPanel(bool show)
{
    if (m_showEnrichmentPanel == show)
        return;
    m_showEnrichmentPanel = show;
    emit showEnrichmentPanelChanged();
    // While the panel is open the deck's keys stay off.
    setTextInputActive(QStringLiteral("card.enrich"), show);
    if (m_appState && show)
        m_appState->telemetry()->record(TelemetryEvent::enrichOpen, 1);
    if (!show)
        emit editingEnded();
}

// Reached from the panel's onApply. The chosen fields are applied to the track the card shows now,
// and the notice is made from how many were applied and how many failed; when the rules have no
// text for those counts, nothing is shown.
void TrackCardModel::applyEnrichment(const EnrichmentCandidate &candidate, const QSet<MetadataField> &fields,
                                     const std::optional<QByteArray> &artworkData)
{
    if (!m_appState)
        return;
    const OnlineMatchApplier::Counts counts =
        m_appState->onlineMatch()->applyEnrichment(candidate, fields, artworkData, m_trackID);
    if (const std::optional<QString> text = TrackCardRules::enrichmentApplyNotice(counts.applied, counts.failed))
        m_appState->deckRequests()->showDeckNotice(*text);
}
