// The download of an update, its checks, and the discard of a staged one.
#include "AppUpdater.h"

#include "AppUpdaterShared.h"
#include "InstallScript.h"
#include "Log.h"
#include "UpdateArchive.h"
#include "UserAgentNetworkAccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QUuid>
#include <QtConcurrent>

#include <cerrno>
#include <cstring>
#include <cmath>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// A write to `file` just failed: the cause as the system gave it.
UpdateError writeFailure(const QFile &file)
{
    // errno is read before anything else, since a later call could overwrite it. The caller sets
    // it to 0 before writing, so a 0 here means no system call reported a cause and Qt's own error
    // text is used instead.
    const int code = errno;
    // A used-up quota (EDQUOT) counts as a full disk as well: for the user both mean that space
    // has to be freed.
    const bool full = code == ENOSPC || code == EDQUOT || file.error() == QFileDevice::ResourceError;
    return UpdateError::diskWrite(full, code ? QString::fromLocal8Bit(::strerror(code)) : file.errorString());
}

} // namespace

// Gives the updates folder once it exists, belongs to this user and has mode 0700, or nothing when
// one of these cannot be had. It runs again before each download, so a folder that changed in the
// meantime is noticed.
std::optional<QString> AppUpdater::ensureUpdatesDirectory() const
{
    const QString dir = m_updatesDirectory;
    // mkpath makes just the parents. The last level is left to mkdir below, so that it is created
    // with 0700 from the start and not opened up first and narrowed later.
    if (!QDir().mkpath(QFileInfo(dir).absolutePath()))
        return std::nullopt;
    // The result of mkdir is not looked at, because it also fails when the folder is already
    // there. The lstat after it decides for both cases.
    const QByteArray path = QFile::encodeName(dir);
    ::mkdir(path.constData(), 0700);
    // Our own private folder, never a link or someone else's folder.
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return std::nullopt;
    // An existing folder with other bits, say 0755, is narrowed to 0700. If that fails the folder
    // is not used.
    if ((st.st_mode & 0777) != 0700 && ::chmod(path.constData(), 0700) != 0)
        return std::nullopt;
    return dir;
}

// Begins a run unless one is active, the release was rejected before, or it has no download
// address. The run copies what it needs, so later steps work on the same release even if the
// updater's state moves on.
void AppUpdater::startDownload(const ReleaseInfo &release, bool userInitiated)
{
    if (m_run) {
        // Asked for while it already runs: from now on it is the user's, progress and all.
        if (userInitiated && m_state.hasRelease() && m_state.release.version == release.version)
            setUserInitiatedDownload(true);
        return;
    }
    // fail() remembers releases that did not pass verification, so the same one is not fetched
    // again and again.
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
    // The name is the version, a dash and the first eight hex digits of a new UUID, such as
    // 1.4.0-3FA9C01B. discardUpdate() recognises work folders by this form, so its pattern has to
    // change together with this line.
    run->workFolder = m_updatesDirectory + QLatin1Char('/') + release.version + QLatin1Char('-')
                      + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8).toUpper();
    run->archive = run->workFolder + QStringLiteral("/Tavrin-") + release.version + QStringLiteral(".zip");
    // With a maximum of 200 MB, a release announced at 50 MB may send 50 MB, and one announced at
    // 300 MB or without a size may send 200 MB.
    run->limit = std::min(release.size.value_or(m_deps.maximumDownloadBytes), m_deps.maximumDownloadBytes);
    m_log->info(QStringLiteral("UPDATE_DOWNLOAD ") + release.version);
    // m_run has to be set before runDownload(), which can fail at once: endRunWithFailure()
    // reports nothing for a run that is not the current one.
    m_run = run;
    runDownload(run);
}

