#include "AppUpdater.h"

#include "AppDefaults.h"
#include "AppSettings.h"
#include "CodeIntegrity.h"
#include "InstallScript.h"
#include "Log.h"
#include "PrivateFiles.h"
#include "UpdateArchive.h"
#include "UserAgentNetworkAccess.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QStandardPaths>
#include <QTimer>
#include <QUuid>
#include <QtConcurrent>

#include <cerrno>
#include <cstring>
#include <cmath>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

const QString kAutoDownload = QStringLiteral("tavrin.updateAutoDownload");
const QString kLastCheck = QStringLiteral("tavrin.updateLastCheck");
const QString kCached = QStringLiteral("tavrin.updateCached");
const QString kStaged = QStringLiteral("tavrin.updateStaged");
const QString kHeld = QStringLiteral("tavrin.updateInstallHeld");
const QString kOutcomeName = QStringLiteral("install-outcome");

using Kind = UpdateState::Kind;

void removeEntry(const QString &path)
{
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
}

// "R/current" for a bundle at R/versions/<name> that R/current points to; else empty.
QString destinationFor(const QString &bundlePath)
{
    const QString bundle = QFileInfo(bundlePath).canonicalFilePath();
    if (bundle.isEmpty())
        return {};
    const QFileInfo versions(QFileInfo(bundle).absolutePath());
    if (versions.fileName() != QLatin1String("versions"))
        return {};
    const QString root = versions.absolutePath();
    const QString current = root + QStringLiteral("/current");
    const QFileInfo link(current);
    if (!link.isSymLink() || link.canonicalFilePath() != bundle)
        return {};
    return current;
}

// A write to `file` just failed: the cause as the system gave it.
UpdateError writeFailure(const QFile &file)
{
    const int code = errno;
    const bool full = code == ENOSPC || code == EDQUOT || file.error() == QFileDevice::ResourceError;
    return UpdateError::diskWrite(full, code ? QString::fromLocal8Bit(::strerror(code)) : file.errorString());
}

} // namespace

struct AppUpdater::Run {
    ReleaseInfo release;
    QUrl url;
    QString workFolder;
    QString archive;
    std::optional<QString> teamID;
    QString currentVersion;
    bool cancelled = false;
    QPointer<QNetworkReply> reply;
    std::unique_ptr<QFile> file;
    qint64 received = 0;
    qint64 limit = 0;
    bool tooLarge = false;
    bool redirectRefused = false;
    std::optional<UpdateError> writeError;
    bool stalled = false;
};

AppUpdater::AppUpdater(QObject *parent) : AppUpdater(Dependencies{}, parent) {}

