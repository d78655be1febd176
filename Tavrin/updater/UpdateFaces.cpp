/*
 * Derives the updater's visible texts, button states and alerts from plain values, keeping no
 * state of its own. Most functions read two sources: the current state with its own release, and
 * the separately held available release, which counts when no download or install is under way.
 * showsToolbarButton() decides whether the button appears and toolbarFace() how it looks, so their
 * branches have to be changed together. installDecision() yields the manual, wait or install
 * verdict that the button rule and the alerts take as input. The staged update's JSON form is
 * handled here too.
 */
#include "UpdateFaces.h"

#include "AppCopy.h"

#include "RelativeDate.h"
#include "UpdateError.h"

#include <QJsonDocument>
#include <QJsonObject>

QString UpdateState::kindName() const
{
    // Indexed by the kind's number, so the names must keep the enum's order.
    static const char *const names[] = {"idle",      "checking",       "upToDate",   "available", "downloading",
                                        "verifying", "readyToInstall", "installing", "failed"};
    return QString::fromLatin1(names[int(kind)]);
}

QByteArray StagedUpdate::toJson() const
{
    return QJsonDocument(QJsonObject{{QStringLiteral("version"), version}, {QStringLiteral("path"), path}})
        .toJson(QJsonDocument::Compact);
}

std::optional<StagedUpdate> StagedUpdate::fromJson(const QByteArray &bytes)
{
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    // Bytes that don't parse give an empty object, so the test below rejects them like a missing
    // field. Empty strings pass, and the path isn't looked up on disk.
    const QJsonObject o = doc.object();
    if (!o.value(QLatin1String("version")).isString() || !o.value(QLatin1String("path")).isString())
        return std::nullopt;
    return StagedUpdate{o.value(QLatin1String("version")).toString(), o.value(QLatin1String("path")).toString()};
}

