/*
 * Backs the settings window: it reads and writes settings through AppState, turns state into
 * display text, and starts the longer jobs. Changes in the app's objects are passed on as this
 * model's own signals, so that bindings read the values again. Connection test, library reload and
 * bridge setup share one rule: each returns at once while isBusy() is true, and each source of
 * busyness leads to busyChanged. The static functions build texts and choices from their arguments
 * alone, which lets them be used without an AppState.
 */
#include "SettingsViewModel.h"

#include "AppCopy.h"
#include "AppState.h"
#include "deck/DeckQueue.h"
#include "deck/LiveFilter.h"
#include "apply/ApplyCoordinator.h"
#include "LibraryRefresh.h"
#include "AppViewState.h"
#include "AppSettings.h"
#include "BridgeSetupRunner.h"
#include "CompanionServer.h"
#include "RelayManager.h"
#include "SnapshotStore.h"

#include <QDir>
#include <QLocale>
#include <QtConcurrent>
#include <cmath>

SettingsViewModel::SettingsViewModel(QObject *parent) : QObject(parent)
{
    // The preview variable is taken as it stands, even when it names no tab.
    m_selectedTab = qEnvironmentVariableIsSet(previewTabVariable) ? qEnvironmentVariable(previewTabVariable)
                                                                  : SettingsCopy::generalTab();
    // Going through the setter also connects the shared runner's isRunningChanged, so a setup
    // started elsewhere makes this model busy too.
    setSetupRunnerObject(BridgeSetupRunner::shared());
}

QObject *SettingsViewModel::appStateObject() const
{
    return m_appState.data();
}

void SettingsViewModel::setAppStateObject(QObject *object)
{
    // An object of another type casts to null and is treated like no state at all.
    auto *state = qobject_cast<AppState *>(object);
    if (m_appState == state)
        return;
    if (m_appState)
        disconnect(m_appState, nullptr, this, nullptr);
    m_appState = state;
    if (state) {
        // Only a change after the window was made moves the selection here.
        connect(state->viewState(), &AppViewState::settingsTabRequestChanged, this, [this] {
            // The signal may also mean that the request was cleared; then the current tab stays.
            if (m_appState && m_appState->viewState()->settingsTabRequest())
                setSelectedTab(m_appState->viewState()->settingsTabRequest()->tab);
        });
        connect(state->settings(), &AppSettings::writeFileTagsChanged, this,
                &SettingsViewModel::tagWriterWarningChanged);
        connect(state->settings(), &AppSettings::myTagsEnabledChanged, this, &SettingsViewModel::myTagsChanged);
        connect(state->liveFilter(), &LiveFilter::previewMyTagsOverrideChanged, this,
                &SettingsViewModel::myTagsChanged);
        connect(state, &AppState::workingCopyChanged, this, &SettingsViewModel::appStateChanged);
        connect(state->settings(), &AppSettings::companionPINChanged, this, &SettingsViewModel::companionChanged);
        connect(state->settings(), &AppSettings::companionTokensChanged, this, &SettingsViewModel::companionChanged);
        // Refreshing and applying are parts of isBusy(), so their changes must reach busyChanged
        // or buttons would keep an old enabled state.
        connect(state->libraryRefresh(), &LibraryRefresh::isRefreshingLibraryChanged, this,
                &SettingsViewModel::busyChanged);
        connect(state->applyCoordinator(), &ApplyCoordinator::isApplyingChanged, this, &SettingsViewModel::busyChanged);
        connect(state, &AppState::locatedLibraryChanged, this, &SettingsViewModel::locationChanged);
        connect(state->settings(), &AppSettings::dbPathChanged, this, &SettingsViewModel::locationChanged);
        connect(state->settings(), &AppSettings::dbPathIsManualChanged, this, &SettingsViewModel::locationChanged);
        connect(state->settings(), &AppSettings::relayIDChanged, this, &SettingsViewModel::relayIDChanged);
    }
    // The held relay goes with the earlier state; relayObject() takes the new state's relay at its
    // next reading.
    m_relay.clear();
    // Values read through the state may all differ now, so the signals are sent even when the new
    // state is null.
    emit relayChanged();
    emit relayIDChanged();
    emit busyChanged();
    emit locationChanged();
    emit appStateChanged();
    emit myTagsChanged();
    emit tagWriterWarningChanged();
}