AppUpdater::AppUpdater(Dependencies dependencies, QObject *parent)
    : QObject(parent), m_deps(std::move(dependencies)), m_log(std::make_unique<Log>(QStringLiteral("update")))
{
    m_defaults = m_deps.defaults ? m_deps.defaults : &AppDefaults::shared();
    m_publicKey = m_deps.publicKey.value_or(CodeIntegrity::builtInPublicKey());
#ifdef TAVRIN_VERSION
    m_currentVersion = m_deps.currentVersion.value_or(QStringLiteral(TAVRIN_VERSION));
#else
    m_currentVersion = m_deps.currentVersion.value_or(QStringLiteral("0"));
#endif
    if (m_currentVersion.isEmpty())
        m_currentVersion = QStringLiteral("0");
    m_systemVersion = m_deps.systemVersion.value_or(runningSystemVersion());
    m_systemName = runningSystemName();
    m_updatesDirectory = m_deps.updatesDirectory.value_or(
        QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/Tavrin/Updates"));
    m_bundlePath = m_deps.bundlePath.value_or(
        QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/..")));

    const QVariant stored = m_defaults->object(kAutoDownload);
    const QString text = stored.toString().toLower();
    if (stored.typeId() == QMetaType::Bool)
        m_automaticallyDownloads = stored.toBool();
    else if (text == QLatin1String("true") || text == QLatin1String("false"))
        m_automaticallyDownloads = text == QLatin1String("true");
    const double last = m_defaults->doubleValue(kLastCheck);
    if (last > 0)
        m_lastChecked = QDateTime::fromMSecsSinceEpoch(qint64(last * 1000));
}

AppUpdater::~AppUpdater()
{
    if (m_run)
        m_run->cancelled = true;
}

QList<QUrl> AppUpdater::feedURLs()
{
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
    return CodeIntegrity::teamRequirement(CodeIntegrity::keyIdentifier(m_publicKey));
}

// ---------------------------------------------------------------------------
// Observable fields

void AppUpdater::setState(const State &state)
{
    if (m_state == state)
        return;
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
    const bool differs = m_automaticallyDownloads != on;
    m_automaticallyDownloads = on;
    m_defaults->setValue(kAutoDownload, on);
    if (differs)
        emit changed();
    considerAutomaticDownload();
}

std::optional<StagedUpdate> AppUpdater::stagedUpdate() const
{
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
    const QByteArray bytes = file.read(4096);
    file.close();
    QFile::remove(path);
    const auto outcome = InstallScript::parseOutcome(bytes);
    if (!outcome)
        return;
    // Running the version it installed: the swap went through, whatever the file says.
    if (!isNewer(outcome->version, m_currentVersion))
        return;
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
    m_defaults->setValue(kHeld, outcome->version);
    m_installFailure = message;
    setState(State::failed(message));
    ReleaseInfo release;
    release.version = outcome->version;
    presentManualResult({ManualResult::Kind::updateFailed, message, release, {}});
}

// ---------------------------------------------------------------------------
// Views

UpdateFaces::Inputs AppUpdater::faceInputs() const
{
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
    if (!m_alert)
        return {};
    const UpdateFaces::Alert a = UpdateFaces::alertFor(*m_alert, m_systemName);
    return {{QStringLiteral("title"), a.title}, {QStringLiteral("message"), a.message}, {QStringLiteral("buttons"), a.buttons},
            {QStringLiteral("window"), m_alertWindow}};
}

// ---------------------------------------------------------------------------
// Feed

void AppUpdater::fetchRelease(std::function<void(FetchResult)> done)
{
    if (!m_network)
        m_network = new UserAgentNetworkAccess(this);
    const QList<QUrl> urls = m_deps.feedURLs.value_or(feedURLs());
    auto attempt = std::make_shared<std::function<void(qsizetype)>>();
    *attempt = [this, urls, done, attempt](qsizetype index) {
        if (index >= urls.size()) {
            done(std::unexpected(UpdateError{UpdateError::Kind::feedUnavailable, {}}));
            return;
        }
        QNetworkRequest request(urls.at(index));
        request.setTransferTimeout(10000);
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        if (!m_deps.extraCaCertificates.isEmpty()) {
            QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
            ssl.addCaCertificates(m_deps.extraCaCertificates);
            request.setSslConfiguration(ssl);
        }
        QNetworkReply *reply = m_network->get(request);
        connect(reply, &QNetworkReply::finished, this, [reply, index, done, attempt] {
            reply->deleteLater();
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            if (reply->error() == QNetworkReply::NoError && status == 200) {
                const QByteArray body = reply->readAll();
                if (const auto release = ReleaseInfo::fromJson(body)) {
                    done(std::pair{*release, body});
                    return;
                }
            }
            (*attempt)(index + 1);
        });
    };
    (*attempt)(0);
}

// ---------------------------------------------------------------------------
// Start and checks

void AppUpdater::start(std::function<bool()> isBusy)
{
    m_isBusy = std::move(isBusy);
    if (m_started)
        return;
    m_started = true;
    readInstallOutcome();
    std::optional<QString> keep;
    if (const auto staged = stagedUpdate())
        keep = QDir::cleanPath(staged->path + QStringLiteral("/../.."));
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &AppUpdater::handleTermination);
    const QString folder = m_updatesDirectory;
    QtConcurrent::run([folder, keep] { purgeUpdatesFolder(folder, keep); }).then(this, [this] {
        const QString destination = destinationFor(m_bundlePath);
        if (!destination.isEmpty())
            sweepInstallLeftovers(destination, now());
        checkIfDue();
        m_periodicTimer = new QTimer(this);
        m_periodicTimer->setInterval(hourlyIntervalMs);
        connect(m_periodicTimer, &QTimer::timeout, this, [this] { checkIfDue(); });
        m_periodicTimer->start();
    });
}

void AppUpdater::checkIfDue(std::function<void()> done)
{
    considerAutomaticDownload();
    if (!m_available) {
        if (const auto cached = ReleaseInfo::fromJson(m_defaults->object(kCached).toByteArray()))
            evaluate(*cached, true);
    }
    const double last = m_defaults->doubleValue(kLastCheck);
    if (m_feedConfirmed && double(now().toSecsSinceEpoch()) - last < double(checkSpacingSeconds)) {
        if (done)
            done();
        return;
    }
    runCheck([done](const CheckResult &) {
        if (done)
            done();
    });
}

void AppUpdater::runCheck(std::function<void(CheckResult)> done)
{
    m_checkWaiters.append(std::move(done));
    if (m_checkRunning)
        return;
    m_checkRunning = true;
    performCheck();
}

void AppUpdater::performCheck()
{
    const State before = m_state.kind == Kind::checking ? State::idle() : m_state;
    switch (m_state.kind) {
    case Kind::downloading:
    case Kind::verifying:
    case Kind::readyToInstall:
    case Kind::installing:
        break;
    default:
        setState(State{Kind::checking, {}, 0, {}});
    }
    QPointer<AppUpdater> self(this);
    fetchRelease([self, before](FetchResult result) {
        if (!self)
            return;
        if (!result) {
            // What the last successful check found still stands; the failure is told beside it.
            if (self->m_state.kind == Kind::checking)
                self->setState(before);
            self->m_checkFailure = result.error().userMessage();
            emit self->changed();
            self->m_log->info(QStringLiteral("UPDATE_CHECK still: ") + UpdateError::caseName(result.error().kind));
            self->finishCheck(std::unexpected(result.error()));
            return;
        }
        // Newer, but with no https link to fetch it from: the check failed.
        if (isNewer(result->first.version, self->m_currentVersion) && !result->first.downloadURL()) {
            const UpdateError error{UpdateError::Kind::noDownloadURL, {}};
            if (self->m_state.kind == Kind::checking)
                self->setState(before);
            self->m_checkFailure = error.userMessage();
            emit self->changed();
            self->m_log->error(QStringLiteral("UPDATE_CHECK failed: ") + result->first.version + QStringLiteral(" ")
                               + error.description());
            self->finishCheck(std::unexpected(error));
            return;
        }
        if (self->m_state.kind == Kind::checking)
            self->setState(State::idle());
        if (self->m_checkFailure) {
            self->m_checkFailure.reset();
            emit self->changed();
        }
        const QDateTime at = self->now();
        self->m_defaults->setValue(kLastCheck, double(at.toMSecsSinceEpoch()) / 1000.0);
        self->m_defaults->setValue(kCached, result->second);
        if (self->m_lastChecked != at) {
            self->m_lastChecked = at;
            emit self->changed();
        }
        self->m_feedConfirmed = true;
        self->evaluate(result->first, false);
        self->finishCheck(result->first);
    });
}

void AppUpdater::finishCheck(const CheckResult &result)
{
    const auto waiters = std::exchange(m_checkWaiters, {});
    m_checkRunning = false;
    for (const auto &waiter : waiters)
        if (waiter)
            waiter(result);
}

void AppUpdater::evaluate(const ReleaseInfo &r, bool fromCache)
{
    const bool newer = isNewer(r.version, m_currentVersion);
    // A newer record without a usable link offers nothing and proves nothing:
    // neither an offer nor "up to date" (the check reports the failure).
    if (newer && !r.downloadURL()) {
        setAvailable(std::nullopt);
        return;
    }
    if (!newer) {
        setAvailable(std::nullopt);
        if (m_state.kind == Kind::installing)
            return;
        if (!fromCache) {
            discardUpdate(QStringLiteral("withdrawn"));
            setState(State{Kind::upToDate, {}, 0, {}});
            return;
        }
        if (m_state.kind == Kind::downloading || m_state.kind == Kind::verifying || m_state.kind == Kind::readyToInstall)
            return;
        setState(State{Kind::upToDate, {}, 0, {}});
        return;
    }
    setAvailable(r);
    const bool sameVersion = m_state.hasRelease() && m_state.release.version == r.version;
    if ((m_state.kind == Kind::downloading || m_state.kind == Kind::verifying) && sameVersion)
        return;
    if (m_state.kind == Kind::installing)
        return;
    if (m_state.kind == Kind::readyToInstall && sameVersion && m_readyBundle)
        return;
    const auto staged = stagedUpdate();
    if (!fromCache) {
        if (m_run || m_readyBundle || (staged && staged->version != r.version))
            discardUpdate(QStringLiteral("superseded"));
    }
    // Refused once this session: said again, never fetched again. Another
    // version or checksum is a new record and goes the usual way.
    if (const auto why = rejection(r)) {
        setState(State::failed(*why));
        return;
    }
    // Its install failed at the last quit: it waits for the user to ask.
    if (heldVersion() == r.version) {
        setState(m_installFailure ? State::failed(*m_installFailure) : State::with(Kind::available, r));
        return;
    }
    setState(State::with(Kind::available, r));
    m_log->info(QStringLiteral("UPDATE_AVAILABLE ") + r.version);
    if (fromCache || !m_feedConfirmed)
        return;
    if (const auto record = stagedUpdate(); record && record->version == r.version) {
        reverifyStaged(r, record->path);
        return;
    }
    if (downloadRuleAllows(r))
        startDownload(r, false);
}

bool AppUpdater::downloadRuleAllows(const ReleaseInfo &r) const
{
    return m_automaticallyDownloads && !rejection(r) && heldVersion() != r.version && r.normalizedSHA256() && r.supportsSystem(m_systemVersion)
        && installDecision().kind != UpdateInstallDecision::Kind::manual;
}

void AppUpdater::considerAutomaticDownload()
{
    if (m_started && m_feedConfirmed && m_state.kind == Kind::available && downloadRuleAllows(m_state.release))
        startDownload(m_state.release, false);
}

void AppUpdater::checkNow(std::function<void(ManualResult)> done)
{
    using M = ManualResult::Kind;
    if (m_state.kind == Kind::readyToInstall && m_readyBundle) {
        done({M::ready, {}, m_state.release, {}});
        return;
    }
    QPointer<AppUpdater> self(this);
    runCheck([self, done](const CheckResult &result) {
        if (!self)
            return;
        if (!result) {
            done({M::failed, result.error().userMessage(), {}, {}});
            return;
        }
        const ReleaseInfo &r = *result;
        const Kind kind = self->m_state.kind;
        if (!self->m_available || self->m_available->version != r.version)
            done({M::upToDate, self->m_currentVersion, {}, {}});
        else if (!r.supportsSystem(self->m_systemVersion))
            done({M::unsupportedSystem, {}, r, {}});
        else if (const auto why = self->rejection(r))
            done({M::rejected, *why, r, {}});
        else if (kind == Kind::readyToInstall)
            done({M::ready, {}, r, {}});
        else if ((kind == Kind::downloading || kind == Kind::verifying) && self->m_state.release.version == r.version) {
            // Already on its way: the user asked, so the toolbar shows how far it is.
            self->setUserInitiatedDownload(true);
            done({M::downloading, {}, r, {}});
        }
        else if (!r.normalizedSHA256())
            done({M::available, {}, r,
                  {UpdateInstallDecision::Kind::manual,
                   QStringLiteral("Download the new version from ") + UpdateSite::domain() + QLatin1Char('.')}});
        else
            done({M::available, {}, r, self->installDecision()});
    });
}

void AppUpdater::reverifyStaged(const ReleaseInfo &release, const QString &path)
{
    if (m_run)
        return;
    setState(State::with(Kind::verifying, release));
    auto run = std::make_shared<Run>();
    run->release = release;
    m_run = run;
    const auto team = teamIdentifier();
    const QString version = m_currentVersion;
    const QByteArray key = m_publicKey;
    QtConcurrent::run([path, release, team, version, key] { return verifyBundle(path, release, team, version, key); })
        .then(this, [this, run, release, path](std::expected<void, UpdateError> result) {
            if (run->cancelled)
                return;
            if (result) {
                markReady(release, path);
                return;
            }
            m_run.reset();
            discardUpdate(QStringLiteral("stale staged bundle"));
            setState(State::with(Kind::available, release));
            considerAutomaticDownload();
        });
}

void AppUpdater::purgeUpdatesFolder(const QString &folder, const std::optional<QString> &keeping)
{
    const QDir dir(folder);
    if (!dir.exists())
        return;
    const QString kept = keeping ? QDir::cleanPath(*keeping) : QString();
    for (const QString &name : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        const QString path = QDir::cleanPath(folder + QLatin1Char('/') + name);
        if (name == QLatin1String("update.log") || name == kOutcomeName || path == kept)
            continue;
        removeEntry(path);
    }
}

QStringList AppUpdater::installLeftoverPrefixes(const QString &currentName)
{
    return {QLatin1Char('.') + currentName + QStringLiteral(".update-"),
            QLatin1Char('.') + currentName + QStringLiteral(".old-")};
}

QStringList AppUpdater::sweepInstallLeftovers(const QString &destination, const QDateTime &now)
{
    const QFileInfo info(destination);
    const QString root = info.absolutePath();
    const QStringList prefixes = installLeftoverPrefixes(info.fileName());
    QStringList removed;
    const QDir dir(root);
    for (const QString &name : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (!std::any_of(prefixes.cbegin(), prefixes.cend(), [&](const QString &p) { return name.startsWith(p); }))
            continue;
        const QString path = root + QLatin1Char('/') + name;
        struct stat st {};
        qint64 age = std::numeric_limits<qint64>::max();
        if (::lstat(QFile::encodeName(path).constData(), &st) == 0)
            age = now.toSecsSinceEpoch() - qint64(st.st_mtime);
        if (age <= leftoverAgeSeconds)
            continue;
        m_log->error(QStringLiteral("UPDATE_LEFTOVER ") + path + QStringLiteral(" (removed)"));
        removeEntry(path);
        if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
            removed << name;
    }
    return removed;
}

// ---------------------------------------------------------------------------
// Download

std::optional<QString> AppUpdater::ensureUpdatesDirectory() const
{
    const QString dir = m_updatesDirectory;
    if (!QDir().mkpath(QFileInfo(dir).absolutePath()))
        return std::nullopt;
    const QByteArray path = QFile::encodeName(dir);
    ::mkdir(path.constData(), 0700);
    // Our own private folder, never a link or someone else's folder.
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return std::nullopt;
    if ((st.st_mode & 0777) != 0700 && ::chmod(path.constData(), 0700) != 0)
        return std::nullopt;
    return dir;
}

void AppUpdater::startDownload(const ReleaseInfo &release, bool userInitiated)
{
    if (m_run) {
        // Asked for while it already runs: from now on it is the user's, progress and all.
        if (userInitiated && m_state.hasRelease() && m_state.release.version == release.version)
            setUserInitiatedDownload(true);
        return;
    }
    if (rejection(release))
        return;
    const auto url = release.downloadURL();
    if (!url) {
        setState(State::failed(UpdateError{UpdateError::Kind::noDownloadURL, {}}.userMessage()));
        return;
    }
    setUserInitiatedDownload(userInitiated);
    setState(State::with(Kind::downloading, release, 0));
    auto run = std::make_shared<Run>();
    run->release = release;
    run->url = *url;
    run->teamID = teamIdentifier();
    run->currentVersion = m_currentVersion;
    run->workFolder = m_updatesDirectory + QLatin1Char('/') + release.version + QLatin1Char('-')
        + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8).toUpper();
    run->archive = run->workFolder + QStringLiteral("/Tavrin-") + release.version + QStringLiteral(".zip");
    run->limit = std::min(release.size.value_or(m_deps.maximumDownloadBytes), m_deps.maximumDownloadBytes);
    m_log->info(QStringLiteral("UPDATE_DOWNLOAD ") + release.version);
    m_run = run;
    runDownload(run);
}