namespace UpdateFaces {

using Kind = UpdateState::Kind;

namespace {

QString tavrin(const QString &version)
{
    return AppCopy::versionLine().arg(version);
}

int percent(double progress)
{
    // Cuts off instead of rounding: 0.999 shows as 99, so 100 appears only once progress reaches
    // 1. Nothing clamps the value to that range.
    return int(progress * 100);
}

bool hasHttpsURL(const std::optional<QString> &url)
{
    if (!url)
        return false;
    const QUrl parsed(*url, QUrl::StrictMode);
    return parsed.isValid() && !parsed.host().isEmpty() && url->startsWith(QLatin1String("https:"));
}

} // namespace

QString availabilityLine(const ReleaseInfo &release, const QString &systemVersion, const QString &systemName)
{
    if (release.supportsSystem(systemVersion))
        return tavrin(release.version) + QStringLiteral(" is available.");
    // With the minimum "glibc 2.36" on "Debian GNU/Linux" this ends in "needs Debian GNU/Linux
    // glibc 2.36 or later."
    return tavrin(release.version) + QStringLiteral(" needs ") + systemName + QLatin1Char(' ')
           + release.minimumSystemVersion.value_or(QString()) + QStringLiteral(" or later.");
}

QString statusLine(const Inputs &in)
{
    // Belongs to the states that work on a release. Idle and up to date use in.available and the
    // running version instead.
    const QString v = in.state.release.version;
    switch (in.state.kind) {
    case Kind::idle:
        // Never checked with success and the last check failed: say so, not "up to date".
        if (in.checkFailure && !in.available)
            return *in.checkFailure;
        // Reached when no check has failed or a release is already known; a known release outranks
        // the failed check here.
        [[fallthrough]];
    case Kind::upToDate:
        if (in.available)
            return availabilityLine(*in.available, in.systemVersion, in.systemName);
        return tavrin(in.currentVersion) + QStringLiteral(" is up to date.");
    case Kind::checking:
        return QStringLiteral("Checking for updates…");
    case Kind::available:
        return availabilityLine(in.state.release, in.systemVersion, in.systemName);
    case Kind::downloading:
        return QStringLiteral("Downloading ") + tavrin(v) + QStringLiteral(" (")
               + QString::number(percent(in.state.progress)) + QStringLiteral("%)…");
    case Kind::verifying:
        return QStringLiteral("Checking ") + tavrin(v) + QStringLiteral("…");
    case Kind::readyToInstall:
        // The reason for waiting replaces the promise to install on quitting.
        if (in.waitingMessage)
            return *in.waitingMessage;
        return tavrin(v) + QStringLiteral(" is ready. It installs when you quit or restart.");
    case Kind::installing:
        return QStringLiteral("Installing ") + tavrin(v) + QStringLiteral("…");
    case Kind::failed:
        return in.state.message;
    }
    return {};
}

QString settingsStatusText(const Inputs &in, const std::optional<QDateTime> &lastChecked, const QDateTime &now)
{
    // The status line must stay first: it is compared with the failure text below, so that an idle
    // state which already shows the failure doesn't state it twice.
    QStringList parts{statusLine(in)};
    if (lastChecked)
        parts << QStringLiteral("Last checked ") + relativeDateString(*lastChecked, now) + QLatin1Char('.');
    // What was last learnt stands with its time; a later failed check is added, not hidden.
    if (in.checkFailure && parts.first() != *in.checkFailure)
        parts << QStringLiteral("The latest check failed: ") + *in.checkFailure;
    parts << QStringLiteral("New versions download in the background and install when you quit Tavrin.");
    return parts.join(QLatin1Char(' '));
}

bool showsToolbarButton(const Inputs &in)
{
    switch (in.state.kind) {
    case Kind::downloading:
    case Kind::verifying:
        // A download the updater began by itself stays out of the toolbar.
        return in.userInitiatedDownload;
    case Kind::installing:
        return true;
    case Kind::readyToInstall:
        return !in.readyHintDismissed;
    default:
        break;
    }
    // From here on nothing is running or ready, so the button depends on a known release. A
    // failure without one shows no button.
    if (!in.available)
        return false;
    // Comes before the failure test, so a release this system can't run stays hidden even after a
    // failed attempt.
    if (!in.available->supportsSystem(in.systemVersion))
        return false;
    if (in.state.kind == Kind::failed)
        return true;
    if (!in.automaticallyDownloads)
        return true;
    // A missing or malformed checksum brings up the button even with automatic downloads on.
    if (!in.available->normalizedSHA256())
        return true;
    // With automatic downloads on and a usable checksum, the button appears just for a copy that
    // can't update itself. For a decision of install or wait it stays hidden.
    return in.decision.kind == UpdateInstallDecision::Kind::manual;
}

// Doesn't repeat the system and download-setting tests of showsToolbarButton(): a release this
// system can't run still gets an "offer" face here, so visibility has to be asked for separately.
QVariantMap toolbarFace(const Inputs &in)
{
    const QString v = in.state.release.version;
    // Gives each face the same five keys, so a reader of the map never meets a missing one.
    const auto face = [](const char *kind, const char *symbol, bool accent, const QString &title, const QString &tip) {
        return QVariantMap{{QStringLiteral("kind"), QString::fromLatin1(kind)},
                           {QStringLiteral("symbol"), QString::fromLatin1(symbol)},
                           {QStringLiteral("accent"), accent},
                           {QStringLiteral("title"), title},
                           {QStringLiteral("tooltip"), tip}};
    };
    switch (in.state.kind) {
    case Kind::downloading:
        return face("progress", "arrow.down.circle", false,
                    QStringLiteral("Downloading ") + QString::number(percent(in.state.progress)) + QLatin1Char('%'),
                    QStringLiteral("Downloading ") + tavrin(v) + QLatin1Char('.'));
    case Kind::verifying:
    case Kind::installing:
        return face("preparing", "arrow.down.circle", false, QStringLiteral("Preparing Update"),
                    QStringLiteral("Preparing ") + tavrin(v) + QLatin1Char('.'));
    case Kind::readyToInstall:
        return face("ready", "arrow.down.circle.fill", true, QStringLiteral("Update Ready"),
                    tavrin(v) + QStringLiteral(" is ready to install. Click to restart and update."));
    default:
        break;
    }
    // Also taken when the state is failed but no release is known, matching the hidden button.
    if (!in.available)
        return face("none", "", false, {}, {});
    // From here the texts name the available release, not the one in the state; a failure takes
    // its tooltip from the state's message.
    const ReleaseInfo &r = *in.available;
    // A failure is never dressed as an offer: the pill says what went wrong.
    if (in.state.kind == Kind::failed)
        return face("failed", "exclamationmark.triangle", false,
                    in.availableRejected ? QStringLiteral("Update Not Verified") : QStringLiteral("Update Failed"),
                    in.state.message);
    QString tip;
    if (r.notes)
        tip = tavrin(r.version) + QStringLiteral(" is available: ") + *r.notes;
    else
        tip = tavrin(r.version) + QStringLiteral(" is available. Click to download.");
    return face("offer", "arrow.down.circle.fill", true, QStringLiteral("Update ") + r.version, tip);
}

// Expects the state to hold the ready release and doesn't check the kind. A waiting message does
// two things: it replaces the caption and disables the restart button. The notes address is left
// empty unless it is https with a host, and that same test guards against reading an unset one.
QVariantMap popoverFace(const Inputs &in)
{
    const ReleaseInfo &r = in.state.release;
    return {{QStringLiteral("title"), tavrin(r.version) + QStringLiteral(" Is Ready")},
            {QStringLiteral("versions"), in.currentVersion + QStringLiteral(" → ") + r.version},
            {QStringLiteral("notes"), r.notes.value_or(QString())},
            {QStringLiteral("notesURL"), hasHttpsURL(r.releaseNotesURL) ? *r.releaseNotesURL : QString()},
            {QStringLiteral("caption"),
             in.waitingMessage ? *in.waitingMessage
                               : QStringLiteral("Restart now, or it installs the next time you quit. Your Change List "
                                                "and settings stay as they are.")},
            {QStringLiteral("restartEnabled"), !in.waitingMessage.has_value()}};
}

// result.text changes its meaning with the kind: for upToDate it is a version number, for failed,
// rejected and updateFailed the whole message. Where there are two buttons, the action comes first
// and "later" second.
Alert alertFor(const UpdateManualResult &result, const QString &systemName)
{
    const ReleaseInfo &r = result.release;
    // Puts the release notes and a blank line before the text; missing or empty notes leave the
    // text alone.
    const auto withNotes = [&r](const QString &text) {
        return r.notes && !r.notes->isEmpty() ? *r.notes + QStringLiteral("\n\n") + text : text;
    };
    const QString availableTitle = tavrin(r.version) + QStringLiteral(" Is Available");
    switch (result.kind) {
    case UpdateManualResult::Kind::upToDate:
        return {QStringLiteral("You're Up to Date"),
                tavrin(result.text) + QStringLiteral(" is the latest version."),
                {AppCopy::ok()}};
    case UpdateManualResult::Kind::available:
        // The decision's own text explains why this copy can't update itself, so it takes the
        // place of the promise of a background download.
        if (result.decision.kind == UpdateInstallDecision::Kind::manual)
            return {availableTitle, withNotes(result.decision.text), {QStringLiteral("Download"), AppCopy::later()}};
        return {availableTitle,
                withNotes(QStringLiteral("Tavrin downloads it in the background and tells you when it's ready.")),
                {QStringLiteral("Download Update"), AppCopy::later()}};
    case UpdateManualResult::Kind::ready:
        return {tavrin(r.version) + QStringLiteral(" Is Ready"),
                withNotes(QStringLiteral("Restart now, or it installs the next time you quit. Your pending changes "
                                         "stay saved.")),
                {AppCopy::restartToUpdate(), AppCopy::later()}};
    case UpdateManualResult::Kind::unsupportedSystem:
        return {availableTitle,
                QStringLiteral("It needs ") + systemName + QLatin1Char(' ') + r.minimumSystemVersion.value_or(QString())
                    + QStringLiteral(" or later. Update ") + systemName + QStringLiteral(" to get it."),
                {AppCopy::ok()}};
    case UpdateManualResult::Kind::failed:
        return {QStringLiteral("Couldn't Check for Updates"), result.text, {AppCopy::ok()}};
    case UpdateManualResult::Kind::downloading:
        return {QStringLiteral("Getting ") + tavrin(r.version) + QStringLiteral(" Ready"),
                QStringLiteral("The toolbar shows its progress. Tavrin tells you when it's ready."),
                {AppCopy::ok()}};
    case UpdateManualResult::Kind::rejected:
        return {tavrin(r.version) + QStringLiteral(" Couldn't Be Verified"), result.text, {AppCopy::ok()}};
    case UpdateManualResult::Kind::updateFailed:
        return {tavrin(r.version) + QStringLiteral(" Wasn't Installed"), result.text, {AppCopy::ok()}};
    }
    return {};
}

// The first matching reason wins. Lasting obstacles come before the busy test, which passes by
// itself: a busy developer build gets manual, not wait.
UpdateInstallDecision installDecision(const UpdateInstallEnvironment &e)
{
    using D = UpdateInstallDecision::Kind;
    if (e.isDeveloperBuild)
        return {D::manual, QStringLiteral("This is a developer build. Download updates from ") + UpdateSite::domain()
                               + QLatin1Char('.')};
    // macOS runs a quarantined app from a read-only path of this form. Tested before the write
    // check, which would otherwise catch it and give the general folder advice.
    if (e.bundlePath.contains(QLatin1String("/AppTranslocation/")))
        return {D::manual, QStringLiteral("Move Tavrin to your Applications folder so it can update itself.")};
    if (!e.canWriteBundle)
        return {D::manual, QStringLiteral("Tavrin can't update itself in this folder. Download the update from ")
                               + UpdateSite::domain() + QLatin1Char('.')};
    // The one case that answers wait: the update can go in later without the user doing anything.
    if (e.isBusy)
        return {D::wait, QStringLiteral("The update installs once Tavrin has finished writing to rekordbox.")};
    return {D::install, {}};
}

} // namespace UpdateFaces
