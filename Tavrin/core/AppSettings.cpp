/*
 * Loads the settings from a key-value store once, in the constructor, and afterwards answers reads
 * from the member copies. The setters go through assign(), which writes the store first, then
 * compares with the member and emits the matching signal only when the value differs. The write()
 * overloads pick the store call that fits the value's type, so an empty optional turns into a
 * removed key. A key that other code changes in the store is not noticed by an object that already
 * exists. apiHost() and apiURL() stand apart from the object: they read the shared store directly.
 */
#include "AppSettings.h"

#include "deck/PlaylistMemberships.h"

#include "AppDefaults.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// These strings are the stored names. Renaming one leaves the value saved under the old name
// unread, and the setting falls back to its default at the next start.
const QString kRelayID = QStringLiteral("tavrin.relayID");
const QString kRelayPort = QStringLiteral("tavrin.relayPort");
const QString kRelaySecret = QStringLiteral("tavrin.relaySecret");
const QString kRelaySSHEndpoint = QStringLiteral("tavrin.relaySSHEndpoint");
const QString kRelayHostKey = QStringLiteral("tavrin.relayHostKey");
const QString kRelayOptOut = QStringLiteral("tavrin.relayOptOut");
const QString kShowMissingFileTracks = QStringLiteral("tavrin.showMissingFileTracks");
const QString kMyTagsEnabled = QStringLiteral("tavrin.myTagsEnabled");
const QString kTagSuggestions = QStringLiteral("tavrin.tagSuggestions");
const QString kAmbientBackground = QStringLiteral("tavrin.ambientBackground");
const QString kWriteFileTags = QStringLiteral("tavrin.writeFileTags");
const QString kTrashFilesOnRemove = QStringLiteral("tavrin.trashFilesOnRemove");
const QString kLastApplyUndoManifest = QStringLiteral("tavrin.lastApplyUndoManifest");
const QString kDbPathIsManual = QStringLiteral("tavrin.dbPathIsManual");
const QString kDbPath = QStringLiteral("tavrin.dbPath");
const QString kBridgeDir = QStringLiteral("tavrin.bridgeDir");
const QString kAutoPlay = QStringLiteral("tavrin.autoPlay");
const QString kAutoPlayStartFraction = QStringLiteral("tavrin.autoPlayStartFraction");
const QString kSeekSkipSeconds = QStringLiteral("tavrin.seekSkipSeconds");
const QString kOnboardingShown = QStringLiteral("tavrin.onboardingShown");
const QString kOnboardingVersion = QStringLiteral("tavrin.onboardingVersion");
const QString kDeckTutorialVersion = QStringLiteral("tavrin.deckTutorialVersion");
const QString kRecentPlaylistIDs = QStringLiteral("tavrin.recentPlaylistIDs");
const QString kCompanionServerEnabled = QStringLiteral("tavrin.companionServerEnabled");
const QString kCompanionPIN = QStringLiteral("tavrin.companionPIN");
const QString kCompanionTokens = QStringLiteral("tavrin.companionTokens");
const QString kCompanionAllowPlainToken = QStringLiteral("tavrin.companionAllowPlainToken");

// Settings whose default is true: only a missing key gives the default.
bool boolDefaultTrue(const AppDefaults &d, const QString &key)
{
    // contains() has to be asked first: a stored false must stay false, and boolValue() alone
    // could not tell it from a missing key.
    return d.contains(key) ? d.boolValue(key) : true;
}

// The overloads let assign() stay one template, because the field's type chooses the store call. A
// bool, an int and a double each have an exact match, so none of them is converted on the way in.
void write(AppDefaults &d, const QString &key, bool v)
{
    d.setValue(key, v);
}
void write(AppDefaults &d, const QString &key, int v)
{
    d.setValue(key, v);
}
void write(AppDefaults &d, const QString &key, double v)
{
    d.setValue(key, v);
}
void write(AppDefaults &d, const QString &key, const QString &v)
{
    d.setValue(key, v);
}
void write(AppDefaults &d, const QString &key, const QStringList &v)
{
    d.setStringList(key, v);
}
void write(AppDefaults &d, const QString &key, const std::optional<QString> &v)
{
    // An unset optional removes the key, so the next load finds it missing and the member unset
    // again. An optional that holds an empty string counts as set and is stored.
    if (v)
        d.setValue(key, *v);
    else
        d.remove(key);
}

} // namespace

