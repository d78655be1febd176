/*
 * Supplies the wording and links of the pairing screens. Functions that take a device name splice
 * it into fixed sentences, problem() picks a message from the discovery state, and both page links
 * are derived from the help pages' base address. Nothing is stored between calls.
 */
#include "PairingCopy.h"

#include "HelpLinks.h"

namespace PairingCopy {

namespace {

// The product's web site: the host of the help pages.
QUrl sitePage(const QString &path)
{
    // Works on a copy of the base address. Path, query and fragment are all replaced, so nothing
    // page-specific from the help address carries over into the new link.
    QUrl url = HelpLinks::base();
    url.setPath(path);
    url.setQuery(QString());
    url.setFragment(QString());
    return url;
}

} // namespace

TAVRIN_PAIRING_TEXTS(TAVRIN_COPY_DEFINE)

QUrl privacyURL()
{
    return sitePage(QStringLiteral("/privacy"));
}
QUrl supportURL()
{
    return sitePage(QStringLiteral("/support"));
}
QStringList steps()
{
    return {QStringLiteral("Open Tavrin on your computer"), QStringLiteral("Join the same Wi\u2011Fi network"),
            QStringLiteral("Scan the code on your computer")};
}

// The device name goes in unchanged after "your", so pass a bare noun: "iPhone" gives "Pair your
// iPhone with Tavrin on your computer."
QString pairPrompt(const QString &device)
{
    return QStringLiteral("Pair your ") + device + QStringLiteral(" with Tavrin on your computer.");
}

QList<HelpItem> helpItems(const QString &device)
{
    // The device name appears in the second and third items. The last field is true for the Local
    // Network item alone.
    return {
        {QStringLiteral("macwindow"),
         QStringLiteral(
             "On your computer, open Tavrin and choose Settings \u2192 iPhone & iPad. Turn on Enable Companion "
             "Server."),
         false},
        {QStringLiteral("wifi"),
         QStringLiteral("Put your ") + device + QStringLiteral(" on the same Wi-Fi as your computer."), false},
        {QStringLiteral("network"),
         QStringLiteral("Allow Local Network for Tavrin in the ") + device + QStringLiteral(" Settings."), true},
        {QStringLiteral("qrcode"),
         QStringLiteral("Or scan the code: Settings \u2192 iPhone & iPad \u2192 Pair with QR Code on your computer."),
         false},
    };
}

std::optional<Problem> problem(PairingDiscoveryState state)
{
    // Not having found a computer yet is no problem in this sense: notFound returns nullopt just
    // like searching. The switch has no default, so compilers can warn when a new state is not
    // handled.
    switch (state) {
    case PairingDiscoveryState::found:
    case PairingDiscoveryState::searching:
    case PairingDiscoveryState::notFound:
        return std::nullopt;
    case PairingDiscoveryState::cellular:
        return Problem{QStringLiteral("antenna.radiowaves.left.and.right"),
                       QStringLiteral("You\u2019re on mobile data"),
                       QStringLiteral("Connect to the same Wi-Fi as your computer."), true};
    case PairingDiscoveryState::offline:
        return Problem{QStringLiteral("wifi.slash"), QStringLiteral("You\u2019re offline"),
                       QStringLiteral("Turn on Wi-Fi and join the same network as your computer."), true};
    case PairingDiscoveryState::localNetworkDenied:
        return Problem{
            QStringLiteral("network.slash"), QStringLiteral("Local Network is off"),
            QStringLiteral("Tavrin needs Local Network access to find your computer. Turn it on in Settings."), true};
    }
    return std::nullopt;
}

QList<Topic> topics(const QString &device)
{
    // Topics are shown with the device name in all but the second, so a wording change has to keep
    // the spaces around the spliced name.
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