void AppUpdater::endRunWithFailure(const std::shared_ptr<Run> &run, const UpdateError &error)
{
    if (!run->workFolder.isEmpty())
        QDir(run->workFolder).removeRecursively();
    if (run->cancelled || m_run != run)
        return;
    fail(run->release, error);
}

void AppUpdater::runDownload(std::shared_ptr<Run> run)
{
    const auto download = [](const QString &detail) { return UpdateError{UpdateError::Kind::download, detail}; };
    // The version names a folder: nothing that could climb out of the updates folder.
    if (!InstallScript::isSafeVersionName(run->release.version)) {
        run->workFolder.clear();
        endRunWithFailure(run, download(QStringLiteral("unusable version name")));
        return;
    }
    if (!ensureUpdatesDirectory() || ::mkdir(QFile::encodeName(run->workFolder).constData(), 0700) != 0) {
        endRunWithFailure(run, download(QStringLiteral("cannot create the work folder")));
        return;
    }
    run->file = std::make_unique<QFile>(run->archive);
    if (!run->file->open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        endRunWithFailure(run, download(run->file->errorString()));
        return;
    }
    if (!m_network)
        m_network = new UserAgentNetworkAccess(this);
    QNetworkRequest request(run->url);
    request.setTransferTimeout(m_deps.downloadStallMs);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    if (!m_deps.extraCaCertificates.isEmpty()) {
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.addCaCertificates(m_deps.extraCaCertificates);
        request.setSslConfiguration(ssl);
    }
    QNetworkReply *reply = m_network->get(request);
    run->reply = reply;
    connect(reply, &QNetworkReply::redirected, this, [run, reply](const QUrl &target) {
        if (target.isValid() && target.scheme() == QLatin1String("https")
            && target.toString().startsWith(QLatin1String("https:"))) {
            emit reply->redirectAllowed();
            return;
        }
        run->redirectRefused = true;
        reply->abort();
    });
    connect(reply, &QNetworkReply::readyRead, this, [run, reply] {
        if (run->tooLarge || !run->file)
            return;
        const QByteArray chunk = reply->readAll();
        run->received += chunk.size();
        if (run->received > run->limit) {
            run->tooLarge = true;
            reply->abort();
            return;
        }
        errno = 0;
        if (run->file->write(chunk) != chunk.size()) {
            run->writeError = writeFailure(*run->file);
            reply->abort();
        }
    });
    QPointer<AppUpdater> self(this);
    connect(reply, &QNetworkReply::downloadProgress, this, [self, run](qint64 received, qint64 total) {
        if (!self || total < 1)
            return;
        const double fraction = double(received) / double(total);
        if (self->m_state.kind != Kind::downloading || !(self->m_state.release == run->release))
            return;
        const double rounded = std::round(fraction * 100.0) / 100.0;
        if (rounded != self->m_state.progress)
            self->setState(State::with(Kind::downloading, run->release, rounded));
    });
    connect(reply, &QNetworkReply::finished, this, [this, run, reply] {
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        errno = 0;
        const bool written = run->file && run->file->flush();
        if (run->file && !written && !run->writeError)
            run->writeError = writeFailure(*run->file);
        if (run->file)
            run->file->close();
        if (run->cancelled) {
            QDir(run->workFolder).removeRecursively();
            return;
        }
        // The cause, not the abort it led to ("Operation canceled").
        if (run->writeError) {
            endRunWithFailure(run, *run->writeError);
            return;
        }
        if (run->tooLarge) {
            endRunWithFailure(run, UpdateError{UpdateError::Kind::sizeMismatch, {}});
            return;
        }
        if (run->redirectRefused || (status != 0 && status != 200)) {
            endRunWithFailure(run, UpdateError{UpdateError::Kind::download, QStringLiteral("http")});
            return;
        }
        if (reply->error() == QNetworkReply::OperationCanceledError) {
            // Only the transfer time-out cancels a reply we did not abort ourselves.
            endRunWithFailure(run, UpdateError{UpdateError::Kind::download,
                                               QStringLiteral("stalled: nothing received for %1 s")
                                                   .arg(m_deps.downloadStallMs / 1000.0)});
            return;
        }
        if (reply->error() != QNetworkReply::NoError) {
            endRunWithFailure(run, UpdateError{UpdateError::Kind::download, reply->errorString()});
            return;
        }
        verifyRun(run);
    });
}

