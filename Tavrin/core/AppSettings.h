/*
 * Declares the settings object and the two helpers that build web service addresses. Getters
 * return the member copies, and setters pass through the private assign() template, which saves
 * the value and emits that setting's signal. The properties make part of this available to the
 * property system; the relay secret, SSH endpoint and host key, the undo manifest and the
 * companion PIN and tokens have C++ accessors only. A new setting needs a key, a line in the
 * constructor, a member, a getter, a setter and a signal, and they have to agree on its default.
 */
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

class AppDefaults;

// Every user setting, each backed by one key of the defaults store: all keys are
// read once at creation, and every set writes its key back at once. Observers
// hear only of real changes.
class AppSettings : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString relayID READ relayIDText NOTIFY relayIDChanged)
    Q_PROPERTY(int relayPort READ relayPort WRITE setRelayPort NOTIFY relayPortChanged)
    Q_PROPERTY(bool relayOptOut READ relayOptOut WRITE setRelayOptOut NOTIFY relayOptOutChanged)
    Q_PROPERTY(bool showMissingFileTracks READ showMissingFileTracks WRITE setShowMissingFileTracks NOTIFY
                   showMissingFileTracksChanged)
    Q_PROPERTY(bool myTagsEnabled READ myTagsEnabled WRITE setMyTagsEnabled NOTIFY myTagsEnabledChanged)
    Q_PROPERTY(bool tagSuggestions READ tagSuggestions WRITE setTagSuggestions NOTIFY tagSuggestionsChanged)
    Q_PROPERTY(bool ambientBackground READ ambientBackground WRITE setAmbientBackground NOTIFY ambientBackgroundChanged)
    Q_PROPERTY(bool writeFileTags READ writeFileTags WRITE setWriteFileTags NOTIFY writeFileTagsChanged)
    Q_PROPERTY(
        bool trashFilesOnRemove READ trashFilesOnRemove WRITE setTrashFilesOnRemove NOTIFY trashFilesOnRemoveChanged)
    Q_PROPERTY(bool dbPathIsManual READ dbPathIsManual WRITE setDbPathIsManual NOTIFY dbPathIsManualChanged)
    Q_PROPERTY(QString dbPath READ dbPath WRITE setDbPath NOTIFY dbPathChanged)
    Q_PROPERTY(QString bridgeDir READ bridgeDir WRITE setBridgeDir NOTIFY bridgeDirChanged)
    Q_PROPERTY(bool autoPlay READ autoPlay WRITE setAutoPlay NOTIFY autoPlayChanged)
    Q_PROPERTY(double autoPlayStartFraction READ autoPlayStartFraction WRITE setAutoPlayStartFraction NOTIFY
                   autoPlayStartFractionChanged)
    Q_PROPERTY(double seekSkipSeconds READ seekSkipSeconds WRITE setSeekSkipSeconds NOTIFY seekSkipSecondsChanged)
    Q_PROPERTY(bool hasSeenOnboarding READ hasSeenOnboarding WRITE setHasSeenOnboarding NOTIFY hasSeenOnboardingChanged)
    Q_PROPERTY(int onboardingVersion READ onboardingVersion WRITE setOnboardingVersion NOTIFY onboardingVersionChanged)
    Q_PROPERTY(
        int deckTutorialVersion READ deckTutorialVersion WRITE setDeckTutorialVersion NOTIFY deckTutorialVersionChanged)
    Q_PROPERTY(
        QStringList recentPlaylistIDs READ recentPlaylistIDs WRITE setRecentPlaylistIDs NOTIFY recentPlaylistIDsChanged)
    Q_PROPERTY(bool companionServerEnabled READ companionServerEnabled WRITE setCompanionServerEnabled NOTIFY
                   companionServerEnabledChanged)
    Q_PROPERTY(bool hasBridgeSetupScript READ hasBridgeSetupScript NOTIFY bridgeDirChanged)