// Common end of a failed run. The files go in every case, but the failure is reported only while
// this run is still the current one, so a late result of a cancelled run cannot overwrite a newer
// state.
void AppUpdater::endRunWithFailure(const std::shared_ptr<Run> &run, const UpdateError &error)
{
    // An empty path would make QDir mean the current directory, which must not be deleted.
    // runDownload() empties the path on purpose when the version name is unusable.
    if (!run->workFolder.isEmpty())
        QDir(run->workFolder).removeRecursively();
    if (run->cancelled || m_run != run)
        return;
    fail(run->release, error);
}

// Prepares the folder and file, sends the request and connects the handlers. They share the run
// through the shared_ptr they capture: the early handlers note why they aborted, and the finished
// handler turns these notes into one result.
void AppUpdater::runDownload(std::shared_ptr<Run> run)
{
    const auto download = [](const QString &detail) { return UpdateError{UpdateError::Kind::download, detail}; };
    // The version names a folder: nothing that could climb out of the updates folder.
    if (!InstallScript::isSafeVersionName(run->release.version)) {
        // With a version such as ../x the path would lie outside the updates folder, so it is
        // cleared before endRunWithFailure() would remove it.
        run->workFolder.clear();
        endRunWithFailure(run, download(QStringLiteral("unusable version name")));
        return;
    }
    // mkdir fails if the folder exists, unlike mkpath, so a download starts in a folder that this
    // run has just made.
    if (!ensureUpdatesDirectory() || ::mkdir(QFile::encodeName(run->workFolder).constData(), 0700) != 0) {
        endRunWithFailure(run, download(QStringLiteral("cannot create the work folder")));
        return;
    }
    run->file = std::make_unique<QFile>(run->archive);
    // NewOnly makes the open fail if the file is already there, so nothing is overwritten.
    if (!run->file->open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        endRunWithFailure(run, download(run->file->errorString()));
        return;
    }
    if (!m_network)
        m_network = new UserAgentNetworkAccess(this);
    QNetworkRequest request(run->url);
    // This limits the time without any transfer, not the whole download: a slow but steady one may
    // take as long as it needs.
    request.setTransferTimeout(m_deps.downloadStallMs);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // With this policy Qt holds each redirect until redirectAllowed is emitted, which lets the
    // handler below judge the target first.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    if (!m_deps.extraCaCertificates.isEmpty()) {
        // The extra certificates are added to the default ones, so servers known to the system
        // keep working.
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.addCaCertificates(m_deps.extraCaCertificates);
        request.setSslConfiguration(ssl);
    }
    QNetworkReply *reply = m_network->get(request);
    run->reply = reply;
    // Follows a redirect only to an https address, so a server cannot move the download to plain
    // http.
    connect(reply, &QNetworkReply::redirected, this, [run, reply](const QUrl &target) {
        if (target.isValid() && target.scheme() == QLatin1String("https")
            && target.toString().startsWith(QLatin1String("https:"))) {
            emit reply->redirectAllowed();
            return;
        }
        // The flag is set before abort(), because abort() leads to the finished handler, which
        // reads it. The same order holds for tooLarge and writeError below.
        run->redirectRefused = true;
        reply->abort();
    });
    connect(reply, &QNetworkReply::readyRead, this, [run, reply] {
        if (run->tooLarge || !run->file)
            return;
        const QByteArray chunk = reply->readAll();
        // The chunk is counted before it is written, so the file does not grow past the limit.
        // With a limit of 1000, 900 bytes stored and a chunk of 200, the sum is 1100: the transfer
        // ends and the file stays at 900.
        run->received += chunk.size();
        if (run->received > run->limit) {
            run->tooLarge = true;
            reply->abort();
            return;
        }
        // Cleared so that writeFailure() does not report an error left over from some earlier
        // call.
        errno = 0;
        if (run->file->write(chunk) != chunk.size()) {
            run->writeError = writeFailure(*run->file);
            reply->abort();
        }
    });
    QPointer<AppUpdater> self(this);
    connect(reply, &QNetworkReply::downloadProgress, this, [self, run](qint64 received, qint64 total) {
        // Qt gives -1 as the total when the server sends no length. The progress then stays where
        // it is.
        if (!self || total < 1)
            return;
        const double fraction = double(received) / double(total);
        if (self->m_state.kind != Kind::downloading || !(self->m_state.release == run->release))
            return;
        // Rounding to whole percents keeps the state from changing with each packet: 1234 of 10000
        // bytes gives 0.12, and the next change comes at 1250, which gives 0.13.
        const double rounded = std::round(fraction * 100.0) / 100.0;
        if (rounded != self->m_state.progress)
            self->setState(State::with(Kind::downloading, run->release, rounded));
    });
    // Runs for every end of the transfer: success, error, time-out or our own abort. The order of
    // the checks matters, since an abort also leaves an error on the reply that would hide the
    // real cause.
    connect(reply, &QNetworkReply::finished, this, [this, run, reply] {
        // The reply is still emitting this signal, so it may not be deleted directly here.
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        errno = 0;
        // QFile buffers its writes, so a full disk may show only at this flush. Without the check
        // a cut-off file would later be reported as a wrong size or checksum.
        const bool written = run->file && run->file->flush();
        // An error noted during the transfer is kept, as it is the first cause.
        if (run->file && !written && !run->writeError)
            run->writeError = writeFailure(*run->file);
        if (run->file)
            run->file->close();
        // discardUpdate() has already put the updater's state in order, so only the files are left
        // to remove.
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
        // A status of 0 means no HTTP answer came at all. That case goes on to the checks below,
        // which give the network error itself. Other 2xx codes are refused too, as only 200 stands
        // for the whole file.
        if (run->redirectRefused || (status != 0 && status != 200)) {
            endRunWithFailure(run, UpdateError{UpdateError::Kind::download, QStringLiteral("http")});
            return;
        }
        if (reply->error() == QNetworkReply::OperationCanceledError) {
            // Only the transfer time-out cancels a reply we did not abort ourselves.
            endRunWithFailure(
                run,
                UpdateError{UpdateError::Kind::download,
                            QStringLiteral("stalled: nothing received for %1 s").arg(m_deps.downloadStallMs / 1000.0)});
            return;
        }
        if (reply->error() != QNetworkReply::NoError) {
            endRunWithFailure(run, UpdateError{UpdateError::Kind::download, reply->errorString()});
            return;
        }
        verifyRun(run);
    });
}