void AppUpdater::verifyRun(std::shared_ptr<Run> run)
{
    setState(State::with(Kind::verifying, run->release));
    const QString archive = run->archive, work = run->workFolder;
    const ReleaseInfo release = run->release;
    const auto team = run->teamID;
    const QString version = run->currentVersion;
    const QByteArray key = m_publicKey;
    QtConcurrent::run([=] { return verifyDownloadedUpdate(archive, release, work, team, version, key); })
        .then(this, [this, run](std::expected<QString, UpdateError> result) {
            if (!result) {
                endRunWithFailure(run, result.error());
                return;
            }
            if (run->cancelled || m_run != run)
                return;
            markReady(run->release, *result);
        });
}

std::expected<QString, UpdateError> AppUpdater::verifyDownloadedUpdate(const QString &archive, const ReleaseInfo &release,
                                                                       const QString &workFolder,
                                                                       const std::optional<QString> &teamID,
                                                                       const QString &currentVersion,
                                                                       const QByteArray &key)
{
    if (auto ok = verifyArchive(archive, release); !ok)
        return std::unexpected(ok.error());
    const auto bundle = unzipUpdate(archive, workFolder + QStringLiteral("/unpacked"));
    if (!bundle)
        return bundle;
    if (auto ok = verifyBundle(*bundle, release, teamID, currentVersion, key); !ok)
        return std::unexpected(ok.error());
    QFile::remove(archive);
    return bundle;
}

