#pragma once

#include <QHash>
#include <QString>

using Environment = QHash<QString, QString>;

// The process environment as a map.
Environment processEnvironment();

// A run of a test framework or with TAVRIN_RELAY_ACTION: nothing opens by itself.
// Presence of a key counts, never its value. Our own tests mark themselves with TAVRIN_TEST.
bool isAutomatedRun(const Environment &environment);

// Offer the setup assistant now: a library is loaded, the assistant was never
// completed, and this is no automated run.
bool shouldOfferOnboarding(int onboardingVersion, bool hasLibrary,
                           const Environment &environment = processEnvironment());

// Start the deck tutorial now: no automated run and the tutorial never seen.
bool shouldAutoShowDeckTutorial(int seenVersion, const Environment &environment = processEnvironment());
