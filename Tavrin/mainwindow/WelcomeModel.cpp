/*
 * Reduces the gathered inputs to what the welcome screen must explain: at most one blocker, or
 * else at most one failure. The constructor runs blockerFor first and asks failureFor only when
 * nothing blocks and no load is running.
 */
#include "WelcomeModel.h"
#include "SnapshotStore.h"

#include "LibraryStatus.h"

using Readiness = AppState::BridgeReadiness::Kind;

namespace {
// Both texts are compared with refreshError as a whole, so they must equal the wording used where
// that error is set; otherwise failureFor shows the message twice.
const QString unreadableRefreshPrefix = QStringLiteral("Couldn't load the library's working copy: ");
const QString damagedRefreshText = QStringLiteral("The working copy is damaged or outdated. Click Reload Library.");
} // namespace

QString WelcomeModel::displayPath(const QString &path, const QString &home)
{
    QString expanded = path;
    if (path == QStringLiteral("~"))
        expanded = home;
    else if (path.startsWith(QStringLiteral("~/")))
        expanded = home + path.mid(1);
    return LibraryStatusRules::abbreviatingHome(expanded, home);
}

std::optional<WelcomeModel::Blocker> WelcomeModel::blockerFor(const Inputs &in)
{
    using K = Blocker::Kind;
    // A running set-up hides whatever readiness reports, since that may still say the binary is
    // missing.
    if (in.setupRunning)
        return Blocker{K::settingUp, {}};
    const QString path = displayPath(in.readiness.path, in.home);
    switch (in.readiness.kind) {
    case Readiness::binaryMissing:
        if (!in.canRunBridgeSetup)
            return Blocker{K::installIncomplete, path};
        // Comparing the optional with false is true only for a run that failed. Absent and true
        // both give setupNeeded.
        return Blocker{in.setupSucceeded == false ? K::setupFailed : K::setupNeeded, path};
    case Readiness::scriptMissing:
        return Blocker{K::bridgeFolderMissing, path};
    case Readiness::dbMissing:
        return Blocker{K::libraryNotFound, path};
    case Readiness::ready:
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<WelcomeModel::Failure> WelcomeModel::failureFor(const Inputs &in)
{
    using K = Failure::Kind;
    const auto &wc = in.workingCopyFailure;
    if (in.refreshError) {
        const QString &error = *in.refreshError;
        if (!wc)
            return Failure{K::loadFailed, error};
        if (wc->kind == SnapshotStore::Failure::Kind::unreadable && error == unreadableRefreshPrefix + wc->text)
            return Failure{K::loadFailed, error};
        if (wc->kind == SnapshotStore::Failure::Kind::damaged && error == damagedRefreshText)
            return Failure{K::loadFailed, error};
        // The two errors differ, so both are kept, the refresh error first. The branches above
        // catch an error that merely repeats the working copy's failure.
        return Failure{K::loadFailed, error + QStringLiteral("\n\n") + wc->text};
    }
    if (!wc)
        return std::nullopt;
    return Failure{wc->kind == SnapshotStore::Failure::Kind::damaged ? K::workingCopyDamaged : K::workingCopyUnreadable,
                   wc->text};
}

WelcomeModel::WelcomeModel(const Inputs &in)
    : blocker(blockerFor(in)), libraryPath(displayPath(in.dbPath, in.home)), rekordboxRunning(in.rekordboxRunning),
      isLoading(in.isLoading), isApplying(in.isApplying)
{
    if (!blocker && !in.isLoading)
        failure = failureFor(in);
}