public:
    // Reads every key of `defaults` (the application's store when none is given).
    explicit AppSettings(AppDefaults *defaults = nullptr, QObject *parent = nullptr);

    // Returns a reference to the member, so a caller who needs the old value across a set has to
    // copy it first. An empty optional means that no registration is stored.
    const std::optional<QString> &relayID() const { return m_relayID; }
    // Serves the relayID property, whose type is a plain string. Unset and empty look the same
    // through it, so C++ code that must tell them apart uses relayID().
    QString relayIDText() const { return m_relayID.value_or(QString()); }
    // 0 stands for no stored port in a new store, the same value the member starts with.
    int relayPort() const { return m_relayPort; }
    // May be set while relayID() is not. The constructor takes that pair as a sign that the user
    // unregistered, and turns the opt-out on if no choice is stored.
    const std::optional<QString> &relaySecret() const { return m_relaySecret; }
    const std::optional<QString> &relaySSHEndpoint() const { return m_relaySSHEndpoint; }
    const std::optional<QString> &relayHostKey() const { return m_relayHostKey; }
    bool relayOptOut() const { return m_relayOptOut; }
    bool showMissingFileTracks() const { return m_showMissingFileTracks; }
    bool myTagsEnabled() const { return m_myTagsEnabled; }
    bool tagSuggestions() const { return m_tagSuggestions; }
    bool ambientBackground() const { return m_ambientBackground; }
    bool writeFileTags() const { return m_writeFileTags; }
    bool trashFilesOnRemove() const { return m_trashFilesOnRemove; }
    // AppState compares this with the plan of a recovered run, and clears it when it belongs to an
    // earlier one.
    const std::optional<QString> &lastApplyUndoManifest() const { return m_lastApplyUndoManifest; }
    // While true, an automatic search by AppState::locateLibrary() leaves dbPath() alone. A search
    // the user asked for may replace the path and reset this flag.
    bool dbPathIsManual() const { return m_dbPathIsManual; }
    // May still begin with a tilde. Pass it through expandTilde() before comparing it with an
    // absolute path.
    QString dbPath() const { return m_dbPath; }
    QString bridgeDir() const { return m_bridgeDir; }
    bool autoPlay() const { return m_autoPlay; }
    double autoPlayStartFraction() const { return m_autoPlayStartFraction; }
    double seekSkipSeconds() const { return m_seekSkipSeconds; }
    // Read at start-up together with the presence of a working copy, whereas the offer of the
    // wizard goes by onboardingVersion(). Setting one of them does not affect the other.
    bool hasSeenOnboarding() const { return m_hasSeenOnboarding; }
    int onboardingVersion() const { return m_onboardingVersion; }
    int deckTutorialVersion() const { return m_deckTutorialVersion; }
    QStringList recentPlaylistIDs() const { return m_recentPlaylistIDs; }
    bool companionServerEnabled() const { return m_companionServerEnabled; }
    QString companionPIN() const { return m_companionPIN; }
    // AppState takes a list that is not empty as a reason to try to activate the relay at launch
    // when no relay ID is stored.
    QStringList companionTokens() const { return m_companionTokens; }
    // Paired devices may send their token in the clear instead of signing (no view).
    bool companionAllowPlainToken() const { return m_companionAllowPlainToken; }

    // An empty optional removes the stored registration. If a secret remains and no opt-out key
    // exists, the next construction derives an opt-out of true.
    void setRelayID(const std::optional<QString> &v);
    void setRelayPort(int v);
    void setRelaySecret(const std::optional<QString> &v);
    void setRelaySSHEndpoint(const std::optional<QString> &v);
    void setRelayHostKey(const std::optional<QString> &v);
    void setRelayOptOut(bool v);
    void setShowMissingFileTracks(bool v);
    void setMyTagsEnabled(bool v);
    void setTagSuggestions(bool v);
    void setAmbientBackground(bool v);
    void setWriteFileTags(bool v);
    void setTrashFilesOnRemove(bool v);
    void setLastApplyUndoManifest(const std::optional<QString> &v);
    // Changes the flag alone. The path stays as it is, so code that changes both makes two calls
    // and sends up to two signals.
    void setDbPathIsManual(bool v);
    void setDbPath(const QString &v);
    void setBridgeDir(const QString &v);
    void setAutoPlay(bool v);
    void setAutoPlayStartFraction(double v);
    void setSeekSkipSeconds(double v);
    void setHasSeenOnboarding(bool v);
    void setOnboardingVersion(int v);
    void setDeckTutorialVersion(int v);
    void setRecentPlaylistIDs(const QStringList &v);
    // The playlist goes first among the recent ones (at most 8, no repeats).
    void noteRecentPlaylist(const QString &id);
    void setCompanionServerEnabled(bool v);
    void setCompanionPIN(const QString &v);
    void setCompanionTokens(const QStringList &v);
    void setCompanionAllowPlainToken(bool v);

    // A setup.sh in the bridge folder (a leading tilde means the home folder).
    bool hasBridgeSetupScript() const;

    // Home folder + "/Library/Pioneer/rekordbox/master.db", computed once.
    static QString defaultDbPath();
    // The data folder's "bridge", computed once.
    static QString defaultBridgeDir();
    // A leading "~" replaced by the home folder.
    static QString expandTilde(const QString &path);