std::expected<void, UpdateError> AppUpdater::verifyArchive(const QString &archive, const ReleaseInfo &release)
{
    const auto expected = release.normalizedSHA256();
    if (!expected)
        return std::unexpected(UpdateError{UpdateError::Kind::checksumMismatch, {}});
    if (release.size) {
        const QFileInfo info(archive);
        if (!info.exists() || info.size() != *release.size) {
            QFile::remove(archive);
            return std::unexpected(UpdateError{UpdateError::Kind::sizeMismatch, {}});
        }
    }
    const auto digest = CodeIntegrity::fileSHA256(archive);
    if (!digest)
        return std::unexpected(UpdateError{UpdateError::Kind::download, digest.error()});
    if (*digest != *expected) {
        QFile::remove(archive);
        return std::unexpected(UpdateError{UpdateError::Kind::checksumMismatch, {}});
    }
    return {};
}

std::expected<QString, UpdateError> AppUpdater::unzipUpdate(const QString &archive, const QString &target)
{
    QDir(target).removeRecursively();
    if (!QDir().mkpath(target))
        return std::unexpected(UpdateError{UpdateError::Kind::download, QStringLiteral("cannot create ") + target});
    if (const auto unpacked = UpdateArchive::unpack(archive, target); !unpacked) {
        Log(QStringLiteral("update")).error(QStringLiteral("UPDATE_UNPACK refused: ") + unpacked.error());
        // Our own writes failing is the disk's doing, not the archive's.
        const QString &why = unpacked.error();
        if (why.startsWith(QLatin1String("cannot create")) || why.startsWith(QLatin1String("cannot write"))) {
            struct statvfs fs {};
            const bool full = ::statvfs(QFile::encodeName(target).constData(), &fs) == 0
                && qint64(fs.f_bavail) * qint64(fs.f_frsize) < (qint64(1) << 20);
            return std::unexpected(UpdateError::diskWrite(full, why));
        }
        return std::unexpected(UpdateError{UpdateError::Kind::unzipFailed, {}});
    }
    const QFileInfoList entries =
        QDir(target).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (entries.size() != 1 || entries.first().isSymLink() || !entries.first().isDir())
        return std::unexpected(UpdateError{UpdateError::Kind::bundleMissing, {}});
    return entries.first().absoluteFilePath();
}

