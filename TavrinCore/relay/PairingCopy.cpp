#include "PairingCopy.h"

#include "HelpLinks.h"

namespace PairingCopy {

namespace {

// The product's web site: the host of the help pages.
QUrl sitePage(const QString &path)
{
    QUrl url = HelpLinks::base();
    url.setPath(path);
    url.setQuery(QString());
    url.setFragment(QString());
    return url;
}

} // namespace

QString connectTitle() { return QStringLiteral("Connect to Your Computer"); }
QString privacyPolicy() { return QStringLiteral("Privacy Policy"); }
QString helpAndSupport() { return QStringLiteral("Help & Support"); }
QUrl privacyURL() { return sitePage(QStringLiteral("/privacy")); }
QUrl supportURL() { return sitePage(QStringLiteral("/support")); }
QString exploreDemo() { return QStringLiteral("No computer nearby? Explore the Demo"); }
QString exitDemo() { return QStringLiteral("Exit Demo"); }
QString demoNotice()
{
    return QStringLiteral("You're exploring sample tracks. Changes stay on this device and disappear when you exit. "
                          "Pair your computer to tag your own rekordbox library.");
}
QStringList steps()
{
    return {QStringLiteral("Open Tavrin on your computer"), QStringLiteral("Join the same Wi\u2011Fi network"),
            QStringLiteral("Scan the code on your computer")};
}
QString searchingTitle() { return QStringLiteral("Looking for your computer\u2026"); }
QString searchingHint() { return QStringLiteral("Keep Tavrin open on your computer."); }
QString stillLookingTitle() { return QStringLiteral("Still looking\u2026"); }
QString nearbyHeader() { return QStringLiteral("Nearby"); }
QString tapToPair() { return QStringLiteral("Tap to pair"); }
QString notShowingUp() { return QStringLiteral("Not showing up?"); }
QString checkOnMacHint() { return QStringLiteral("See what to check on your computer."); }
QString openSettings() { return QStringLiteral("Open Settings"); }
QString scanQRCode() { return QStringLiteral("Scan QR Code"); }
QString connectManually() { return QStringLiteral("Connect Manually\u2026"); }
QString howDoesItWork() { return QStringLiteral("How does it work?"); }
QString howItWorksTitle() { return QStringLiteral("How It Works"); }

QString pairPrompt(const QString &device)
{
    return QStringLiteral("Pair your ") + device + QStringLiteral(" with Tavrin on your computer.");
}

QList<HelpItem> helpItems(const QString &device)
{
    return {
        {QStringLiteral("macwindow"),
         QStringLiteral("On your computer, open Tavrin and choose Settings \u2192 iPhone & iPad. Turn on Enable Companion "
                        "Server."),
         false},
        {QStringLiteral("wifi"), QStringLiteral("Put your ") + device + QStringLiteral(" on the same Wi-Fi as your computer."),
         false},
        {QStringLiteral("network"),
         QStringLiteral("Allow Local Network for Tavrin in the ") + device + QStringLiteral(" Settings."), true},
        {QStringLiteral("qrcode"),
         QStringLiteral("Or scan the code: Settings \u2192 iPhone & iPad \u2192 Pair with QR Code on your computer."), false},
    };
}

std::optional<Problem> problem(PairingDiscoveryState state)
{
    switch (state) {
    case PairingDiscoveryState::found:
    case PairingDiscoveryState::searching:
    case PairingDiscoveryState::notFound: return std::nullopt;
    case PairingDiscoveryState::cellular:
        return Problem{QStringLiteral("antenna.radiowaves.left.and.right"), QStringLiteral("You\u2019re on mobile data"),
                       QStringLiteral("Connect to the same Wi-Fi as your computer."), true};
    case PairingDiscoveryState::offline:
        return Problem{QStringLiteral("wifi.slash"), QStringLiteral("You\u2019re offline"),
                       QStringLiteral("Turn on Wi-Fi and join the same network as your computer."), true};
    case PairingDiscoveryState::localNetworkDenied:
        return Problem{QStringLiteral("network.slash"), QStringLiteral("Local Network is off"),
                       QStringLiteral("Tavrin needs Local Network access to find your computer. Turn it on in Settings."),
                       true};
    }
    return std::nullopt;
}

QList<Topic> topics(const QString &device)
{
    return {
        {QStringLiteral("macbook.and.iphone"), QStringLiteral("Your computer does the work"),
         QStringLiteral("Tavrin on your computer reads your rekordbox library. Your ") + device
             + QStringLiteral(" streams the tracks from it and sends tags, ratings and colors back.")},
        {QStringLiteral("checkmark.shield"), QStringLiteral("rekordbox stays safe"),
         QStringLiteral("Your changes wait on your computer until you apply them. Tavrin makes a backup first.")},
        {QStringLiteral("house"), QStringLiteral("Pair once at home"),
         QStringLiteral("Pairing works on the same Wi-Fi only. After that, your ") + device
             + QStringLiteral(" finds your computer on its own.")},
        {QStringLiteral("globe"), QStringLiteral("Away from home"),
         QStringLiteral("Turn on Remote Access on your computer (Settings \u2192 iPhone & iPad) and your ") + device
             + QStringLiteral(" connects over the internet, too.")},
    };
}

} // namespace PairingCopy