// Any name is accepted, known or not. The equality check keeps a two-way binding from signalling
// without a change.
void SettingsViewModel::setSelectedTab(const QString &tab)
{
    if (m_selectedTab == tab)
        return;
    m_selectedTab = tab;
    emit selectedTabChanged();
}

int SettingsViewModel::formHeight(const QString &tab)
{
    if (tab == AppCopy::library())
        return 470;
    if (tab == AppCopy::files())
        return 380;
    if (tab == SettingsCopy::devicesTab())
        return 620;
    // Every other tab name, even an unknown one, gets the tallest form.
    return 800;
}

// Picks up a tab request made before this model was connected to the view state, which the change
// signal can no longer report.
void SettingsViewModel::contentShown()
{
    if (m_appState && m_appState->viewState()->settingsTabRequest())
        setSelectedTab(m_appState->viewState()->settingsTabRequest()->tab);
}

// Runs the bridge check on a pool thread and brings the result back to this object's thread, where
// setCheckResult() ends the busy state. The earlier result is cleared first, so the window doesn't
// show old rows during a new check.
void SettingsViewModel::testConnection()
{
    if (!m_appState || isBusy())
        return;
    // Set before the signals go out, so a slot that reads isBusy() in answer already sees true and
    // a second call returns above.
    m_isChecking = true;
    m_checkResult.reset();
    m_checkErrorMessage.reset();
    emit checkChanged();
    emit busyChanged();
    emit tagWriterWarningChanged();
    // The client is made here and copied into the worker, which therefore doesn't touch AppState
    // from another thread.
    const BridgeClient client = m_appState->makeBridgeClient();
    QPointer<SettingsViewModel> self(this);
    // A result arriving after the window closed is dropped with the model.
    QtConcurrent::run([client] { return client.check(); }).then(this, [self](BridgeClient::Result<CheckReport> result) {
        if (!self)
            return;
        // Exactly one of the two is passed: a report, or the error's text. A report can itself say
        // that the check failed, through its ok field.
        if (result)
            self->setCheckResult(*result, std::nullopt);
        else
            self->setCheckResult(std::nullopt, result.error().errorDescription());
    });
}

// Ends a check and replaces both outcomes at once, so a report and an error from different checks
// never stand side by side. The fields are all set before the first signal, because slots read
// them straight away.
void SettingsViewModel::setCheckResult(const std::optional<CheckReport> &report, const std::optional<QString> &error)
{
    m_isChecking = false;
    m_checkResult = report;
    m_checkErrorMessage = error;
    emit checkChanged();
    emit busyChanged();
    emit tagWriterWarningChanged();
}

// Warns only on evidence: tag writing is on and a successful check found no mutagen version. With
// no report yet, or a failed one, nothing is known about the tag writer and the answer is false.
bool SettingsViewModel::tagWriterWarning(bool writeFileTags, const std::optional<CheckReport> &report)
{
    return writeFileTags && report && report->ok && !report->mutagenVersion;
}

bool SettingsViewModel::showsTagWriterWarning() const
{
    return m_appState && tagWriterWarning(m_appState->settings()->writeFileTags(), m_checkResult);
}

QString SettingsViewModel::missingFilesCaption(int count)
{
    const QString base = QStringLiteral("Tracks whose file isn't where rekordbox expects it can't be played, so "
                                        "they're hidden. They stay unchanged in rekordbox.");
    // A count of 0 adds no sentence; 3 adds " Currently affected: 3."
    if (count == 0)
        return base;
    return base + QStringLiteral(" Currently affected: ") + QString::number(count) + QLatin1Char('.');
}

