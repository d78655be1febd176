#include "Termination.h"

#include <csignal>
#include <cstring>

#include <unistd.h>

namespace quarnel {

namespace {

char g_tempPath[4096];
volatile sig_atomic_t g_hasTemp = 0;

extern "C" void onTerminate(int signal)
{
    if (g_hasTemp)
        ::unlink(g_tempPath);
    ::_exit(128 + signal);
}

} // namespace

void Termination::install()
{
    struct sigaction action {};
    action.sa_handler = onTerminate;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
    // A closed reader of our output must not kill us half-way.
    std::signal(SIGPIPE, SIG_IGN);
}

void Termination::setTemporaryFile(const char *path)
{
    sigset_t block, old;
    sigemptyset(&block);
    sigaddset(&block, SIGTERM);
    sigaddset(&block, SIGINT);
    sigaddset(&block, SIGHUP);
    sigprocmask(SIG_BLOCK, &block, &old);
    if (path && std::strlen(path) < sizeof g_tempPath) {
        std::strcpy(g_tempPath, path);
        g_hasTemp = 1;
    } else {
        g_hasTemp = 0;
    }
    sigprocmask(SIG_SETMASK, &old, nullptr);
}

} // namespace quarnel