signals:
    // The signals carry no value: a receiver calls the getter, which already returns the new one.
    // Construction emits none of them, so a receiver reads the starting value itself.
    void relayIDChanged();
    void relayPortChanged();
    void relaySecretChanged();
    void relaySSHEndpointChanged();
    void relayHostKeyChanged();
    void relayOptOutChanged();
    void showMissingFileTracksChanged();
    void myTagsEnabledChanged();
    void tagSuggestionsChanged();
    void ambientBackgroundChanged();
    void writeFileTagsChanged();
    void trashFilesOnRemoveChanged();
    void lastApplyUndoManifestChanged();
    void dbPathIsManualChanged();
    void dbPathChanged();
    // Notifies two properties, bridgeDir and hasBridgeSetupScript, because the script is looked
    // for in this folder.
    void bridgeDirChanged();
    void autoPlayChanged();
    void autoPlayStartFractionChanged();
    void seekSkipSecondsChanged();
    void hasSeenOnboardingChanged();
    void onboardingVersionChanged();
    void deckTutorialVersionChanged();
    void recentPlaylistIDsChanged();
    void companionServerEnabledChanged();
    void companionPINChanged();
    void companionTokensChanged();
    void companionAllowPlainTokenChanged();

private:
    // T is deduced from both the field and the value, so the two types must match exactly; an int
    // passed for a double field would not compile. The body lives beside the setters, which are
    // its users.
    template <typename T>
    void assign(T &field, const T &value, const QString &key, void (AppSettings::*signal)());

    // Set once by the constructor, never null afterwards, and not deleted here.
    AppDefaults *m_defaults;
    // Optional rather than an empty string, because unset has a meaning of its own: the
    // constructor reads the opt-out from it, and saving it removes the key.
    std::optional<QString> m_relayID;
    int m_relayPort = 0;
    std::optional<QString> m_relaySecret;
    std::optional<QString> m_relaySSHEndpoint;
    std::optional<QString> m_relayHostKey;
    // This initial value counts: the constructor leaves it in place when there is no stored
    // opt-out, no relay ID and no secret.
    bool m_relayOptOut = false;
    bool m_showMissingFileTracks = false;
    // The constructor overwrites these initial values with defaults of its own. A default that is
    // to change has to be changed in both places.
    bool m_myTagsEnabled = true;
    bool m_tagSuggestions = true;
    bool m_ambientBackground = true;
    bool m_writeFileTags = true;
    bool m_trashFilesOnRemove = true;
    std::optional<QString> m_lastApplyUndoManifest;
    bool m_dbPathIsManual = false;
    // Holds the user's text, not an expanded path, so that saving it does not replace a tilde by
    // the home folder.
    QString m_dbPath;
    QString m_bridgeDir;
    bool m_autoPlay = true;
    // A fraction, where 0.25 means a quarter. The constructor repeats the same number for a
    // missing key.
    double m_autoPlayStartFraction = 0.25;
    double m_seekSkipSeconds = 15.0;
    bool m_hasSeenOnboarding = false;
    int m_onboardingVersion = 0;
    int m_deckTutorialVersion = 0;
    QStringList m_recentPlaylistIDs;
    bool m_companionServerEnabled = false;
    QString m_companionPIN;
    QStringList m_companionTokens;
    bool m_companionAllowPlainToken = false;
};

// The host of the product's web service: the setting "tavrin.apiHost" when set,
// else the product's own host. Read once.
QString apiHost();
// "https://" + apiHost() + path, nothing added or removed.
QUrl apiURL(const QString &path);