// Checks the download on a worker thread, because hashing and unpacking would block the interface.
// The values are copied first so the worker reads no member, and the continuation, bound to this
// object, runs on its thread again. m_run stays set meanwhile, which keeps startDownload() from
// beginning another run.
void AppUpdater::verifyRun(std::shared_ptr<Run> run)
{
    setState(State::with(Kind::verifying, run->release));
    const QString archive = run->archive, work = run->workFolder;
    const ReleaseInfo release = run->release;
    const auto team = run->teamID;
    const QString version = run->currentVersion;
    const QByteArray key = m_publicKey;
    QtConcurrent::run([=] {
        return verifyDownloadedUpdate(archive, release, work, team, version, key);
    }).then(this, [this, run](std::expected<QString, UpdateError> result) {
        if (!result) {
            endRunWithFailure(run, result.error());
            return;
        }
        // The update may have been discarded while the worker was busy. Its result must then not
        // become the ready one.
        if (run->cancelled || m_run != run)
            return;
        markReady(run->release, *result);
    });
}

// The steps build on each other: the archive is unpacked only after its size and digest match, and
// the bundle is judged only once unpacked. On failure the remaining files are left to
// endRunWithFailure(), which removes the whole work folder.
std::expected<QString, UpdateError>
AppUpdater::verifyDownloadedUpdate(const QString &archive, const ReleaseInfo &release, const QString &workFolder,
                                   const std::optional<QString> &teamID, const QString &currentVersion,
                                   const QByteArray &key)
{
    if (auto ok = verifyArchive(archive, release); !ok)
        return std::unexpected(ok.error());
    const auto bundle = unzipUpdate(archive, workFolder + QStringLiteral("/unpacked"));
    if (!bundle)
        return bundle;
    if (auto ok = verifyBundle(*bundle, release, teamID, currentVersion, key); !ok)
        return std::unexpected(ok.error());
    // From here on only the unpacked bundle is needed, so the space of the archive is given back.
    QFile::remove(archive);
    return bundle;
}