std::expected<void, UpdateError> AppUpdater::verifyBundle(const QString &bundle, const ReleaseInfo &release,
                                                          const std::optional<QString> &teamID,
                                                          const QString &currentVersion, const QByteArray &key,
                                                          CodeIntegrity::Depth depth)
{
    using E = UpdateError::Kind;
    const auto manifest = CodeIntegrity::readManifest(bundle);
    if (!manifest)
        return std::unexpected(UpdateError{E::bundleMissing, {}});
    if (manifest->identifier != QLatin1String(CodeIntegrity::bundleIdentifier))
        return std::unexpected(UpdateError{E::wrongBundleID, manifest->identifier});
    const QString v = manifest->version;
    if (isNewer(v, release.version) || isNewer(release.version, v))
        return std::unexpected(UpdateError{E::versionMismatch, v});
    if (!isNewer(v, currentVersion))
        return std::unexpected(UpdateError{E::notNewer, v});
    const auto requirement = CodeIntegrity::teamRequirement(teamID);
    if (!requirement)
        return std::unexpected(UpdateError{E::developerBuild, {}});
    const auto outcome =
        CodeIntegrity::check(bundle, QString::fromLatin1(CodeIntegrity::bundleIdentifier), requirement, key, depth);
    if (outcome.kind == CodeIntegrity::Outcome::Kind::invalid)
        return std::unexpected(UpdateError{E::signatureInvalid, outcome.detail});
    if (outcome.kind == CodeIntegrity::Outcome::Kind::skipped)
        return std::unexpected(UpdateError{E::signatureInvalid, QStringLiteral("skipped")});
    return {};
}

void AppUpdater::markReady(const ReleaseInfo &release, const QString &bundle)
{
    m_run.reset();
    const bool changedBundle = m_readyBundle != bundle;
    m_readyBundle = bundle;
    setReadyHintDismissed(false);
    setState(State::with(Kind::readyToInstall, release));
    setStagedUpdate(StagedUpdate{release.version, bundle});
    m_log->info(QStringLiteral("UPDATE_READY ") + release.version + QLatin1Char(' ') + bundle);
    if (changedBundle)
        emit changed();
}

void AppUpdater::fail(const ReleaseInfo &release, const UpdateError &error)
{
    m_run.reset();
    const QString message = error.userMessage();
    const bool rejected = error.isVerificationFailure();
    if (rejected && !this->rejection(release))
        m_rejected.append({release.version, release.normalizedSHA256().value_or(QString()), message});
    const bool usersOwn = m_userInitiatedDownload;
    setUserInitiatedDownload(false);
    setState(State::failed(message));
    m_log->error(QStringLiteral("UPDATE_FAILED ") + release.version + QStringLiteral(": ") + error.description());
    // The user is waiting on this one: the cause is told at once, not in a tooltip.
    if (usersOwn)
        presentManualResult({rejected ? ManualResult::Kind::rejected : ManualResult::Kind::updateFailed, message,
                             release, {}});
}