// Fills the members directly instead of through the setters, so loading emits no signal and writes
// nothing back, apart from the opt-out derived below. The store is only pointed to, not owned, so
// one that is passed in has to outlive this object.
AppSettings::AppSettings(AppDefaults *defaults, QObject *parent)
    : QObject(parent), m_defaults(defaults ? defaults : &AppDefaults::shared())
{
    AppDefaults &d = *m_defaults;
    m_showMissingFileTracks = d.boolValue(kShowMissingFileTracks);
    m_tagSuggestions = boolDefaultTrue(d, kTagSuggestions);
    m_myTagsEnabled = boolDefaultTrue(d, kMyTagsEnabled);
    m_ambientBackground = boolDefaultTrue(d, kAmbientBackground);
    m_dbPath = d.stringValue(kDbPath).value_or(defaultDbPath());
    // Without a stored flag, a path that differs from the default counts as chosen by hand. With
    // neither key stored the path is the default and the flag is false; with only another path
    // stored it is true. The path must therefore be loaded before this line.
    m_dbPathIsManual = d.contains(kDbPathIsManual) ? d.boolValue(kDbPathIsManual) : m_dbPath != defaultDbPath();
    m_bridgeDir = d.stringValue(kBridgeDir).value_or(defaultBridgeDir());
    m_autoPlay = boolDefaultTrue(d, kAutoPlay);
    // contains() separates a stored 0 from a missing key: 0.0 is kept as it is, and only a missing
    // key gives 0.25.
    m_autoPlayStartFraction = d.contains(kAutoPlayStartFraction) ? d.doubleValue(kAutoPlayStartFraction) : 0.25;
    m_seekSkipSeconds = d.contains(kSeekSkipSeconds) ? d.doubleValue(kSeekSkipSeconds) : 15.0;
    m_hasSeenOnboarding = d.boolValue(kOnboardingShown);
    m_onboardingVersion = int(d.integerValue(kOnboardingVersion));
    m_deckTutorialVersion = int(d.integerValue(kDeckTutorialVersion));
    m_recentPlaylistIDs = d.stringListValue(kRecentPlaylistIDs).value_or(QStringList{});
    m_companionServerEnabled = d.boolValue(kCompanionServerEnabled);
    m_companionPIN = d.stringValue(kCompanionPIN).value_or(QString());
    m_companionTokens = d.stringListValue(kCompanionTokens).value_or(QStringList{});
    m_companionAllowPlainToken = d.boolValue(kCompanionAllowPlainToken);
    m_relayID = d.stringValue(kRelayID);
    m_relayPort = int(d.integerValue(kRelayPort));
    m_relaySecret = d.stringValue(kRelaySecret);
    m_relaySSHEndpoint = d.stringValue(kRelaySSHEndpoint);
    m_relayHostKey = d.stringValue(kRelayHostKey);
    // A stored choice wins, then a registration means the relay is wanted, then a secret alone
    // means it is not. With none of the three the member keeps its initial false. The relay ID and
    // secret must already be loaded here.
    if (d.contains(kRelayOptOut)) {
        m_relayOptOut = d.boolValue(kRelayOptOut);
    } else if (m_relayID) {
        m_relayOptOut = false;
    } else if (m_relaySecret) {
        // A secret without a registration: the user unregistered, so keep the relay off.
        m_relayOptOut = true;
        // Written at once so that the next start finds the key and does not derive the choice
        // again from an ID and a secret that may have changed by then.
        d.setValue(kRelayOptOut, true);
    }
    m_writeFileTags = boolDefaultTrue(d, kWriteFileTags);
    m_trashFilesOnRemove = boolDefaultTrue(d, kTrashFilesOnRemove);
    m_lastApplyUndoManifest = d.stringValue(kLastApplyUndoManifest);
}

