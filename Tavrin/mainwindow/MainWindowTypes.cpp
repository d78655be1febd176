#include "MainWindowTypes.h"

#include "AppState.h"
#include "AppUpdater.h"
#include "BridgeSetupRunner.h"
#include "FeedbackSheetModel.h"
#include "LibraryStatusModel.h"
#include "OnboardingWizardHost.h"
#include "RemoteStatusModel.h"
#include "RootViewModel.h"
#include "QRPairingModel.h"
#include "SettingsViewModel.h"
#include "SessionProgressModel.h"
#include "TagManagerSheetModel.h"
#include "TelemetryViewsModel.h"
#include "WelcomeScreenState.h"
#include "WelcomeViewModel.h"

#include <QQmlEngine>

QVariantMap MainWindowTexts::welcomeMetrics(double width, double height) const
{
    // Text sizes here follow the desktop's font, not a text-size setting.
    return WelcomeScreenState::metrics(WelcomeScreenState::density(width, height), false);
}

void registerMainWindowTypes()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    const char *uri = "Tavrin.MainWindow";
    qmlRegisterUncreatableType<AppState>(uri, 1, 0, "AppState", QStringLiteral("The application owns the one model."));
    qmlRegisterUncreatableType<AppUpdater>(uri, 1, 0, "AppUpdater", QStringLiteral("The model owns the one updater."));
    qmlRegisterType<BridgeSetupRunner>(uri, 1, 0, "BridgeSetupRunner");
    qmlRegisterType<FeedbackSheetModel>(uri, 1, 0, "FeedbackSheetModel");
    qmlRegisterType<LibraryStatusModel>(uri, 1, 0, "LibraryStatusModel");
    qmlRegisterType<OnboardingWizardHost>(uri, 1, 0, "OnboardingWizardHost");
    qmlRegisterUncreatableType<SessionProgressModel>(uri, 1, 0, "SessionProgressModel",
                                                     QStringLiteral("The model owns the one session item."));
    qmlRegisterType<RemoteStatusModel>(uri, 1, 0, "RemoteStatusModel");
    qmlRegisterType<RootViewModel>(uri, 1, 0, "RootViewModel");
    qmlRegisterType<TagManagerSheetModel>(uri, 1, 0, "TagManagerSheetModel");
    qmlRegisterType<TelemetryViewsModel>(uri, 1, 0, "TelemetryViewsModel");
    qmlRegisterType<SettingsViewModel>(uri, 1, 0, "SettingsViewModel");
    qmlRegisterType<QRPairingModel>(uri, 1, 0, "QRPairingModel");
    qmlRegisterType<WelcomeViewModel>(uri, 1, 0, "WelcomeViewModel");
    qmlRegisterSingletonType<MainWindowTexts>(uri, 1, 0, "MainWindowTexts",
                                              [](QQmlEngine *, QJSEngine *) -> QObject * { return new MainWindowTexts; });
}
