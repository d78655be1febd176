/*
 * Picks the badge and the explanation a companion device shows for each Remote Access state. An
 * empty state means it is not known, and both functions then fall back to wording about the home
 * network. "Wi-Fi" is written with the non-breaking hyphen U+2011 so it does not wrap, and a
 * search for the plain hyphen misses it.
 */
#include "RemoteAccessCopy.h"

namespace RemoteAccessCopy {

TAVRIN_REMOTE_ACCESS_TEXTS(TAVRIN_COPY_DEFINE)

QString badge(std::optional<RemoteAccessState> state)
{
    // An empty optional equals no state, so unknown gets the home badge, as off does. starting
    // already gets the away badge.
    if (state == RemoteAccessState::on || state == RemoteAccessState::starting)
        return QStringLiteral("Works Away From Home");
    return QStringLiteral("Home Wi\u2011Fi Only");
}

QString detail(std::optional<RemoteAccessState> state, const QString &device)
{
    // Must come before the switch, which dereferences the optional.
    if (!state)
        return QStringLiteral("Your ") + device
               + QStringLiteral(" connects on your home Wi\u2011Fi. To keep working away from home, turn on Remote "
                                "Access on your computer.");
    switch (*state) {
    case RemoteAccessState::on:
        return QStringLiteral("Remote Access is on. When your ") + device
               + QStringLiteral(" leaves your Wi\u2011Fi, Tavrin keeps working over the internet through Tavrin "
                                "Server. The connection is encrypted, and only devices you paired at home get in.");
    case RemoteAccessState::starting:
        return QStringLiteral("Remote Access is being set up on your computer. Once it's ready, your ") + device
               + QStringLiteral(" keeps working over the internet when it leaves your Wi\u2011Fi. The connection is "
                                "encrypted, and only devices you paired at home get in.");
    case RemoteAccessState::off:
        return QStringLiteral("Remote Access is off on your computer, so your ") + device
               + QStringLiteral(" connects only on your home Wi\u2011Fi. Turn it on to keep working away from home, "
                                "over an encrypted connection through Tavrin Server.");
    }
    return {};
}

} // namespace RemoteAccessCopy
