#include "Termination.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <mutex>

#include <unistd.h>

namespace quarnel {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Two buffers: a new path is written into the one the handler is not told
// about, then published. The handler may run on any thread (the snapshot reads
// on several), so blocking signals in the setting thread would not keep it out.
char g_paths[2][4096];
std::atomic<int> g_current{-1}; // index into g_paths, or -1: no file
static_assert(std::atomic<int>::is_always_lock_free, "read from a signal handler");
int g_next = 0;
std::mutex g_setting;

extern "C" void onTerminate(int signal)
{
    if (const int i = g_current.load(std::memory_order_acquire); i >= 0)
        ::unlink(g_paths[i]);
    ::_exit(128 + signal);
}

} // namespace

void Termination::install()
{
    struct sigaction action {};
    action.sa_handler = onTerminate;
    // A second signal meanwhile must not change the exit status of the first.
    sigemptyset(&action.sa_mask);
    for (const int s : kSignals)
        sigaddset(&action.sa_mask, s);
    for (const int s : kSignals)
        sigaction(s, &action, nullptr);
    // A closed reader of our output must not kill us half-way.
    std::signal(SIGPIPE, SIG_IGN);
}

void Termination::setTemporaryFile(const char *path)
{
    const std::lock_guard lock(g_setting);
    if (!path || std::strlen(path) >= sizeof g_paths[0]) {
        g_current.store(-1, std::memory_order_release);
        return;
    }
    // Never the buffer published last, even after a clear: a handler that
    // read its index just before may still be reading it.
    const int i = g_next;
    g_next = 1 - i;
    std::strcpy(g_paths[i], path);
    g_current.store(i, std::memory_order_release);
}

} // namespace quarnel
