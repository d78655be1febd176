#pragma once

#include <functional>

class AppSettings;
class CompanionServer;
class QObject;
struct CompanionLibrary;

// How the application makes its one companion server on first use. Empty:
// the application's own (its port, clocks and sources); tests and benchmarks
// set it before the server is first asked for.
// It gets the library the routes work on, the settings and the server's parent.
using CompanionServerFactory = std::function<CompanionServer *(const CompanionLibrary &, AppSettings *, QObject *)>;
[[nodiscard]] CompanionServerFactory &companionServerFactory();