// The order is store, member, signal, so a slot that calls the getter already gets the new value.
// The store is written even when nothing differs: setting autoPlay to true on an empty store
// creates the key, though the member was true already and no signal follows. The template can be
// defined here because its callers are the setters below.
template <typename T>
void AppSettings::assign(T &field, const T &value, const QString &key, void (AppSettings::*signal)())
{
    write(*m_defaults, key, value);
    // Doubles are compared exactly too, so the smallest difference counts as a change and is
    // announced.
    if (field == value)
        return;
    field = value;
    emit(this->*signal)();
}

void AppSettings::setRelayID(const std::optional<QString> &v)
{
    assign(m_relayID, v, kRelayID, &AppSettings::relayIDChanged);
}
void AppSettings::setRelayPort(int v)
{
    assign(m_relayPort, v, kRelayPort, &AppSettings::relayPortChanged);
}
void AppSettings::setRelaySecret(const std::optional<QString> &v)
{
    assign(m_relaySecret, v, kRelaySecret, &AppSettings::relaySecretChanged);
}
void AppSettings::setRelaySSHEndpoint(const std::optional<QString> &v)
{
    assign(m_relaySSHEndpoint, v, kRelaySSHEndpoint, &AppSettings::relaySSHEndpointChanged);
}
void AppSettings::setRelayHostKey(const std::optional<QString> &v)
{
    assign(m_relayHostKey, v, kRelayHostKey, &AppSettings::relayHostKeyChanged);
}
void AppSettings::setRelayOptOut(bool v)
{
    assign(m_relayOptOut, v, kRelayOptOut, &AppSettings::relayOptOutChanged);
}
void AppSettings::setShowMissingFileTracks(bool v)
{
    assign(m_showMissingFileTracks, v, kShowMissingFileTracks, &AppSettings::showMissingFileTracksChanged);
}
void AppSettings::setMyTagsEnabled(bool v)
{
    assign(m_myTagsEnabled, v, kMyTagsEnabled, &AppSettings::myTagsEnabledChanged);
}
void AppSettings::setTagSuggestions(bool v)
{
    assign(m_tagSuggestions, v, kTagSuggestions, &AppSettings::tagSuggestionsChanged);
}
void AppSettings::setAmbientBackground(bool v)
{
    assign(m_ambientBackground, v, kAmbientBackground, &AppSettings::ambientBackgroundChanged);
}
void AppSettings::setWriteFileTags(bool v)
{
    assign(m_writeFileTags, v, kWriteFileTags, &AppSettings::writeFileTagsChanged);
}
void AppSettings::setTrashFilesOnRemove(bool v)
{
    assign(m_trashFilesOnRemove, v, kTrashFilesOnRemove, &AppSettings::trashFilesOnRemoveChanged);
}
// Passing an empty optional forgets the manifest: its key is removed and the signal tells that
// there is none any more.
void AppSettings::setLastApplyUndoManifest(const std::optional<QString> &v)
{
    assign(m_lastApplyUndoManifest, v, kLastApplyUndoManifest, &AppSettings::lastApplyUndoManifestChanged);
}
void AppSettings::setDbPathIsManual(bool v)
{
    assign(m_dbPathIsManual, v, kDbPathIsManual, &AppSettings::dbPathIsManualChanged);
}
// Stores the text as given, with a leading tilde left in place. The manual flag is not touched, so
// a caller that adopts or overrides a path sets it separately, as AppState::locateLibrary() does.
void AppSettings::setDbPath(const QString &v)
{
    assign(m_dbPath, v, kDbPath, &AppSettings::dbPathChanged);
}
// The signal also makes bindings read hasBridgeSetupScript again, as that property shares it.
void AppSettings::setBridgeDir(const QString &v)
{
    assign(m_bridgeDir, v, kBridgeDir, &AppSettings::bridgeDirChanged);
}
void AppSettings::setAutoPlay(bool v)
{
    assign(m_autoPlay, v, kAutoPlay, &AppSettings::autoPlayChanged);
}
// The value is taken as given, without clamping, so the caller is the one who keeps it in range.
void AppSettings::setAutoPlayStartFraction(double v)
{
    assign(m_autoPlayStartFraction, v, kAutoPlayStartFraction, &AppSettings::autoPlayStartFractionChanged);
}
void AppSettings::setSeekSkipSeconds(double v)
{
    assign(m_seekSkipSeconds, v, kSeekSkipSeconds, &AppSettings::seekSkipSecondsChanged);
}
// Saved under kOnboardingShown, a key whose name differs from the property's. The version set
// below is a separate key, and neither setter changes the other.
void AppSettings::setHasSeenOnboarding(bool v)
{
    assign(m_hasSeenOnboarding, v, kOnboardingShown, &AppSettings::hasSeenOnboardingChanged);
}
void AppSettings::setOnboardingVersion(int v)
{
    assign(m_onboardingVersion, v, kOnboardingVersion, &AppSettings::onboardingVersionChanged);
}
void AppSettings::setDeckTutorialVersion(int v)
{
    assign(m_deckTutorialVersion, v, kDeckTutorialVersion, &AppSettings::deckTutorialVersionChanged);
}
void AppSettings::setRecentPlaylistIDs(const QStringList &v)
{
    assign(m_recentPlaylistIDs, v, kRecentPlaylistIDs, &AppSettings::recentPlaylistIDsChanged);
}
void AppSettings::noteRecentPlaylist(const QString &id)
{
    // Goes through the setter so that the new order is saved and announced like any other change.
    // When the helper returns a list equal to the present one, the key is written again but no
    // signal is sent.
    setRecentPlaylistIDs(PlaylistMemberships::notingRecentPlaylist(m_recentPlaylistIDs, id));
}