QString SettingsViewModel::missingFilesCaption() const
{
    return missingFilesCaption(m_appState ? m_appState->missingFileCount() : 0);
}

QString SettingsViewModel::companionPIN() const
{
    return m_appState ? m_appState->settings()->companionPIN() : QString();
}

// The preview override wins over the stored setting while it has a value, even when that value is
// false. Without a state the tags count as on.
bool SettingsViewModel::effectiveMyTags() const
{
    if (!m_appState)
        return true;
    return m_appState->liveFilter()->previewMyTagsOverride().value_or(m_appState->settings()->myTagsEnabled());
}

// The change goes through the live filter instead of straight to the setting, since the filter
// also holds the preview override. The signal is sent even when nothing changed, so a switch in
// the window returns to the value in force.
void SettingsViewModel::setEffectiveMyTags(bool on)
{
    if (m_appState)
        m_appState->liveFilter()->setMyTagsEnabled(on);
    emit myTagsChanged();
}

void SettingsViewModel::setShowMissingFileTracks(bool on)
{
    if (!m_appState)
        return;
    // Stored before the rebuild, so that the new queue is made with the new value.
    m_appState->settings()->setShowMissingFileTracks(on);
    m_appState->deckQueue()->rebuildQueue();
}

void SettingsViewModel::setTagSuggestions(bool on)
{
    if (!m_appState)
        return;
    // Stored first, because the call below decides from the current state whether training is
    // needed.
    m_appState->settings()->setTagSuggestions(on);
    m_appState->retrainTagSuggesterIfNeeded();
}

void SettingsViewModel::openSetupAssistant()
{
    if (m_appState)
        m_appState->openOnboardingWizard(OnboardingStep::welcome);
}

void SettingsViewModel::showBestPractices()
{
    if (m_appState)
        m_appState->showBestPracticesFromMenu();
}

void SettingsViewModel::showDeckTutorial()
{
    if (!m_appState || !m_appState->canShowDeckTutorial())
        return;
    // The main window is asked for before the tutorial, as the tutorial is shown there and not in
    // the settings window.
    emit mainWindowRequested();
    m_appState->requestDeckTutorialFromMenu();
}

QString SettingsViewModel::percentLabel(double fraction) const
{
    // Rounded to the nearest whole percent, halves away from zero: 0.125 gives 12.5 and so "13%".
    return QString::number(qint64(std::round(fraction * 100.0))) + QLatin1Char('%');
}

QString SettingsViewModel::seekStepLabel(double seconds) const
{
    // Cut, not rounded: 7.9 seconds reads "Seek step: 7 s".
    return QStringLiteral("Seek step: ") + QString::number(qint64(std::trunc(seconds))) + QStringLiteral(" s");
}

QString SettingsViewModel::gettingStartedCaption(bool canShowDeckTutorial) const
{
    const QString base =
        QStringLiteral("Library analysis, My Tag templates, a quick deck walkthrough and the key upkeep "
                       "rules. All open in the main window.");
    return canShowDeckTutorial ? base
                               : base + QStringLiteral(" The deck tutorial is available once your library is loaded.");
}

int SettingsViewModel::pairedDeviceCount() const
{
    return m_appState ? int(m_appState->settings()->companionTokens().size()) : 0;
}

QObject *SettingsViewModel::companionServerObject() const
{
    // Reading it makes the server object; showing the tab starts nothing.
    return m_appState ? static_cast<QObject *>(m_appState->companionServer()) : nullptr;
}

void SettingsViewModel::setCompanionServerEnabled(bool on)
{
    // An unchanged value returns here, so a binding that writes back what it read neither starts
    // nor stops the server again.
    if (!m_appState || m_appState->settings()->companionServerEnabled() == on)
        return;
    // Stored before the server is touched, so code run by start() or stop() reads the new choice.
    m_appState->settings()->setCompanionServerEnabled(on);
    if (on)
        m_appState->companionServer()->start();
    else
        m_appState->companionServer()->stop();
}

