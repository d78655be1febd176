/*
 * Turns a snapshot of inputs into one library status, and that status into the texts, colours and
 * actions shown for it. libraryStatus() picks a single kind by priority; the other functions take
 * that result, plus a few live values such as the track count or the current time, and switch on
 * it. The functions keep no state and read no clock, so equal arguments give equal answers. A new
 * kind needs a look at each switch here, since several have a default branch that would silently
 * take it in.
 */
#include "LibraryStatus.h"

#include "AppCopy.h"
#include "RelativeDate.h"

#include <QLocale>

#include <algorithm>

using Kind = LibraryStatus::Kind;
using Readiness = BridgeReadiness::Kind;

QString statusToneName(StatusTone tone)
{
    switch (tone) {
    case StatusTone::green:
        return QStringLiteral("green");
    case StatusTone::blue:
        return QStringLiteral("blue");
    case StatusTone::red:
        return QStringLiteral("red");
    case StatusTone::orange:
        return QStringLiteral("orange");
    case StatusTone::secondary:
        return QStringLiteral("secondary");
    }
    return {};
}

namespace LibraryStatusRules {

// The first matching condition wins, so the order of the checks is the priority. With a refresh
// under way and an error left from the last one, the result is refreshing, not loadFailed.
LibraryStatus libraryStatus(const LibraryStatusInputs &in)
{
    if (in.isRefreshing)
        return {Kind::refreshing, {}};
    if (in.setupRunning)
        return {Kind::settingUpBridge, {}};
    // Tested before the refresh error, so a missing program or database is named as the cause
    // instead of a general load failure. This is the one kind that carries the readiness along.
    if (in.readiness.kind != Readiness::ready)
        return {Kind::bridgeNotReady, in.readiness};
    // Applies even when an older working copy is still there; the titles then say that the last
    // load failed, not that there is no library.
    if (in.lastRefreshError)
        return {Kind::loadFailed, {}};
    // From here on a working copy exists, which the version check below relies on. A failed load
    // state counts just when there is none.
    if (!in.hasWorkingCopy)
        return {in.loadStateFailed ? Kind::loadFailed : Kind::notLoaded, {}};
    // An unknown supported version skips the check. The comparison is plain text equality, so "7"
    // and "7.0" would count as different, and an older version is reported like a newer one.
    if (in.supportedDbVersion && *in.supportedDbVersion != in.dbVersion)
        return {Kind::bridgeOutdated, {}};
    // Goes before the running check: closing a rekordbox that is too old would not make applying
    // possible.
    if (in.rekordboxTooOld)
        return {Kind::rekordboxTooOld, {}};
    if (in.rekordboxRunning)
        return {Kind::rekordboxRunning, {}};
    return {Kind::ready, {}};
}

// Splits bridgeNotReady in two for the titles: a missing program or script is a setup matter, a
// missing database is not.
static bool bridgeMissing(const LibraryStatus &s)
{
    return s.kind == Kind::bridgeNotReady && s.readiness.kind != Readiness::dbMissing;
}

QString statusTitle(const LibraryStatus &s, bool hasWorkingCopy)
{
    switch (s.kind) {
    case Kind::refreshing:
        return QStringLiteral("Loading library\u2026");
    case Kind::settingUpBridge:
        return MainWindowCopy::settingUpBridge();
    case Kind::bridgeNotReady:
        return bridgeMissing(s) ? QStringLiteral("Bridge Not Set Up") : QStringLiteral("Database Not Found");
    case Kind::loadFailed:
        return hasWorkingCopy ? QStringLiteral("Last load failed") : QStringLiteral("Library couldn't be loaded");
    case Kind::notLoaded:
        return QStringLiteral("Library not loaded yet");
    case Kind::bridgeOutdated:
        return QStringLiteral("New rekordbox version: Tavrin update needed");
    case Kind::rekordboxTooOld:
        return QStringLiteral("rekordbox 6 found: Tavrin needs rekordbox 7");
    case Kind::rekordboxRunning:
        return QStringLiteral("rekordbox is running: tagging yes, applying no");
    case Kind::ready:
        return QStringLiteral("All good");
    }
    return {};
}

QString helpText(const LibraryStatus &s, bool hasWorkingCopy, qint64 trackCount)
{
    // The ready title "All good" is too short for a tool tip, so it gets its own headline.
    QString headline = s.kind == Kind::ready ? QStringLiteral("Library ready") : statusTitle(s, hasWorkingCopy);
    // A title that ends in an ellipsis stays as it is; the others become a sentence. "Library not
    // loaded yet" turns into "Library not loaded yet. Click for details."
    if (!headline.endsWith(QChar(0x2026)))
        headline += QLatin1Char('.');
    QStringList parts{headline};
    switch (s.kind) {
    case Kind::ready:
        // With 12345 tracks this begins "12,345 tracks loaded, rekordbox is closed."
        parts << groupedCount(trackCount)
                     + QStringLiteral(" tracks loaded, rekordbox is closed. Apply saves your changes with a backup.");
        break;
    case Kind::rekordboxTooOld:
        parts << QStringLiteral("Install rekordbox 7 to use Tavrin.");
        break;
    case Kind::bridgeOutdated:
        parts << QStringLiteral("Tagging still works. Update Tavrin to apply your changes.");
        break;
    case Kind::rekordboxRunning:
        parts << QStringLiteral("Keep tagging. To apply your changes, quit rekordbox first.");
        break;
    // The remaining kinds get no advice here; headerDetail() has the longer text for most of them.
    default:
        break;
    }
    parts << QStringLiteral("Click for details.");
    return parts.join(QLatin1Char(' '));
}

StatusTone dotTone(const LibraryStatus &s)
{
    switch (s.kind) {
    case Kind::ready:
        return StatusTone::green;
    case Kind::refreshing:
        return StatusTone::blue;
    case Kind::loadFailed:
        return StatusTone::red;
    case Kind::notLoaded:
        return StatusTone::secondary;
    // Covers a bridge that is missing or being set up, an outdated bridge, and a rekordbox that is
    // too old or running.
    default:
        return StatusTone::orange;
    }
}

bool dotPulses(const LibraryStatus &s)
{
    return s.kind == Kind::refreshing || s.kind == Kind::settingUpBridge;
}

// Drives both the symbol and the colour of the header, so the two cannot disagree. The header has
// its own scale: loadFailed is orange there, while dotTone() gives red.
bool needsAttention(const LibraryStatus &s)
{
    return s.kind == Kind::loadFailed || s.kind == Kind::bridgeNotReady || s.kind == Kind::settingUpBridge;
}

QString headerSymbol(const LibraryStatus &s)
{
    return needsAttention(s) ? QStringLiteral("exclamationmark.shield.fill") : QStringLiteral("shield.fill");
}

StatusTone headerTone(const LibraryStatus &s)
{
    if (needsAttention(s))
        return StatusTone::orange;
    return s.kind == Kind::notLoaded ? StatusTone::secondary : StatusTone::green;
}

QString headerTitle(const LibraryStatus &s, bool hasWorkingCopy)
{
    switch (s.kind) {
    case Kind::bridgeNotReady:
        return bridgeMissing(s) ? QStringLiteral("Bridge Not Set Up") : QStringLiteral("Database Not Found");
    case Kind::settingUpBridge:
        return MainWindowCopy::settingUpBridge();
    case Kind::bridgeOutdated:
        return QStringLiteral("Tavrin Update Needed");
    case Kind::rekordboxTooOld:
        return QStringLiteral("rekordbox 7 Needed");
    case Kind::notLoaded:
        return QStringLiteral("Library Not Loaded Yet");
    case Kind::loadFailed:
        return hasWorkingCopy ? QStringLiteral("Last Load Failed") : QStringLiteral("Library Couldn't Be Loaded");
    // None of these three puts the library at risk, so they share the reassuring title; the status
    // pill tells them apart.
    case Kind::refreshing:
    case Kind::rekordboxRunning:
    case Kind::ready:
        return QStringLiteral("Your Library Is Safe");
    }
    return {};
}

QString updateSentence(const std::optional<QString> &dbVersion, const std::optional<AvailableRelease> &update)
{
    // Without a known version the sentence shows "?".
    const QString v = dbVersion.value_or(QStringLiteral("?"));
    const QString start =
        QStringLiteral("rekordbox moved your library to a newer format (") + v + QStringLiteral("). ");
    // An update is offered just when its list of supported versions exists and contains this one.
    // For a library at "8", a release listing "7" and "8" is named; one listing "7", or one with
    // no list, leads to the general sentence.
    if (update && update->supportedDbVersions && update->supportedDbVersions->contains(v))
        return start + AppCopy::versionLine().arg(update->version)
               + QStringLiteral(" supports it. Install it from the toolbar or Settings. Your changes stay saved.");
    return start
           + QStringLiteral("You can keep tagging. Applying needs an updated Tavrin version. Your changes stay saved.");
}

std::optional<QString> headerDetail(const LibraryStatus &s, bool hasSetupScript,
                                    const std::optional<QString> &dbVersion,
                                    const std::optional<AvailableRelease> &update, const QString &home)
{
    switch (s.kind) {
    case Kind::bridgeNotReady:
        switch (s.readiness.kind) {
        case Readiness::binaryMissing:
            // The advice depends on whether there is a script to run: without setup.sh the button
            // could do nothing, so reinstalling is suggested.
            return hasSetupScript ? QStringLiteral("Bridge not set up. Click Set Up Bridge below.")
                                  : QStringLiteral("The Tavrin installation is incomplete. Reinstall Tavrin.");
        case Readiness::scriptMissing:
            return QStringLiteral("quarnel missing: ") + s.readiness.path
                   + QStringLiteral(". Check the bridge folder in Settings.");
        case Readiness::dbMissing:
            return QStringLiteral("master.db not found: ") + abbreviatingHome(s.readiness.path, home);
        // libraryStatus() never pairs bridgeNotReady with ready, but a status built by hand can;
        // it gets no detail.
        case Readiness::ready:
            return std::nullopt;
        }
        return std::nullopt;
    case Kind::settingUpBridge:
        return QStringLiteral("setup.sh builds the native quarnel program (Rust).");
    case Kind::bridgeOutdated:
        return updateSentence(dbVersion, update);
    case Kind::rekordboxTooOld:
        return QStringLiteral(
            "Tavrin needs rekordbox 7. Update rekordbox, then apply. You can keep tagging, your changes stay saved.");
    case Kind::notLoaded:
        return QStringLiteral("Click Load Library below. rekordbox stays unchanged.");
    case Kind::loadFailed:
        return QStringLiteral("Click Reload Library below.");
    // For refreshing, rekordboxRunning and ready the title is enough, and nullopt says there is no
    // detail.
    default:
        return std::nullopt;
    }
}

QString databaseRowText(std::optional<qint64> trackCount, const std::optional<QDateTime> &readAt, const QDateTime &now)
{
    if (!trackCount)
        return QStringLiteral("Read only \u00b7 not loaded yet");
    // Without a valid read time the text ends after the count, as in "Read only · 1,234 tracks".
    QString text = QStringLiteral("Read only \u00b7 ") + groupedCount(*trackCount) + QStringLiteral(" tracks");
    // Never told as ahead: the working copy's own stamp is rounded up to the
    // next whole second, and a moment ago reads "0 seconds ago", not "in 0 seconds".
    if (readAt && readAt->isValid())
        text += QStringLiteral(" \u00b7 updated ") + relativeDateString(std::min(*readAt, now.addMSecs(-1)), now);
    return text;
}

// Just 1 is singular; 0 gives "0 pending changes". Digits are not grouped here, unlike the track
// counts.
QString changeListRowText(qint64 pending)
{
    return pending == 1 ? QStringLiteral("1 pending change")
                        : QString::number(pending) + QStringLiteral(" pending changes");
}

QString applyRowText(const std::optional<QDateTime> &latestBackup, const QDateTime &now)
{
    return QStringLiteral("With backup, only while rekordbox is closed. Last backup: ")
           + (latestBackup ? relativeDateString(*latestBackup, now) : QStringLiteral("none yet")) + QLatin1Char('.');
}

QString rekordboxRowTitle(bool running)
{
    return running ? QStringLiteral("rekordbox Is Running") : QStringLiteral("rekordbox Is Closed");
}

QString rekordboxRowText(bool running)
{
    return running ? QStringLiteral("You can keep tagging. Quit rekordbox to apply.")
                   : QStringLiteral("Ready to apply.");
}

PrimaryAction primaryAction(const LibraryStatus &s)
{
    // The action stays the same while the script runs, so the place of the button does not change
    // under the user.
    if (s.kind == Kind::settingUpBridge)
        return PrimaryAction::setUpBridge;
    if (s.kind == Kind::bridgeNotReady) {
        switch (s.readiness.kind) {
        case Readiness::binaryMissing:
            return PrimaryAction::setUpBridge;
        case Readiness::scriptMissing:
            return PrimaryAction::bridgeFolderHint;
        case Readiness::dbMissing:
            return PrimaryAction::chooseDatabase;
        // Leaves the inner switch and falls through to the general action below.
        case Readiness::ready:
            break;
        }
    }
    return PrimaryAction::reloadAndBackups;
}

QString primaryActionName(PrimaryAction action)
{
    switch (action) {
    case PrimaryAction::setUpBridge:
        return QStringLiteral("setUpBridge");
    case PrimaryAction::bridgeFolderHint:
        return QStringLiteral("bridgeFolderHint");
    case PrimaryAction::chooseDatabase:
        return QStringLiteral("chooseDatabase");
    case PrimaryAction::reloadAndBackups:
        return QStringLiteral("reloadAndBackups");
    }
    return {};
}

// The refresh flag comes separately and wins over the status, so the label is right even if the
// status was derived a moment earlier.
QString reloadLabel(bool isRefreshing, const LibraryStatus &s)
{
    if (isRefreshing)
        return QStringLiteral("Loading\u2026");
    return s.kind == Kind::notLoaded ? QStringLiteral("Load Library") : AppCopy::reloadLibrary();
}

// Once the bridge is ready the log disappears, although its text still exists. An empty log is not
// shown at all.
bool showsSetupLog(const LibraryStatus &s, const QString &log)
{
    return !log.isEmpty() && (s.kind == Kind::bridgeNotReady || s.kind == Kind::settingUpBridge);
}

// While the bridge is not ready the error is held back, since headerDetail() already names the
// cause. An error with empty text still counts as one.
bool showsRefreshError(const LibraryStatus &s, const std::optional<QString> &error)
{
    return error.has_value() && s.kind != Kind::bridgeNotReady;
}

QString groupedCount(qint64 n)
{
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(n);
}

QString abbreviatingHome(const QString &path, const QString &home)
{
    // An empty home would make each absolute path match the prefix test, turning "/data/x" into
    // "~/data/x".
    if (home.isEmpty() || home == QStringLiteral("/"))
        return path;
    if (path == home)
        return QStringLiteral("~");
    // The added slash keeps siblings out: with home "/home/u", "/home/user2/db" is unchanged. For
    // "/home/u/db", mid(7) keeps "/db", giving "~/db".
    if (path.startsWith(home + QLatin1Char('/')))
        return QStringLiteral("~") + path.mid(home.size());
    return path;
}

} // namespace LibraryStatusRules
