// The feed, the start, the checks and what they leave behind in the updates folder.
#include "AppUpdater.h"

#include "AppDefaults.h"
#include "AppUpdaterShared.h"
#include "Log.h"
#include "UserAgentNetworkAccess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTimer>
#include <QtConcurrent>

#include <sys/stat.h>

namespace {

void removeEntry(const QString &path)
{
    const QFileInfo info(path);
    // isDir() follows links, so a link to a folder would count as a folder. The extra test makes
    // sure the link itself is removed and not what it points to.
    if (info.isDir() && !info.isSymLink())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
}

} // namespace

// ---------------------------------------------------------------------------
// Feed

void AppUpdater::fetchRelease(std::function<void(FetchResult)> done)
{
    if (!m_network)
        m_network = new UserAgentNetworkAccess(this);
    const QList<QUrl> urls = m_deps.feedURLs.value_or(feedURLs());
    // Tries the feeds one after another: each finished reply either delivers a release or calls
    // this again with the next index. With two addresses, index 2 means both failed. An empty list
    // reports feedUnavailable before fetchRelease() returns, so callers must accept a callback
    // made during the call.
    auto attempt = std::make_shared<std::function<void(qsizetype)>>();
    *attempt = [this, urls, done, attempt](qsizetype index) {
        if (index >= urls.size()) {
            done(std::unexpected(UpdateError{UpdateError::Kind::feedUnavailable, {}}));
            return;
        }
        QNetworkRequest request(urls.at(index));
        // In milliseconds: a feed that transfers nothing for 10 seconds is aborted, and the
        // finished handler moves on to the next address.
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
                // A 200 reply whose body does not parse counts as a failure like any other, so the
                // next feed still gets its turn. The raw body travels along with the parsed record
                // because performCheck() caches it as received.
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
    // Replaced on every call, even after the first; everything below the m_started test happens
    // once.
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
    // The purge runs on a worker thread, and the sweep and first check follow on this object's
    // thread once it ends. Starting a check earlier could let the purge delete files that a new
    // download had just put in the folder.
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
    // Comes first so that an offer already on show can start downloading on an hourly tick even
    // when no new check is due, for instance after a reason for manual installing has gone away.
    considerAutomaticDownload();
    if (!m_available) {
        if (const auto cached = ReleaseInfo::fromJson(m_defaults->object(kCached).toByteArray()))
            evaluate(*cached, true);
    }
    const double last = m_defaults->doubleValue(kLastCheck);
    // Without a successful check in this session the saved time is ignored, so the first call
    // after a start asks the feed. After that, a check 86399 seconds ago is too recent and one
    // 86400 seconds ago is due. A failed check does not move the saved time, so a due check stays
    // due for the next tick.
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
    // Callers that arrive during a running check join its list and get the same result; no second
    // request is sent.
    m_checkWaiters.append(std::move(done));
    if (m_checkRunning)
        return;
    m_checkRunning = true;
    performCheck();
}

void AppUpdater::performCheck()
{
    // Remembered so that a failed check can put back what was shown. A state of checking is stored
    // as idle, or the restore would leave the updater looking busy with no check running.
    const State before = m_state.kind == Kind::checking ? State::idle() : m_state;
    // Work on a release keeps its own state while the feed is read. The callback therefore
    // restores or clears the state only if it is still checking.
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
            // Returns before the cache and the check time are written, so a record without a
            // usable link never becomes the cached release.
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
        // Seconds with a fraction, the unit checkIfDue() compares against. Both values are saved
        // only after a usable answer.
        self->m_defaults->setValue(kLastCheck, double(at.toMSecsSinceEpoch()) / 1000.0);
        self->m_defaults->setValue(kCached, result->second);
        if (self->m_lastChecked != at) {
            self->m_lastChecked = at;
            emit self->changed();
        }
        // Must be set before evaluate(), which stops short of verifying or downloading anything
        // while the feed is unconfirmed.
        self->m_feedConfirmed = true;
        self->evaluate(result->first, false);
        self->finishCheck(result->first);
    });
}

void AppUpdater::finishCheck(const CheckResult &result)
{
    // The list is emptied and the flag cleared before anyone is called, so a waiter may call
    // runCheck() again: it starts a new check instead of joining a finished one.
    const auto waiters = std::exchange(m_checkWaiters, {});
    m_checkRunning = false;
    for (const auto &waiter : waiters)
        if (waiter)
            waiter(result);
}