QString SettingsViewModel::companionStatusText(bool running, std::optional<int> port, int paired)
{
    // A server said to run but without a port also reads "Stopped". With port 8080 the line is
    // "Running on port 8080 · 1 paired device" for one device and "· 2 paired devices" for two.
    if (!running || !port)
        return QStringLiteral("Stopped");
    return QStringLiteral("Running on port ") + QString::number(*port) + QStringLiteral(" · ") + QString::number(paired)
           + QStringLiteral(" paired device") + (paired == 1 ? QString() : QStringLiteral("s"));
}

QString SettingsViewModel::companionStatusLine(bool running, int port, int paired) const
{
    // QML passes a plain int, so 0 or less stands for no port.
    return companionStatusText(running, port > 0 ? std::optional<int>(port) : std::nullopt, paired);
}

QString SettingsViewModel::resetPairingsSentence(int n)
{
    // The verb changes along with the noun: 1 gives "1 paired device loses … and has", while 3
    // gives "3 paired devices lose … and have". Zero takes the plural forms.
    return (n == 1 ? QStringLiteral("1 paired device loses")
                   : QString::number(n) + QStringLiteral(" paired devices lose"))
           + QStringLiteral(" access right away (also via Remote Access) and ")
           + (n == 1 ? QStringLiteral("has") : QStringLiteral("have"))
           + QStringLiteral(" to be paired again on your home Wi-Fi. This can't be undone.");
}

QString SettingsViewModel::lockoutLine(const QDateTime &until, const QDateTime &now)
{
    // Empty means no lock to show. The end itself counts as open: when until equals now, the line
    // is already gone.
    if (!until.isValid() || until <= now)
        return {};
    // A fixed locale keeps the time in the English form of the sentence, such as "3:05:09 PM",
    // whatever the system's language. Only the time is shown, in local time.
    const QLocale en(QLocale::English, QLocale::UnitedStates);
    return QStringLiteral("Pairing locked for now (too many wrong PINs), open again at ")
           + en.toString(until.toLocalTime().time(), QStringLiteral("h:mm:ss AP"))
           + QStringLiteral(". New PIN lifts the lock right away.");
}

QString SettingsViewModel::lockoutLine(const QDateTime &until) const
{
    return lockoutLine(until, QDateTime::currentDateTime());
}

std::optional<QString> SettingsViewModel::chooseIPv4(const QList<InterfaceAddress> &rows,
                                                     const QString &defaultInterface)
{
    // These are prefixes, so "docker" covers docker0 and "tun" covers tun0. Adding a short one can
    // shut out unrelated interfaces whose names begin the same way.
    static const QStringList excluded{QStringLiteral("utun"), QStringLiteral("awdl"),   QStringLiteral("llw"),
                                      QStringLiteral("lo"),   QStringLiteral("docker"), QStringLiteral("br-"),
                                      QStringLiteral("veth"), QStringLiteral("virbr"),  QStringLiteral("tun"),
                                      QStringLiteral("tap"),  QStringLiteral("wg")};
    std::optional<QString> fallback;
    for (const InterfaceAddress &row : rows) {
        if (!row.ipv4 || !row.up || row.loopback || row.address.isEmpty())
            continue;
        // Tested before the name prefixes, so an interface that carries the default route is taken
        // even when its prefix is excluded.
        if (!defaultInterface.isEmpty() && row.name == defaultInterface)
            return row.address;
        const bool skip = std::any_of(excluded.cbegin(), excluded.cend(),
                                      [&](const QString &prefix) { return row.name.startsWith(prefix); });
        // Only the first candidate is kept, and the loop goes on because the default interface may
        // still follow.
        if (!fallback && !skip)
            fallback = row.address;
    }
    return fallback;
}