void AppUpdater::discardUpdate(const QString &reason)
{
    if (m_run) {
        m_run->cancelled = true;
        if (m_run->reply)
            m_run->reply->abort();
        m_run.reset();
    }
    delete m_waitTimer;
    m_waitTimer = nullptr;
    setWaitingMessage(std::nullopt);
    setUserInitiatedDownload(false);
    const auto record = stagedUpdate();
    // Only a work folder of ours, directly in the updates folder, is removed.
    static const QRegularExpression workName(QStringLiteral("^[A-Za-z0-9_+-][A-Za-z0-9._+-]*-[0-9A-Fa-f]{8}$"));
    const auto removeWorkFolder = [this](const QString &bundle) {
        const QString work = QDir::cleanPath(bundle + QStringLiteral("/../.."));
        const QFileInfo info(work);
        if (QDir::cleanPath(info.absolutePath()) == QDir::cleanPath(m_updatesDirectory)
            && workName.match(info.fileName()).hasMatch() && !info.isSymLink())
            QDir(work).removeRecursively();
    };
    if (m_readyBundle)
        removeWorkFolder(*m_readyBundle);
    if (record)
        removeWorkFolder(record->path);
    const bool hadSomething = m_readyBundle || record;
    m_readyBundle.reset();
    setStagedUpdate(std::nullopt);
    if (hadSomething)
        m_log->info(QStringLiteral("UPDATE_DISCARDED ") + reason);
}

// ---------------------------------------------------------------------------
// Install

QString AppUpdater::installDestination() const
{
    return destinationFor(m_bundlePath);
}

UpdateInstallEnvironment AppUpdater::installEnvironment(bool isBusy) const
{
    UpdateInstallEnvironment e;
    e.isDeveloperBuild = !teamIdentifier();
    e.isBusy = isBusy;
    e.bundlePath = QDir::cleanPath(m_bundlePath);
    const QString destination = installDestination();
    if (!destination.isEmpty()) {
        const QString root = QFileInfo(destination).absolutePath();
        e.canWriteBundle = ::access(QFile::encodeName(root).constData(), W_OK) == 0
            && ::access(QFile::encodeName(root + QStringLiteral("/versions")).constData(), W_OK) == 0;
    }
    return e;
}

UpdateInstallDecision AppUpdater::installDecision() const
{
    return UpdateFaces::installDecision(installEnvironment(isBusy()));
}

