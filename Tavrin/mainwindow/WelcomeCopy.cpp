/*
 * Turns a blocker, a failure or the rekordbox notice into a Card of fixed texts, with the path or
 * the error put into its details. WelcomeScreenState::make picks which card to ask for and pairs
 * it with an action; toVariantMap then flattens the card into named values. The functions share no
 * state, but the card for a missing library looks at the disk, through disconnectedVolumeName, to
 * tell an unplugged drive from a library that isn't there.
 */
#include "WelcomeCopy.h"

#include "AppCopy.h"
#include "PlatformTerms.h"

#include <QDir>
#include <QFileInfo>

namespace WelcomeCopy {

using Tone = Card::Tone;

// The tone travels as its name, not as the enum's number. An absent optional becomes an empty
// string, so the receiver can't tell absent from empty.
QVariantMap Card::toVariantMap() const
{
    return {
        {QStringLiteral("tone"), toneName(tone)},
        {QStringLiteral("systemImage"), systemImage},
        {QStringLiteral("title"), title},
        {QStringLiteral("text"), text},
        {QStringLiteral("actionTitle"), actionTitle.value_or(QString())},
        {QStringLiteral("details"), details.value_or(QString())},
    };
}

QString toneName(Tone tone)
{
    // There is no default case, so a compiler that warns about unhandled enumerators points here
    // when a tone is added. The empty string after the switch is reached only by a value outside
    // the enum.
    switch (tone) {
    case Tone::notice:
        return QStringLiteral("notice");
    case Tone::warning:
        return QStringLiteral("warning");
    case Tone::error:
        return QStringLiteral("error");
    case Tone::busy:
        return QStringLiteral("busy");
    }
    return {};
}

QStringList defaultVolumeRoots()
{
    QString user = qEnvironmentVariable("USER");
    // USER can be unset. The last part of the home path then stands in: /home/dj gives "dj", and
    // so the roots /media/dj and /run/media/dj.
    if (user.isEmpty())
        user = QFileInfo(QDir::homePath()).fileName();
    return {QStringLiteral("/Volumes"), QStringLiteral("/media/") + user, QStringLiteral("/run/media/") + user};
}

Card card(const WelcomeModel::Blocker &blocker, const QStringList &volumeRoots, const QString &home)
{
    using K = WelcomeModel::Blocker::Kind;
    const QString &p = blocker.path;
    switch (blocker.kind) {
    case K::setupNeeded:
        return {Tone::warning,
                QStringLiteral("wrench.and.screwdriver"),
                QStringLiteral("One-Time Setup Needed"),
                QStringLiteral("Tavrin needs to build its bridge to rekordbox first. This can take a few minutes."),
                AppCopy::setUpBridge(),
                QStringLiteral("quarnel not found: ") + p};
    // The log this text points to is switched on in WelcomeScreenState::make, which sets
    // blockerShowsLog for this kind.
    case K::setupFailed:
        return {Tone::error,
                QStringLiteral("exclamationmark.triangle.fill"),
                QStringLiteral("Setup Didn\u2019t Finish"),
                QStringLiteral("Check the setup log below, then try again."),
                QStringLiteral("Try Again"),
                QStringLiteral("quarnel not found: ") + p};
    // No action title, and make sets no action for this kind either, so the card has no button.
    case K::installIncomplete:
        return {Tone::error,
                QStringLiteral("shippingbox"),
                QStringLiteral("Part of Tavrin Is Missing"),
                QStringLiteral("Reinstall Tavrin to fix this. Your Change List stays saved."),
                std::nullopt,
                QStringLiteral("Missing file: ") + p};
    case K::bridgeFolderMissing:
        return {Tone::warning,
                QStringLiteral("folder.badge.questionmark"),
                QStringLiteral("Bridge Folder Not Found"),
                QStringLiteral("Choose the folder that contains quarnel."),
                QStringLiteral("Choose Bridge Folder\u2026"),
                QStringLiteral("Looked for: ") + p};
    case K::libraryNotFound:
        // The drive card needs a path under one of the roots whose drive folder is absent. A
        // library missing from a mounted drive, or from a place outside the roots, gets the
        // general card below.
        if (const auto volume = disconnectedVolumeName(p, volumeRoots, home)) {
            return {Tone::warning,
                    QStringLiteral("externaldrive.badge.xmark"),
                    QStringLiteral("Connect Your Library Drive"),
                    QStringLiteral("Your rekordbox library is on the drive \u201C") + *volume
                        + QStringLiteral("\u201D. Connect it and Tavrin picks it up by itself."),
                    MainWindowCopy::chooseDatabase(),
                    QStringLiteral("Looked in: ") + p};
        }
        return {Tone::warning,
                QStringLiteral("questionmark.folder"),
                QStringLiteral("No rekordbox Library Found"),
                QStringLiteral("Open rekordbox once so it sets up your library. If your library lives somewhere else, "
                               "choose its master.db."),
                MainWindowCopy::chooseDatabase(),
                QStringLiteral("Looked in: ") + p};
    case K::settingUp:
        return {Tone::busy,
                QStringLiteral("gearshape.2"),
                QStringLiteral("Setting Up the Bridge\u2026"),
                QStringLiteral("This can take a few minutes. You can leave this window open."),
                std::nullopt,
                std::nullopt};
    }
    return {};
}

Card card(const WelcomeModel::Failure &failure)
{
    using K = WelcomeModel::Failure::Kind;
    const QString symbol = QStringLiteral("exclamationmark.octagon.fill");
    switch (failure.kind) {
    // loadFailureText chooses the sentence from the error, while the raw error stays readable in
    // the details.
    case K::loadFailed:
        return {Tone::error,
                symbol,
                QStringLiteral("Couldn\u2019t Load Your Library"),
                loadFailureText(failure.details),
                QStringLiteral("Send Feedback\u2026"),
                failure.details};
    // No button on this card: the remedy is a reload, which the screen's own Load button starts.
    case K::workingCopyDamaged:
        return {
            Tone::error,
            symbol,
            QStringLiteral("Your Working Copy Needs a Reload"),
            QStringLiteral("It\u2019s damaged or from another Tavrin version. Loading your library again replaces it."),
            std::nullopt,
            failure.details};
    case K::workingCopyUnreadable:
        return {Tone::error,
                symbol,
                QStringLiteral("Couldn\u2019t Open the Working Copy"),
                QStringLiteral("Load your library again to replace it."),
                std::nullopt,
                failure.details};
    }
    return {};
}

Card rekordboxOpenCard()
{
    return {Tone::notice,
            QStringLiteral("music.note.house"),
            QStringLiteral("rekordbox Is Open"),
            QStringLiteral("Loading and tagging work now. Quit rekordbox before you apply your changes."),
            std::nullopt,
            std::nullopt};
}

QString loadFailureText(const QString &details)
{
    // Matching is by substring on a lowercased copy, so "Permission denied" and "DB_KEY_INVALID"
    // are both found. The search strings must stay in lower case, or they can never match.
    const QString lower = details.toLower();
    // Tested first, so an error that mentions both a refused permission and the key gets the
    // permission advice.
    if (lower.contains(QStringLiteral("operation not permitted"))
        || lower.contains(QStringLiteral("permission denied"))) {
        return PlatformTerms::localized(
            QStringLiteral("macOS didn't let Tavrin read your library. Open System Settings, Privacy & Security, "
                           "Files & Folders, allow Tavrin, then try again. Nothing changed in rekordbox."));
    }
    if (lower.contains(QStringLiteral("db_key_invalid"))) {
        return QStringLiteral("Tavrin can't open this rekordbox database. Your rekordbox version may be newer than "
                              "Tavrin supports. Check for a Tavrin update. Nothing changed in rekordbox.");
    }
    return QStringLiteral("Nothing changed in rekordbox. Try again. If it keeps failing, send us the details.");
}

std::optional<QString> disconnectedVolumeName(const QString &path, const QStringList &volumeRoots, const QString &home)
{
    QString expanded = path;
    // blockerFor passes paths in display form, so "~" must be expanded before comparing with a
    // root. mid(1) drops the "~" and keeps the slash: ~/Music with the home /Users/dj becomes
    // /Users/dj/Music.
    if (path == QStringLiteral("~"))
        expanded = home;
    else if (path.startsWith(QStringLiteral("~/")))
        expanded = home + path.mid(1);
    // Whole components are compared instead of text, so /VolumesOld doesn't match the root
    // /Volumes. Skipping empty parts makes doubled and trailing slashes irrelevant.
    const QStringList components = expanded.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &root : volumeRoots) {
        const QStringList rootParts = root.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        // A root without parts would match whatever path came in, and a path no longer than the
        // root has no component left to name a drive.
        if (rootParts.isEmpty() || components.size() <= rootParts.size())
            continue;
        if (components.mid(0, rootParts.size()) != rootParts)
            continue;
        // The component right after the root is the drive: /Volumes/USB1/master.db under /Volumes
        // gives "USB1", at index 1. Under /media/dj the index is 2.
        const QString name = components.at(rootParts.size());
        // If the drive's folder exists, the drive counts as connected and the file is missing for
        // another reason. The first matching root decides; later ones aren't tried.
        if (QFileInfo::exists(QLatin1Char('/') + rootParts.join(QLatin1Char('/')) + QLatin1Char('/') + name))
            return std::nullopt;
        return name;
    }
    return std::nullopt;
}

} // namespace WelcomeCopy