// Finds the interface of the default route in the text of /proc/net/route, where the first column
// is the interface and the second the destination in hex. A line beginning "eth0 00000000
// 0100A8C0" gives "eth0". The first such line wins; an empty table or one without a default route
// gives an empty string.
QString SettingsViewModel::defaultRouteInterface(const QByteArray &routeTable)
{
    const QList<QByteArray> lines = routeTable.split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // simplified() turns the tabs and padding into single spaces, so the split gives one field
        // per column. The empty piece after the last line feed has one field and fails the size
        // test below.
        const QList<QByteArray> fields = lines.at(i).simplified().split(' ');
        if (fields.size() > 2 && fields.at(1) == "00000000")
            return QString::fromUtf8(fields.at(0));
    }
    return {};
}

QString SettingsViewModel::pairingLink(const QString &host, int port, const QString &pin, const QString &name,
                                       const std::optional<QString> &relayID)
{
    // Only unreserved characters stay: "&", "=" or "+" in a name cannot split or change an item.
    const auto item = [](const char *key, const QString &value) {
        return QLatin1String(key) + QLatin1Char('=') + QString::fromLatin1(value.toUtf8().toPercentEncoding());
    };
    QStringList items{item("h", host), item("p", QString::number(port)), item("c", pin), item("n", name)};
    if (relayID)
        items << item("r", *relayID);
    return QStringLiteral("tavrin://pair?") + items.join(QLatin1Char('&'));
}

QObject *SettingsViewModel::setupRunnerObject() const
{
    return m_setupRunner.data();
}

// Takes any QObject, but only a BridgeSetupRunner is connected; isBusy() and setUpBridge() treat
// another type like no runner.
void SettingsViewModel::setSetupRunnerObject(QObject *runner)
{
    if (m_setupRunner == runner)
        return;
    if (m_setupRunner)
        disconnect(m_setupRunner, nullptr, this, nullptr);
    m_setupRunner = runner;
    if (auto *r = qobject_cast<BridgeSetupRunner *>(runner))
        connect(r, &BridgeSetupRunner::isRunningChanged, this, &SettingsViewModel::busyChanged);
    emit setupRunnerChanged();
    // The new runner may already be running, or the old one may have been, so the busy state can
    // change with the swap alone.
    emit busyChanged();
}

// The common gate for testConnection(), reloadLibrary() and setUpBridge(). A new source added here
// also needs a connection or an emit that leads to busyChanged, or the window would not notice it.
bool SettingsViewModel::isBusy() const
{
    const auto *runner = qobject_cast<BridgeSetupRunner *>(m_setupRunner.data());
    return m_isChecking || m_isRebuildingSnapshot || (runner && runner->isRunning())
           || (m_appState
               && (m_appState->libraryRefresh()->isRefreshingLibrary()
                   || m_appState->applyCoordinator()->isApplying()));
}

QString SettingsViewModel::abbreviateHome(const QString &path, const QString &home)
{
    // A home of "/" would turn the root itself into "~", and an empty one has nothing to shorten.
    if (home.isEmpty() || home == QLatin1String("/"))
        return path;
    if (path == home)
        return QStringLiteral("~");
    // The slash is part of the test: with home "/home/dj", "/home/dj/Music" becomes "~/Music"
    // while "/home/dj2/Music" stays whole.
    if (path.startsWith(home + QLatin1Char('/')))
        return QLatin1Char('~') + path.mid(home.size());
    return path;
}

// Describes where the database path came from. A manual choice is named as such, with rekordbox's
// own database added only if it exists and is a different one. Otherwise the text depends on the
// located report and on whether that came from rekordbox's configuration.
QString SettingsViewModel::locationLine(bool manual, const QString &dbPathExpanded,
                                        const std::optional<BridgeClient::LocateReport> &located, const QString &home)
{
    if (manual) {
        // Both sides must be full paths: a "~" left in the setting would make the same file look
        // like a different one.
        if (located && located->dbExists && located->dbPath != dbPathExpanded)
            return QStringLiteral("Chosen manually. rekordbox itself uses: ") + abbreviateHome(located->dbPath, home);
        return QStringLiteral("Chosen manually.");
    }
    if (!located)
        return QStringLiteral("Detected automatically.");
    const QString folder = abbreviateHome(located->analysisRoot, home);
    // An unknown sync state counts as off and adds nothing.
    const QString suffix =
        located->cloudSyncEnabled.value_or(false) ? QStringLiteral(" · Cloud Library Sync on") : QString();
    return (located->fromRekordboxConfig
                ? QStringLiteral("Detected from rekordbox settings. Analysis folder: ")
                : QStringLiteral("Default location (no rekordbox config found). Analysis folder: "))
           + folder + suffix;
}