std::expected<void, UpdateError> AppUpdater::verifyArchive(const QString &archive, const ReleaseInfo &release)
{
    // A release without a usable digest is refused, not let through unchecked.
    const auto expected = release.normalizedSHA256();
    if (!expected)
        return std::unexpected(UpdateError{UpdateError::Kind::checksumMismatch, {}});
    // The size costs one look at the file, so a wrong one is found before the whole archive is
    // hashed.
    if (release.size) {
        const QFileInfo info(archive);
        if (!info.exists() || info.size() != *release.size) {
            QFile::remove(archive);
            return std::unexpected(UpdateError{UpdateError::Kind::sizeMismatch, {}});
        }
    }
    const auto digest = CodeIntegrity::fileSHA256(archive);
    // A file that cannot be read says nothing about its contents, so this is a download error and
    // not a checksum mismatch.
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
    // Leftovers would be counted with the new entries below and make a good archive fail.
    QDir(target).removeRecursively();
    if (!QDir().mkpath(target))
        return std::unexpected(UpdateError{UpdateError::Kind::download, QStringLiteral("cannot create ") + target});
    if (const auto unpacked = UpdateArchive::unpack(archive, target); !unpacked) {
        Log(QStringLiteral("update")).error(QStringLiteral("UPDATE_UNPACK refused: ") + unpacked.error());
        // Our own writes failing is the disk's doing, not the archive's.
        const QString &why = unpacked.error();
        // The cause is told by the start of the message, so these two phrases have to stay the
        // same in UpdateArchive.
        if (why.startsWith(QLatin1String("cannot create")) || why.startsWith(QLatin1String("cannot write"))) {
            struct statvfs fs {};
            // Less than 1 MiB left for ordinary users counts as full: 200 blocks of 4096 bytes are
            // 819200 and count, 300 blocks are 1228800 and do not.
            const bool full = ::statvfs(QFile::encodeName(target).constData(), &fs) == 0
                              && qint64(fs.f_bavail) * qint64(fs.f_frsize) < (qint64(1) << 20);
            return std::unexpected(UpdateError::diskWrite(full, why));
        }
        return std::unexpected(UpdateError{UpdateError::Kind::unzipFailed, {}});
    }
    // Hidden and system entries are listed too, so that a stray dot file or broken link beside the
    // bundle is noticed.
    const QFileInfoList entries =
        QDir(target).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // The archive must hold exactly one real folder. isDir() follows links, so a link to a folder
    // has to be ruled out separately.
    if (entries.size() != 1 || entries.first().isSymLink() || !entries.first().isDir())
        return std::unexpected(UpdateError{UpdateError::Kind::bundleMissing, {}});
    return entries.first().absoluteFilePath();
}

