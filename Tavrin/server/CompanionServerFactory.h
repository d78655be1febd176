#pragma once

#include <functional>

class AppState;
class CompanionServer;

// How the application makes its one companion server on first use. Empty:
// the application's own (its port, clocks and sources); tests and benchmarks
// set it before the server is first asked for.
[[nodiscard]] std::function<CompanionServer *(AppState *)> &companionServerFactory();