QString SettingsViewModel::locationLine() const
{
    if (!m_appState)
        return {};
    const AppSettings *settings = m_appState->settings();
    // expandTilde() here provides the full path that the comparison in the static function relies
    // on.
    return locationLine(settings->dbPathIsManual(), AppSettings::expandTilde(settings->dbPath()),
                        m_appState->locatedLibrary(), QDir::homePath());
}

// Can be called whenever the tab is shown: once a library has been located, it does nothing.
void SettingsViewModel::locateIfNeeded()
{
    if (m_appState && !m_appState->locatedLibrary())
        m_appState->locateLibrary(false);
}

void SettingsViewModel::detectAutomatically()
{
    // Not guarded by the busy rule: it only reads where rekordbox keeps its database.
    if (m_appState)
        m_appState->locateLibrary(true);
}

// Only marks the stored path as a manual choice; the path itself isn't changed here.
void SettingsViewModel::submitDatabasePath()
{
    if (m_appState)
        m_appState->settings()->setDbPathIsManual(true);
}

void SettingsViewModel::chooseDatabaseFile(const QString &path)
{
    // An empty path, as from a dialog closed without a choice, leaves both the path and the manual
    // mark alone.
    if (!m_appState || path.isEmpty())
        return;
    m_appState->settings()->setDbPath(path);
    m_appState->settings()->setDbPathIsManual(true);
}

void SettingsViewModel::chooseBridgeFolder(const QString &path)
{
    if (m_appState && !path.isEmpty())
        m_appState->settings()->setBridgeDir(path);
}

QString SettingsViewModel::reloadedLine(qsizetype tracks)
{
    // Digits are grouped the English way on any system: 12345 reads "Library reloaded: 12,345
    // tracks loaded."
    return QStringLiteral("Library reloaded: ")
           + QLocale(QLocale::English, QLocale::UnitedStates).toString(qint64(tracks))
           + QStringLiteral(" tracks loaded.");
}

// Both fields are set before either signal, so a slot never sees the new text with the old busy
// state.
void SettingsViewModel::setSnapshotStatus(bool rebuilding, const std::optional<QString> &status)
{
    m_isRebuildingSnapshot = rebuilding;
    m_snapshotStatus = status;
    emit snapshotStatusChanged();
    emit busyChanged();
}

void SettingsViewModel::reloadLibrary()
{
    if (!m_appState || isBusy())
        return;
    // Marks the model busy before the reload begins, so a second click returns at the check above.
    setSnapshotStatus(true, QStringLiteral("Loading library… (reads a copy of master.db)"));
    QPointer<SettingsViewModel> self(this);
    m_appState->libraryRefresh()->reloadLibrary([self](const LibraryRefresh::Result &result) {
        // The pointer is null if the model was destroyed before the answer came.
        if (!self || !self->m_appState)
            return;
        if (!result) {
            self->setSnapshotStatus(false, QStringLiteral("Load failed: ") + result.error().text);
            return;
        }
        const auto snapshot = self->m_appState->snapshotStore()->snapshot();
        // With no snapshot in the store, the line reports 0 tracks.
        self->setSnapshotStatus(false, reloadedLine(snapshot ? snapshot->tracks.size() : 0));
    });
}

