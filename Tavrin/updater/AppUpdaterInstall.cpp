// Whether and how the staged update installs, and the install helper.
#include "AppUpdater.h"

#include "AppUpdaterShared.h"
#include "InstallScript.h"
#include "Log.h"
#include "PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

// Empty when the running bundle is not in the versions layout that destinationFor() expects.
// Callers take that as not installable.
QString AppUpdater::installDestination() const
{
    return destinationFor(m_bundlePath);
}

// Gathers the facts on which the install decision rests, without changing anything.
UpdateInstallEnvironment AppUpdater::installEnvironment(bool isBusy) const
{
    UpdateInstallEnvironment e;
    e.isDeveloperBuild = !teamIdentifier();
    e.isBusy = isBusy;
    e.bundlePath = QDir::cleanPath(m_bundlePath);
    const QString destination = installDestination();
    if (!destination.isEmpty()) {
        const QString root = QFileInfo(destination).absolutePath();
        // Both folders must be writable: a new version needs its place under versions, and
        // replacing the current link needs write access to the folder that holds it. Outside an
        // install root the field keeps its default.
        e.canWriteBundle = ::access(QFile::encodeName(root).constData(), W_OK) == 0
                           && ::access(QFile::encodeName(root + QStringLiteral("/versions")).constData(), W_OK) == 0;
    }
    return e;
}

// Worked out anew at each call, so it reflects whether the app is busy at this moment.
UpdateInstallDecision AppUpdater::installDecision() const
{
    return UpdateFaces::installDecision(installEnvironment(isBusy()));
}

// Checks the staged update once more, writes the install script and the first outcome, and starts
// the script. Returns true when a helper is running, also from an earlier call; on failure the
// state is set to failed with the reason.
bool AppUpdater::launchInstallHelper(bool relaunch)
{
    // Keeps a second helper from starting when the app quits after an install was already
    // requested.
    if (m_helperLaunched)
        return true;
    // The files may have been deleted since they were staged. The path is then forgotten, so later
    // calls do not try it again.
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
            // Discarding comes first and the failed state last, so that the user is left with the
            // reason of the recheck.
            discardUpdate(QStringLiteral("recheck failed"));
            setState(State::failed(ok.error().userMessage()));
            return false;
        }
    } else if (const auto record = stagedUpdate()) {
        // In other states the release held there need not be the staged one, so the version comes
        // from the staged record if there is one.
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
    // The script lies in the work folder, beside unpacked, so discardUpdate() removes it together
    // with the bundle.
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
        // No script ran, so the outcome written above must not stay and tell of an install that
        // was begun.
        QFile::remove(p.outcomePath);
        return installFailed(spawned.error());
    }
    // Set only after a successful start, so that a failed attempt can be repeated.
    m_helperLaunched = true;
    m_log->info(QStringLiteral("UPDATE_INSTALL helper started relaunch=")
                + (relaunch ? QLatin1Char('1') : QLatin1Char('0')));
    return true;
}

// Installs a ready update as the app quits, provided the decision allows it at that moment. The
// app is not started again, because the user has just closed it.
void AppUpdater::handleTermination()
{
    if (m_helperLaunched || m_state.kind != Kind::readyToInstall)
        return;
    if (installDecision().kind == UpdateInstallDecision::Kind::install)
        launchInstallHelper(false);
}
