/*
 * Decides from version numbers and the environment what may open by itself. The environment comes
 * in as a map, so a caller can pass its own in place of the process's.
 */
#include "FirstRunChecks.h"

#include <QProcessEnvironment>

Environment processEnvironment()
{
    Environment env;
    const QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
    for (const QString &key : system.keys())
        env.insert(key, system.value(key));
    return env;
}

bool isAutomatedRun(const Environment &environment)
{
    static const char *const keys[] = {"XCTestConfigurationFilePath", "XCTestBundlePath", "TAVRIN_RELAY_ACTION",
                                       "TAVRIN_TEST"};
    for (const char *key : keys) {
        if (environment.contains(QLatin1String(key)))
            return true;
    }
    return false;
}

bool shouldOfferOnboarding(int onboardingVersion, bool hasLibrary, const Environment &environment)
{
    // With a library loaded and no automated run, version 0 gives the offer; version 1 or higher
    // does not.
    return hasLibrary && onboardingVersion < 1 && !isAutomatedRun(environment);
}

bool shouldAutoShowDeckTutorial(int seenVersion, const Environment &environment)
{
    return !isAutomatedRun(environment) && seenVersion < 1;
}
