// The user's actions: the menu and popover buttons and the alerts' answers.
#include "AppUpdater.h"

#include "AppUpdaterShared.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QTimer>

void AppUpdater::checkForUpdatesInteractively(const QString &window)
{
    // Kept until the answer arrives: the check ends later, and presentManualResult() then reads
    // this to open the alert in the window that asked.
    m_requestWindow = window;
    // The user asks: a version held after a failed install may be tried again.
    if (heldVersion()) {
        // Released before the check runs, because evaluate() stops at a held version and would
        // never get as far as the staged copy or a new download.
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

// Works through the cases that rule out a plain download; the first that fits ends the call: wrong
// system, refused this session, a staged copy to prove again, no checksum, manual install.
// startDownload() is reached only when none applies.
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
        // A staged copy of this version is verified again instead of fetched again. While a run is
        // in flight reverifyStaged() would return at once, so that case goes on to the checks
        // below.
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
        // The state moves to installing and the application quits only once the helper has
        // launched; otherwise the application simply keeps running.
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
    // Cleared before installNow(): if the decision is to wait once more, startWaitTask() makes a
    // new timer only when this pointer is null. deleteLater() is used because the timer's own
    // timeout signal is calling this method.
    m_waitTimer->deleteLater();
    m_waitTimer = nullptr;
    installNow();
}

void AppUpdater::presentManualResult(const ManualResult &result)
{
    // There is one slot, so a new result replaces an unanswered alert. The window is copied now,
    // so a later request from elsewhere cannot move this one.
    m_alert = result;
    m_alertWindow = m_requestWindow;
    emit alertChanged();
}

void AppUpdater::respondToAlert(int index)
{
    if (!m_alert)
        return;
    // Taken out before acting, because the action may present an alert of its own: button 0 on an
    // available release can lead to unsupportedSystem, and clearing afterwards would wipe that
    // answer.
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
