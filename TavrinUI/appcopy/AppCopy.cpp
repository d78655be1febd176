/*
 * Expands the text tables from the header a second time, now with the defining macro, and
 * implements the few pairing texts that are built from live values. Each table is expanded inside
 * the same namespace in which the header declares it, which ties every definition to its
 * declaration. The pairing functions depend only on their arguments, so a view has to call them
 * again when a value changes.
 */
#include "AppCopy.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace AppCopy {
// The rows come from the header's table, so adding, renaming or rewording a text is done there and
// this line picks it up.
TAVRIN_APP_TEXTS(TAVRIN_COPY_DEFINE)
} // namespace AppCopy

namespace MainWindowCopy {
TAVRIN_MAIN_WINDOW_TEXTS(TAVRIN_COPY_DEFINE)

QString spacedPIN(const QString &pin)
{
    // Joining a list puts spaces between characters only, with none at either end; an empty PIN
    // stays empty. The split is per UTF-16 unit, which suits digits.
    QStringList chars;
    chars.reserve(pin.size());
    for (QChar c : pin)
        chars << QString(c);
    return chars.join(QLatin1Char(' '));
}

QString countdownText(double secondsLeft)
{
    // The finite check comes before the cast because converting NaN or infinity to an integer is
    // undefined in C++. Rounding up keeps "1 s left" on screen until the time is really over: 0.2
    // gives 1, 0 gives 0. A negative remainder is raised to 0.
    const qint64 n = std::isfinite(secondsLeft) ? std::max<qint64>(0, qint64(std::ceil(secondsLeft))) : 0;
    return QString::number(n) + QStringLiteral(" s left");
}

QString countdownText(const QDateTime &expiresAt, const QDateTime &now)
{
    // Milliseconds are divided as a double so that the fraction survives for the rounding up: 1500
    // ms become 1.5 and read "2 s left", where whole seconds would give 1. Past the expiry the
    // difference is negative and the text stays at "0 s left".
    return countdownText(double(now.msecsTo(expiresAt)) / 1000.0);
}

QString pairingRequestTitle(const QString &deviceName)
{
    // The name is joined in rather than filled in with arg(), so a name that contains "%1" appears
    // as typed. An empty name leaves an empty pair of quotes.
    return QStringLiteral("\u201C") + deviceName + QStringLiteral("\u201D wants to pair");
}

QString pairingSuccessText(const QString &deviceName)
{
    // Same quoting as the request title, so both messages show the name alike.
    return QStringLiteral("\u201C") + deviceName + QStringLiteral("\u201D is now connected.");
}
} // namespace MainWindowCopy

namespace DeckCopy {
TAVRIN_DECK_TEXTS(TAVRIN_COPY_DEFINE)
} // namespace DeckCopy

namespace FilterBarCopy {
TAVRIN_FILTER_BAR_TEXTS(TAVRIN_COPY_DEFINE)
} // namespace FilterBarCopy

namespace ChangeListCopy {
TAVRIN_CHANGE_LIST_TEXTS(TAVRIN_COPY_DEFINE)
} // namespace ChangeListCopy

namespace SettingsCopy {
TAVRIN_SETTINGS_TEXTS(TAVRIN_COPY_DEFINE)
} // namespace SettingsCopy
