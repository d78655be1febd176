/*
 * Settles the updater's starting values, keeps its observable fields and stored records, and turns
 * them into what the views show. The setters of observable fields store first and then emit
 * changed(), and only on a difference, so a view can read everything back on that signal. The
 * staged record, the held version and the download choice live in the defaults and outlast the
 * process; rejections and the last install failure are kept in members. The install script reports
 * through a file in the updates directory, which readInstallOutcome() consumes on a later run.
 */
#include "AppUpdater.h"

#include "AppDefaults.h"
#include "AppSettings.h"
#include "AppUpdaterShared.h"
#include "InstallScript.h"
#include "Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

AppUpdater::AppUpdater(QObject *parent) : AppUpdater(Dependencies{}, parent) {}

// A dependency that is set wins over the value taken from the running system, which lets tests fix
// versions, paths, key and clock.
AppUpdater::AppUpdater(Dependencies dependencies, QObject *parent)
    : QObject(parent), m_deps(std::move(dependencies)), m_log(std::make_unique<Log>(QStringLiteral("update")))
{
    // A defaults object passed in is used for as long as the updater lives, so it must outlive it.
    m_defaults = m_deps.defaults ? m_deps.defaults : &AppDefaults::shared();
    m_publicKey = m_deps.publicKey.value_or(CodeIntegrity::builtInPublicKey());
#ifdef TAVRIN_VERSION
    m_currentVersion = m_deps.currentVersion.value_or(QStringLiteral(TAVRIN_VERSION));
#else
    m_currentVersion = m_deps.currentVersion.value_or(QStringLiteral("0"));
#endif
    // Covers an empty string that was passed in or built in, so version comparisons have a number
    // to work with.
    if (m_currentVersion.isEmpty())
        m_currentVersion = QStringLiteral("0");
    m_systemVersion = m_deps.systemVersion.value_or(runningSystemVersion());
    m_systemName = runningSystemName();
    m_updatesDirectory = m_deps.updatesDirectory.value_or(
        QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/Tavrin/Updates"));
    // The bundle is the parent of the program's folder: /opt/t/bin gives /opt/t. cleanPath() folds
    // the ".." as text and doesn't resolve links.
    m_bundlePath =
        m_deps.bundlePath.value_or(QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/..")));

    // Accepts a stored bool, or the words true and false in any letter case. Another value, such
    // as the number 1, leaves the member at its initial setting.
    const QVariant stored = m_defaults->object(kAutoDownload);
    const QString text = stored.toString().toLower();
    if (stored.typeId() == QMetaType::Bool)
        m_automaticallyDownloads = stored.toBool();
    else if (text == QLatin1String("true") || text == QLatin1String("false"))
        m_automaticallyDownloads = text == QLatin1String("true");
    // Stored as seconds with a fraction: 1.5 becomes 1500 ms. Zero or less leaves the last check
    // unset.
    const double last = m_defaults->doubleValue(kLastCheck);
    if (last > 0)
        m_lastChecked = QDateTime::fromMSecsSinceEpoch(qint64(last * 1000));
}

AppUpdater::~AppUpdater()
{
    // Sets the flag for work still under way and doesn't wait for it to end.
    if (m_run)
        m_run->cancelled = true;
}

QList<QUrl> AppUpdater::feedURLs()
{
    // Built on the first call and kept, so a later change of the domain would not be seen here.
    static const QList<QUrl> urls{
        QUrl(QStringLiteral("https://") + UpdateSite::domain() + QStringLiteral("/releases/linux/latest.json")),
        apiURL(QStringLiteral("/releases/linux/latest.json"))};
    return urls;
}

QDateTime AppUpdater::now() const
{
    return m_deps.now ? m_deps.now() : QDateTime::currentDateTime();
}

std::optional<QString> AppUpdater::teamIdentifier() const
{
    // Gives nullopt when the key's identifier lacks the required form. CodeIntegrity::check() then
    // answers skipped, and verifyDownloadedUpdate() refuses with developerBuild.
    return CodeIntegrity::teamRequirement(CodeIntegrity::keyIdentifier(m_publicKey));
}

// ---------------------------------------------------------------------------
// Observable fields

void AppUpdater::setState(const State &state)
{
    if (m_state == state)
        return;
    // Stored before the signal, because directly connected slots run inside emit and read the
    // state back.
    m_state = state;
    emit changed();
}

void AppUpdater::setAvailable(const std::optional<ReleaseInfo> &release)
{
    if (m_available == release)
        return;
    m_available = release;
    emit changed();
}

void AppUpdater::setWaitingMessage(const std::optional<QString> &message)
{
    if (m_waitingMessage == message)
        return;
    m_waitingMessage = message;
    emit changed();
}

void AppUpdater::setUserInitiatedDownload(bool on)
{
    if (m_userInitiatedDownload == on)
        return;
    m_userInitiatedDownload = on;
    emit changed();
}

void AppUpdater::setReadyHintDismissed(bool dismissed)
{
    if (m_readyHintDismissed == dismissed)
        return;
    m_readyHintDismissed = dismissed;
    emit changed();
}

void AppUpdater::setAutomaticallyDownloads(bool on)
{
    // The choice is written even when it equals the current value, so that a default becomes an
    // explicit setting. The automatic download is considered last, when the new value is in place.
    const bool differs = m_automaticallyDownloads != on;
    m_automaticallyDownloads = on;
    m_defaults->setValue(kAutoDownload, on);
    if (differs)
        emit changed();
    considerAutomaticDownload();
}

std::optional<StagedUpdate> AppUpdater::stagedUpdate() const
{
    // Read from the defaults on each call, with no copy in a member that could fall out of step.
    if (!m_defaults->contains(kStaged))
        return std::nullopt;
    return StagedUpdate::fromJson(m_defaults->object(kStaged).toByteArray());
}

void AppUpdater::setStagedUpdate(const std::optional<StagedUpdate> &record)
{
    if (record)
        m_defaults->setValue(kStaged, record->toJson());
    else
        m_defaults->remove(kStaged);
}

std::optional<QString> AppUpdater::rejection(const ReleaseInfo &release) const
{
    // Version and digest must both match, so the same version with a different archive isn't held
    // back by an earlier rejection. A release without a usable digest counts as an empty one and
    // matches only a rejection recorded that way.
    const QString sha = release.normalizedSHA256().value_or(QString());
    for (const Rejected &r : m_rejected)
        if (r.version == release.version && r.sha256 == sha)
            return r.message;
    return std::nullopt;
}

std::optional<QString> AppUpdater::heldVersion() const
{
    const QString held = m_defaults->object(kHeld).toString();
    if (held.isEmpty())
        return std::nullopt;
    return held;
}

QString AppUpdater::installOutcomePath() const
{
    return m_updatesDirectory + QLatin1Char('/') + kOutcomeName;
}

void AppUpdater::releaseHold()
{
    // The failure text is cleared even when no hold is stored; the log line is written only when
    // one is lifted.
    m_installFailure.reset();
    if (!m_defaults->contains(kHeld))
        return;
    m_defaults->remove(kHeld);
    m_log->info(QStringLiteral("UPDATE_HOLD released"));
}

// What the install script left at the last quit. A failure is told once, with
// its cause, and the staged version waits for the user instead of failing the
// same way at every quit.
void AppUpdater::readInstallOutcome()
{
    const QString path = installOutcomePath();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    // Reads at most 4096 bytes; a longer file is judged by its beginning.
    const QByteArray bytes = file.read(4096);
    file.close();
    // Removed before it is parsed, so an unreadable report is dropped as well and doesn't come
    // back at the next start.
    QFile::remove(path);
    const auto outcome = InstallScript::parseOutcome(bytes);
    if (!outcome)
        return;
    // Running the version it installed: the swap went through, whatever the file says.
    if (!isNewer(outcome->version, m_currentVersion))
        return;
    // Reached only when the reported version is newer than the running one, say 2.0 reported while
    // 1.0 runs. A result still at "started" has no final word from the script, so it is tested
    // before the cause. A cause not listed here gets the general wording at the end.
    QString cause;
    if (outcome->result == QLatin1String("started"))
        cause = QStringLiteral("the installer stopped before it finished");
    else if (outcome->cause == QLatin1String("nospace"))
        cause = QStringLiteral("there's not enough space on the disk");
    else if (outcome->cause == QLatin1String("permission"))
        cause = QStringLiteral("Tavrin isn't allowed to change its folder");
    else if (outcome->cause == QLatin1String("verify"))
        cause = QStringLiteral("the installed copy didn't pass the security check");
    else if (outcome->cause == QLatin1String("running"))
        cause = QStringLiteral("Tavrin was still running");
    else
        cause = QStringLiteral("copying the new version failed");
    const QString message = QStringLiteral("Tavrin ") + outcome->version + QStringLiteral(" couldn't be installed: ")
                            + cause + QStringLiteral(". Choose Check for Updates… to try again, or download it from ")
                            + UpdateSite::domain() + QLatin1Char('.');
    m_log->error(QStringLiteral("UPDATE_INSTALL failed at last quit: ") + outcome->version + QStringLiteral(" cause=")
                 + (outcome->cause.isEmpty() ? outcome->result : outcome->cause));
    // The hold and the failure text are in place before setState(), whose changed() makes views
    // read them back.
    m_defaults->setValue(kHeld, outcome->version);
    m_installFailure = message;
    setState(State::failed(message));
    // Carries the version alone; the remaining fields keep their defaults, so there is no download
    // described here.
    ReleaseInfo release;
    release.version = outcome->version;
    presentManualResult({ManualResult::Kind::updateFailed, message, release, {}});
}

// ---------------------------------------------------------------------------
// Views

UpdateFaces::Inputs AppUpdater::faceInputs() const
{
    // One snapshot for all the faces, so status line, toolbar and popover follow from the same
    // values.
    UpdateFaces::Inputs in;
    in.state = m_state;
    in.available = m_available;
    in.waitingMessage = m_waitingMessage;
    in.readyHintDismissed = m_readyHintDismissed;
    in.userInitiatedDownload = m_userInitiatedDownload;
    in.automaticallyDownloads = m_automaticallyDownloads;
    in.currentVersion = m_currentVersion;
    in.systemVersion = m_systemVersion;
    in.systemName = m_systemName;
    in.decision = installDecision();
    // The test of m_available comes first and guards the dereference; with no release the answer
    // is false.
    in.availableRejected = m_available && rejection(*m_available).has_value();
    in.checkFailure = m_checkFailure;
    return in;
}

QString AppUpdater::statusLine() const
{
    return UpdateFaces::statusLine(faceInputs());
}

QString AppUpdater::settingsStatusText() const
{
    return UpdateFaces::settingsStatusText(faceInputs(), m_lastChecked, now());
}

bool AppUpdater::showsToolbarButton() const
{
    return UpdateFaces::showsToolbarButton(faceInputs());
}

QVariantMap AppUpdater::toolbarFace() const
{
    return UpdateFaces::toolbarFace(faceInputs());
}

QVariantMap AppUpdater::popoverFace() const
{
    return UpdateFaces::popoverFace(faceInputs());
}

QVariantMap AppUpdater::alert() const
{
    // An empty map means there is no alert to show. The keys below are what readers look up by
    // name, so renaming one breaks them without a compile error.
    if (!m_alert)
        return {};
    const UpdateFaces::Alert a = UpdateFaces::alertFor(*m_alert, m_systemName);
    return {{QStringLiteral("title"), a.title},
            {QStringLiteral("message"), a.message},
            {QStringLiteral("buttons"), a.buttons},
            {QStringLiteral("window"), m_alertWindow}};
}