void SettingsViewModel::setUpBridge()
{
    auto *runner = qobject_cast<BridgeSetupRunner *>(m_setupRunner.data());
    // Without a runner of the right type there is nothing to start. The busy check keeps a setup
    // from replacing the bridge while a check, reload or apply may be using it.
    if (!m_appState || !runner || isBusy())
        return;
    // The setting may begin with "~", which the file system doesn't expand by itself.
    runner->run(AppSettings::expandTilde(m_appState->settings()->bridgeDir()));
}

// Turns a check report into the rows of the status table, in display order: the verdict first, the
// error text last. Optional values that the report lacks leave their row out, except for the
// bridge version and the tag writer, whose absence is a message of its own after a successful
// check.
QList<SettingsViewModel::StatusRow> SettingsViewModel::statusRows(const CheckReport &r)
{
    QList<StatusRow> rows;
    rows.append(r.ok ? StatusRow{QStringLiteral("Status"),
                                 QStringLiteral("Connection OK"),
                                 QStringLiteral("checkmark.circle.fill"),
                                 QStringLiteral("green"),
                                 {}}
                     : StatusRow{QStringLiteral("Status"),
                                 QStringLiteral("Error"),
                                 QStringLiteral("xmark.octagon.fill"),
                                 QStringLiteral("red"),
                                 {}});
    if (r.dbVersion)
        rows.append({QStringLiteral("Database Version"), *r.dbVersion, {}, {}, {}});
    if (r.trackCount)
        rows.append({QStringLiteral("Tracks"), QString::number(*r.trackCount), {}, {}, {}});
    if (r.localUsn)
        rows.append({QStringLiteral("Change Counter (USN)"),
                     QString::number(*r.localUsn),
                     {},
                     {},
                     QStringLiteral("Database version counter (diagnostics).")});
    if (r.rekordboxRunning) {
        // A running rekordbox is a warning, not an error, hence orange. The last value sets the
        // row's dot, which takes its colour from the tone.
        const bool running = *r.rekordboxRunning;
        rows.append({QStringLiteral("rekordbox Running"),
                     running ? QStringLiteral("Yes. Quit it before applying.") : QStringLiteral("No"),
                     {},
                     running ? QStringLiteral("orange") : QStringLiteral("green"),
                     {},
                     true});
    }
    if (r.pyrekordboxVersion)
        rows.append({QStringLiteral("quarnel"), *r.pyrekordboxVersion, {}, {}, {}});
    // Asked only after a successful check: a failed report may lack these values for other
    // reasons, and would wrongly read as outdated or missing.
    if (r.ok) {
        if (r.bridgeVersion) {
            QString value = QString::number(*r.bridgeVersion);
            // Version 3 with one operation reads "3 · 1 operation", with twelve "3 · 12
            // operations". An absent or empty list leaves just the number.
            if (r.supportedOps && !r.supportedOps->isEmpty()) {
                const qsizetype n = r.supportedOps->size();
                value += QStringLiteral(" · ") + QString::number(n)
                         + (n == 1 ? QStringLiteral(" operation") : QStringLiteral(" operations"));
            }
            rows.append({QStringLiteral("Bridge Version"), value, {}, {}, {}});
        } else {
            // A successful report without a version number is shown as version 1.
            rows.append({QStringLiteral("Bridge Version"),
                         QStringLiteral("1 (outdated). Update Tavrin."),
                         QStringLiteral("exclamationmark.triangle.fill"),
                         QStringLiteral("orange"),
                         {}});
        }
        if (r.mutagenVersion)
            rows.append({QStringLiteral("Tag Writer"), *r.mutagenVersion, {}, {}, {}});
        else
            rows.append({QStringLiteral("Tag Writer"),
                         QStringLiteral("Missing. Reinstall Tavrin."),
                         QStringLiteral("exclamationmark.triangle.fill"),
                         QStringLiteral("orange"),
                         {}});
    }
    if (r.error)
        rows.append({QStringLiteral("Error Message"), *r.error, {}, {}, {}});
    return rows;
}