// Compares the manifest with the expected release first, which gives precise errors, and then has
// CodeIntegrity::check() prove the signature and files. The early values are not yet proven, so
// success depends on that last call.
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
    // Two versions count as equal when neither is newer than the other, so the comparison follows
    // the same rules as the search for updates.
    if (isNewer(v, release.version) || isNewer(release.version, v))
        return std::unexpected(UpdateError{E::versionMismatch, v});
    // Also refuses the version that is running now, not just older ones.
    if (!isNewer(v, currentVersion))
        return std::unexpected(UpdateError{E::notNewer, v});
    // Without a requirement check() would skip its work, so a build without a valid team
    // identifier stops here.
    const auto requirement = CodeIntegrity::teamRequirement(teamID);
    if (!requirement)
        return std::unexpected(UpdateError{E::developerBuild, {}});
    const auto outcome =
        CodeIntegrity::check(bundle, QString::fromLatin1(CodeIntegrity::bundleIdentifier), requirement, key, depth);
    if (outcome.kind == CodeIntegrity::Outcome::Kind::invalid)
        return std::unexpected(UpdateError{E::signatureInvalid, outcome.detail});
    // Skipped means nothing was proven, so it is treated like a bad signature.
    if (outcome.kind == CodeIntegrity::Outcome::Kind::skipped)
        return std::unexpected(UpdateError{E::signatureInvalid, QStringLiteral("skipped")});
    return {};
}

void AppUpdater::markReady(const ReleaseInfo &release, const QString &bundle)
{
    m_run.reset();
    // Compared before the next line overwrites the old path.
    const bool changedBundle = m_readyBundle != bundle;
    m_readyBundle = bundle;
    setReadyHintDismissed(false);
    setState(State::with(Kind::readyToInstall, release));
    // This record lets discardUpdate() and launchInstallHelper() find the update when the state no
    // longer tells.
    setStagedUpdate(StagedUpdate{release.version, bundle});
    m_log->info(QStringLiteral("UPDATE_READY ") + release.version + QLatin1Char(' ') + bundle);
    if (changedBundle)
        emit changed();
}

// Ends the current run as failed. A release that failed verification is also remembered, so that
// startDownload() refuses it later, while a network or disk error leaves it free to be tried
// again.
void AppUpdater::fail(const ReleaseInfo &release, const UpdateError &error)
{
    m_run.reset();
    const QString message = error.userMessage();
    const bool rejected = error.isVerificationFailure();
    if (rejected && !this->rejection(release))
        m_rejected.append({release.version, release.normalizedSHA256().value_or(QString()), message});
    // Read before the flag is cleared, since it decides at the end whether the user gets a direct
    // message.
    const bool usersOwn = m_userInitiatedDownload;
    setUserInitiatedDownload(false);
    setState(State::failed(message));
    m_log->error(QStringLiteral("UPDATE_FAILED ") + release.version + QStringLiteral(": ") + error.description());
    // The user is waiting on this one: the cause is told at once, not in a tooltip.
    if (usersOwn)
        presentManualResult(
            {rejected ? ManualResult::Kind::rejected : ManualResult::Kind::updateFailed, message, release, {}});
}

// Drops a running download and a staged update alike. Paths and record are read before they are
// cleared, since the folders to remove are derived from them.
void AppUpdater::discardUpdate(const QString &reason)
{
    if (m_run) {
        // Set before abort(), whose finished handler must see it and end quietly instead of
        // reporting a failure.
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
        // The bundle lies at <work>/unpacked/<name>, so two steps up give the work folder:
        // 1.4.0-3FA9C01B/unpacked/app leads to 1.4.0-3FA9C01B. cleanPath works on the text alone,
        // so this also holds when the bundle is gone.
        const QString work = QDir::cleanPath(bundle + QStringLiteral("/../.."));
        const QFileInfo info(work);
        if (QDir::cleanPath(info.absolutePath()) == QDir::cleanPath(m_updatesDirectory)
            && workName.match(info.fileName()).hasMatch() && !info.isSymLink())
            QDir(work).removeRecursively();
    };
    if (m_readyBundle)
        removeWorkFolder(*m_readyBundle);
    // The record can name another folder than m_readyBundle. If both name the same one, the second
    // removal finds nothing to do.
    if (record)
        removeWorkFolder(record->path);
    const bool hadSomething = m_readyBundle || record;
    m_readyBundle.reset();
    setStagedUpdate(std::nullopt);
    if (hadSomething)
        m_log->info(QStringLiteral("UPDATE_DISCARDED ") + reason);
}