bool AppUpdater::launchInstallHelper(bool relaunch)
{
    if (m_helperLaunched)
        return true;
    if (!m_readyBundle || !QFileInfo::exists(*m_readyBundle)) {
        setState(State::failed(UpdateError{UpdateError::Kind::unzipFailed, {}}.userMessage()));
        m_readyBundle.reset();
        return false;
    }
    const auto team = teamIdentifier();
    const auto installFailed = [this](const QString &detail) {
        m_log->error(QStringLiteral("UPDATE_INSTALL failed: ") + detail);
        setState(State::failed(UpdateError{UpdateError::Kind::installFailed, detail}.userMessage()));
        return false;
    };
    QString version = m_state.release.version;
    if (m_state.kind == Kind::readyToInstall) {
        // The contents were proven when staged, off the main thread, and the
        // script proves its copy again before swapping: at quit, with the
        // process about to end, the structure is checked and nothing re-hashed.
        if (const auto ok = verifyBundle(*m_readyBundle, m_state.release, team, m_currentVersion, m_publicKey,
                                         CodeIntegrity::Depth::structure);
            !ok) {
            m_log->error(QStringLiteral("UPDATE_INSTALL recheck failed: ") + ok.error().description());
            discardUpdate(QStringLiteral("recheck failed"));
            setState(State::failed(ok.error().userMessage()));
            return false;
        }
    } else if (const auto record = stagedUpdate()) {
        version = record->version;
    }
    const QString destination = installDestination();
    if (destination.isEmpty())
        return installFailed(QStringLiteral("not in an install root"));
    if (!InstallScript::isSafeVersionName(version))
        return installFailed(QStringLiteral("unusable version name"));
    InstallScript::Parameters p;
    p.pid = ::getpid();
    p.source = *m_readyBundle;
    p.destination = destination;
    p.version = version;
    p.relaunch = relaunch;
    p.logPath = m_updatesDirectory + QStringLiteral("/update.log");
    p.outcomePath = installOutcomePath();
    p.requirement = CodeIntegrity::teamRequirement(team).value_or(QString());
    const QString scriptPath = QDir::cleanPath(*m_readyBundle + QStringLiteral("/../../install.sh"));
    if (const auto written = PrivateFiles::writeAtomically(scriptPath, InstallScript::text(p).toUtf8()); !written)
        return installFailed(written.error());
    if (!QFile::setPermissions(scriptPath, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return installFailed(QStringLiteral("cannot set permissions"));
    // Written before the script runs: should the disk be too full for the
    // script to write its own outcome, this one still says it did not finish.
    if (const auto written = PrivateFiles::writeAtomically(
            p.outcomePath, InstallScript::outcomeText({QStringLiteral("started"), version, {}, p.source}));
        !written)
        return installFailed(written.error());
    const auto spawned =
        m_deps.spawnHelper ? m_deps.spawnHelper(scriptPath) : InstallScript::spawn(scriptPath, QDir::homePath());
    if (!spawned) {
        QFile::remove(p.outcomePath);
        return installFailed(spawned.error());
    }
    m_helperLaunched = true;
    m_log->info(QStringLiteral("UPDATE_INSTALL helper started relaunch=") + (relaunch ? QLatin1Char('1') : QLatin1Char('0')));
    return true;
}

void AppUpdater::handleTermination()
{
    if (m_helperLaunched || m_state.kind != Kind::readyToInstall)
        return;
    if (installDecision().kind == UpdateInstallDecision::Kind::install)
        launchInstallHelper(false);
}

// ---------------------------------------------------------------------------
// The user's actions

void AppUpdater::checkForUpdatesInteractively(const QString &window)
{
    m_requestWindow = window;
    // The user asks: a version held after a failed install may be tried again.
    if (heldVersion()) {
        releaseHold();
        if (m_state.kind == Kind::failed && m_available)
            setState(State::with(Kind::available, *m_available));
    }
    QPointer<AppUpdater> self(this);
    checkNow([self](const ManualResult &result) {
        if (self)
            self->presentManualResult(result);
    });
}

void AppUpdater::downloadAvailableUpdate()
{
    m_requestWindow.clear();
    if (!m_available)
        return;
    const ReleaseInfo r = *m_available;
    if (!r.supportsSystem(m_systemVersion)) {
        presentManualResult({ManualResult::Kind::unsupportedSystem, {}, r, {}});
        return;
    }
    if (const auto why = rejection(r)) {
        presentManualResult({ManualResult::Kind::rejected, *why, r, {}});
        return;
    }
    if (heldVersion() == r.version) {
        releaseHold();
        if (const auto record = stagedUpdate(); record && record->version == r.version && !m_run) {
            setUserInitiatedDownload(true);
            reverifyStaged(r, record->path);
            return;
        }
    }
    if (!r.normalizedSHA256()) {
        openDownloadPage();
        return;
    }
    if (installDecision().kind == UpdateInstallDecision::Kind::manual)
        openDownloadPage();
    else
        startDownload(r, true);
}

void AppUpdater::openDownloadPage()
{
    if (!m_available)
        return;
    const QUrl url = m_available->downloadURL().value_or(UpdateSite::downloadPage());
    if (m_deps.openURL)
        m_deps.openURL(url);
    else
        QDesktopServices::openUrl(url);
}

void AppUpdater::openReleaseNotes()
{
    const QString url = popoverFace().value(QStringLiteral("notesURL")).toString();
    if (url.isEmpty())
        return;
    if (m_deps.openURL)
        m_deps.openURL(QUrl(url));
    else
        QDesktopServices::openUrl(QUrl(url));
}

void AppUpdater::installNow(const QString &window)
{
    m_requestWindow = window;
    if (m_state.kind != Kind::readyToInstall)
        return;
    const ReleaseInfo r = m_state.release;
    const UpdateInstallDecision decision = installDecision();
    switch (decision.kind) {
    case UpdateInstallDecision::Kind::wait:
        setWaitingMessage(decision.text);
        startWaitTask();
        return;
    case UpdateInstallDecision::Kind::manual:
        setWaitingMessage(std::nullopt);
        presentManualResult({ManualResult::Kind::available, {}, r, decision});
        return;
    case UpdateInstallDecision::Kind::install:
        setWaitingMessage(std::nullopt);
        if (!launchInstallHelper(true))
            return;
        setState(State::with(Kind::installing, r));
        if (m_deps.quitApplication)
            m_deps.quitApplication();
        else
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        return;
    }
}

void AppUpdater::startWaitTask()
{
    if (m_waitTimer)
        return;
    m_waitTimer = new QTimer(this);
    m_waitTimer->setInterval(waitIntervalMs);
    connect(m_waitTimer, &QTimer::timeout, this, &AppUpdater::pollWaiting);
    m_waitTimer->start();
}

void AppUpdater::pollWaiting()
{
    if (!m_waitTimer || isBusy())
        return;
    m_waitTimer->deleteLater();
    m_waitTimer = nullptr;
    installNow();
}

void AppUpdater::presentManualResult(const ManualResult &result)
{
    m_alert = result;
    m_alertWindow = m_requestWindow;
    emit alertChanged();
}

void AppUpdater::respondToAlert(int index)
{
    if (!m_alert)
        return;
    const ManualResult result = *std::exchange(m_alert, std::nullopt);
    emit alertChanged();
    using M = ManualResult::Kind;
    switch (result.kind) {
    case M::available:
        if (index == 0) {
            if (result.decision.kind == UpdateInstallDecision::Kind::manual)
                openDownloadPage();
            else
                downloadAvailableUpdate();
        }
        break;
    case M::ready:
        if (index == 0)
            installNow();
        else if (index == 1)
            setReadyHintDismissed(true);
        break;
    default:
        break;
    }
}