// The rows as maps for QML, which reads them by these key names; a key renamed here must be
// renamed there too. The list is empty before the first check, during a check, and after one that
// ended with an error instead of a report.
QVariantList SettingsViewModel::statusRowsValue() const
{
    QVariantList list;
    if (!m_checkResult)
        return list;
    for (const StatusRow &row : statusRows(*m_checkResult)) {
        list.append(QVariantMap{{QStringLiteral("label"), row.label},
                                {QStringLiteral("value"), row.value},
                                {QStringLiteral("symbol"), row.symbol},
                                {QStringLiteral("tone"), row.tone},
                                {QStringLiteral("help"), row.help},
                                {QStringLiteral("dot"), row.dot}});
    }
    return list;
}

QObject *SettingsViewModel::relayObject() const
{
    // Reading it makes the relay object, as opening the tab does.
    if (!m_relay && m_appState)
        m_relay = m_appState->relayManager();
    return m_relay.data();
}

// After a null relay is set, the next relayObject() call takes the state's own relay again.
void SettingsViewModel::setRelayObject(QObject *relay)
{
    if (m_relay == relay)
        return;
    m_relay = relay;
    emit relayChanged();
}

bool SettingsViewModel::hasRelayID() const
{
    return m_appState && m_appState->settings()->relayID().has_value();
}

// Calls the relay by method name, so any QObject with an invokable method of that name will do.
// The compiler can't check the name: after a rename on the relay's side the call fails only at run
// time. Without a relay nothing happens.
void SettingsViewModel::invokeRelay(const char *method)
{
    if (QObject *relay = relayObject())
        QMetaObject::invokeMethod(relay, method);
}

void SettingsViewModel::turnOnRemoteAccess()
{
    if (!m_appState)
        return;
    // The opt-out is lifted before the relay is called, so that activation doesn't run against a
    // stored refusal.
    m_appState->settings()->setRelayOptOut(false);
    invokeRelay("activateFromSettings");
}

void SettingsViewModel::turnOffRemoteAccess()
{
    if (!m_appState)
        return;
    // Stored first, so the relay stays off even when the sign-out fails.
    m_appState->settings()->setRelayOptOut(true);
    invokeRelay("deactivateFromSettings");
}

void SettingsViewModel::checkRemoteAccess()
{
    invokeRelay("checkFromSettings");
}

void SettingsViewModel::restartTunnel()
{
    invokeRelay("restartFromSettings");
}

// Stops and starts the server without reading or changing the companionServerEnabled setting. The
// order matters, as the old run has to give up its port before the new one asks for it.
void SettingsViewModel::restartCompanionServer()
{
    if (!m_appState)
        return;
    CompanionServer *server = m_appState->companionServer();
    server->stop();
    server->start();
}

// The message is used only for "tunnelDown" and "failed"; for the other states it is ignored. An
// unknown or empty status reads "Not Activated".
QString SettingsViewModel::relayStatusText(const QString &status, const QString &message)
{
    if (status == QLatin1String("tunnelDown") || status == QLatin1String("failed"))
        return message;
    if (status == QLatin1String("checking"))
        return QStringLiteral("Checking…");
    if (status == QLatin1String("connecting"))
        return QStringLiteral("Connecting tunnel…");
    if (status == QLatin1String("active"))
        return QStringLiteral("Active");
    return QStringLiteral("Not Activated");
}

// Uses the same status names as relayStatusText(), so a new status needs a case in both, or it
// shows as gray and "Not Activated". An empty tone means that no dot is drawn.
QString SettingsViewModel::relayDotTone(const QString &status)
{
    if (status == QLatin1String("tunnelDown"))
        return QStringLiteral("orange");
    if (status == QLatin1String("failed"))
        return QStringLiteral("red");
    if (status == QLatin1String("active"))
        return QStringLiteral("green");
    if (status == QLatin1String("checking") || status == QLatin1String("connecting"))
        return {}; // a spinner instead
    return QStringLiteral("gray");
}