void AppSettings::setCompanionServerEnabled(bool v)
{
    assign(m_companionServerEnabled, v, kCompanionServerEnabled, &AppSettings::companionServerEnabledChanged);
}
void AppSettings::setCompanionPIN(const QString &v)
{
    assign(m_companionPIN, v, kCompanionPIN, &AppSettings::companionPINChanged);
}
void AppSettings::setCompanionTokens(const QStringList &v)
{
    assign(m_companionTokens, v, kCompanionTokens, &AppSettings::companionTokensChanged);
}
void AppSettings::setCompanionAllowPlainToken(bool v)
{
    assign(m_companionAllowPlainToken, v, kCompanionAllowPlainToken, &AppSettings::companionAllowPlainTokenChanged);
}

bool AppSettings::hasBridgeSetupScript() const
{
    // Looks at the disk on every call, so a script added later is found without a restart.
    // exists() follows links, and a link whose target is gone gives false.
    return QFileInfo::exists(expandTilde(m_bridgeDir) + QStringLiteral("/setup.sh"));
}

// Expands just two forms. "~/Music" becomes the home folder plus "/Music", since mid(1) drops the
// tilde and keeps the slash. "~other/Music", or a tilde further inside the path, comes back
// unchanged.
QString AppSettings::expandTilde(const QString &path)
{
    if (path == QLatin1String("~"))
        return QDir::homePath();
    if (path.startsWith(QLatin1String("~/")))
        return QDir::homePath() + path.mid(1);
    return path;
}

QString AppSettings::defaultDbPath()
{
    // A function-local static is initialised once, even when several threads ask at the same time.
    // The constructor and its manual-path test therefore compare against the same text for the
    // whole run.
    static const QString path = QDir::homePath() + QStringLiteral("/Library/Pioneer/rekordbox/master.db");
    return path;
}

QString AppSettings::defaultBridgeDir()
{
    static const QString path =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Tavrin/bridge");
    return path;
}

QString apiHost()
{
    // The lambda runs at the first call only, so a host stored later takes effect after a restart.
    // It reads the shared store, not one that was passed to an AppSettings object. A stored but
    // empty host counts as not set, since it would give a URL without a host.
    static const QString host = [] {
        const auto stored = AppDefaults::shared().stringValue(QStringLiteral("tavrin.apiHost"));
        return stored && !stored->isEmpty() ? *stored : QStringLiteral("api.tavrin.app");
    }();
    return host;
}

QUrl apiURL(const QString &path)
{
    // The path has to bring its own leading slash: "/v1" follows the host as a path, while "v1"
    // would run into the host name.
    return QUrl(QStringLiteral("https://") + apiHost() + path);
}