void AppUpdater::evaluate(const ReleaseInfo &r, bool fromCache)
{
    // Decides what a release record means for the current state. A record from the cache can only
    // make an offer or say "up to date"; throwing away staged work, verifying and downloading wait
    // for a record that came from the feed.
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
        // The feed no longer offers anything newer, so a download or staged bundle is dropped as
        // withdrawn. The cache may be out of date and leaves such work alone.
        if (!fromCache) {
            discardUpdate(QStringLiteral("withdrawn"));
            setState(State{Kind::upToDate, {}, 0, {}});
            return;
        }
        if (m_state.kind == Kind::downloading || m_state.kind == Kind::verifying
            || m_state.kind == Kind::readyToInstall)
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
        // The same version in progress or ready has already returned above. What is left, such as
        // a run for 1.2 when the feed now says 1.3, is cleared so the new release can start.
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
    // Read again, since discardUpdate() may have run after the first look. A staged copy of this
    // version is proved again before use, which saves a second download.
    if (const auto record = stagedUpdate(); record && record->version == r.version) {
        reverifyStaged(r, record->path);
        return;
    }
    if (downloadRuleAllows(r))
        startDownload(r, false);
}

bool AppUpdater::downloadRuleAllows(const ReleaseInfo &r) const
{
    return m_automaticallyDownloads && !rejection(r) && heldVersion() != r.version && r.normalizedSHA256()
           && r.supportsSystem(m_systemVersion) && installDecision().kind != UpdateInstallDecision::Kind::manual;
}

void AppUpdater::considerAutomaticDownload()
{
    if (m_started && m_feedConfirmed && m_state.kind == Kind::available && downloadRuleAllows(m_state.release))
        startDownload(m_state.release, false);
}

void AppUpdater::checkNow(std::function<void(ManualResult)> done)
{
    using M = ManualResult::Kind;
    // A bundle that is ready answers at once, without asking the feed.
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
        // performCheck() calls evaluate() before the waiters, so m_available and m_state already
        // reflect this result. The order below matters: a refusal is reported ahead of any offer.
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
        } else if (!r.normalizedSHA256())
            done({M::available,
                  {},
                  r,
                  {UpdateInstallDecision::Kind::manual,
                   QStringLiteral("Download the new version from ") + UpdateSite::domain() + QLatin1Char('.')}});
        else
            done({M::available, {}, r, self->installDecision()});
    });
}

void AppUpdater::reverifyStaged(const ReleaseInfo &release, const QString &path)
{
    // One run at a time: m_run covers verification as well as downloads, so a second request is
    // dropped.
    if (m_run)
        return;
    setState(State::with(Kind::verifying, release));
    auto run = std::make_shared<Run>();
    run->release = release;
    m_run = run;
    // Copied here because the job runs on another thread and must not read this object's fields.
    const auto team = teamIdentifier();
    const QString version = m_currentVersion;
    const QByteArray key = m_publicKey;
    QtConcurrent::run([path, release, team, version, key] {
        return verifyBundle(path, release, team, version, key);
    }).then(this, [this, run, release, path](std::expected<void, UpdateError> result) {
        // A run cancelled in the meantime no longer owns the state, so its result is ignored, good
        // or bad.
        if (run->cancelled)
            return;
        if (result) {
            markReady(release, path);
            return;
        }
        // Dropped before the discard and the retry: the staged copy is given up, the release is
        // offered again, and the download rule decides whether to fetch it afresh.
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
    // Empty when nothing is to be kept; no entry's path is empty, so it then matches nothing.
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
    // For a bundle folder named Tavrin these are ".Tavrin.update-" and ".Tavrin.old-". The leading
    // dot is why the sweep has to list hidden entries.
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
        // An entry whose time cannot be read counts as infinitely old and is removed.
        qint64 age = std::numeric_limits<qint64>::max();
        // lstat() takes the age of a link itself, not of its target.
        if (::lstat(QFile::encodeName(path).constData(), &st) == 0)
            age = now.toSecsSinceEpoch() - qint64(st.st_mtime);
        // Entries up to 600 seconds old stay, since an install may still be using them; at 601
        // seconds they go.
        if (age <= leftoverAgeSeconds)
            continue;
        m_log->error(QStringLiteral("UPDATE_LEFTOVER ") + path + QStringLiteral(" (removed)"));
        removeEntry(path);
        // exists() follows links and is false for a dangling one, so the second test is needed
        // before the name is reported as removed.
        if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
            removed << name;
    }
    return removed;
}
