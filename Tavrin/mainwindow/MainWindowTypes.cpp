#include "MainWindowTypes.h"

#include "WelcomeScreenState.h"

QVariantMap MainWindowTexts::welcomeMetrics(double width, double height) const
{
    // Text sizes here follow the desktop's font, not a text-size setting.
    return WelcomeScreenState::metrics(WelcomeScreenState::density(width, height), false);
}
