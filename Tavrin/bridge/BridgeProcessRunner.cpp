/*
 * Runs one child process to its end and collects what it writes through pipes. The run sets up
 * pipes, arguments and spawn attributes, starts the child, then loops around poll until the child
 * has ended and its streams are closed, or a grace period after its end is over. Time-out and
 * cancellation share one path: SIGTERM to the process group, later SIGKILL. The child is reaped
 * only after the loop, because its pid is also the group id the signals go to.
 */
#include "BridgeProcessRunner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <vector>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

// Closes a descriptor once, at the end of its scope or on demand.
class Fd
{
public:
    Fd() = default;
    explicit Fd(int fd) : m_fd(fd) {}
    // A copy would close the same number twice, and the second close could hit a descriptor opened
    // in between.
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    ~Fd() { reset(); }
    [[nodiscard]] int get() const { return m_fd; }
    [[nodiscard]] bool valid() const { return m_fd >= 0; }
    void reset(int fd = -1)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd = -1;
};

// One output stream of the child, read without blocking.
struct Stream {
    Fd fd;
    QByteArray data;
    bool open = true;

    // Takes what is there now; end of file closes the stream.
    void readAvailable(qsizetype cap)
    {
        std::array<char, 65536> buf;
        // Reads until the pipe is empty, which relies on the O_NONBLOCK set in run(); a blocking
        // read would hold up the time-out checks.
        for (;;) {
            const ssize_t n = ::read(fd.get(), buf.data(), buf.size());
            if (n > 0) {
                // Bytes over the cap are still read, since a full pipe would block the child. With
                // a cap of 100, 90 bytes held and 30 read, 10 are kept.
                const qsizetype room = cap - data.size();
                if (room > 0)
                    data.append(buf.data(), std::min<qsizetype>(room, n));
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return;
            // End of file, or an error that will not go away.
            open = false;
            // A closed stream leaves the poll set; at end of file poll would otherwise return at
            // once every time.
            fd.reset();
            return;
        }
    }
};

// The child's status without reaping it, so its pid (and the group's id) stays
// reserved until the run is over. Empty while it runs.
std::optional<int> exitStatus(pid_t pid)
{
    siginfo_t info{};
    for (;;) {
        if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0)
            break;
        if (errno != EINTR)
            return -1; // not our child any more: someone else reaped it
    }
    // With WNOHANG, waitid also returns 0 while the child runs; the zeroed si_pid is what tells
    // the two cases apart.
    if (info.si_pid == 0)
        return std::nullopt;
    return info.si_status; // exit code, or the signal that ended it
}

// Turns the wake time into poll's argument, -1 meaning no limit. Rounding up makes 0.4 ms into 1,
// where 0 would spin until the moment came. A wait of 90 s is cut to 60 s, and the loop then works
// out the rest anew.
int pollTimeout(std::optional<Clock::time_point> wake, Clock::time_point now)
{
    if (!wake)
        return -1;
    if (*wake <= now)
        return 0;
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(*wake - now).count();
    return static_cast<int>(std::min<long long>(ms, 60'000));
}

} // namespace

BridgeProcessRunner::BridgeProcessRunner(QString executable, QStringList arguments, QString workingDirectory,
                                         Limits limits)
    : m_executable(std::move(executable)), m_arguments(std::move(arguments)),
      m_workingDirectory(std::move(workingDirectory)), m_limits(limits)
{}

QString BridgeProcessRunner::workingDirectory(const QString &bridgeDir)
{
    const QFileInfo info(bridgeDir);
    if (!bridgeDir.isEmpty() && info.exists() && info.isDir())
        return info.absoluteFilePath();
    return QDir::tempPath();
}

BridgeProcessRunner::Result BridgeProcessRunner::run(const std::function<bool()> &isCancelled)
{
    const bool stoppable = m_limits.timeout.has_value();
    const auto cancelRequested = [&] { return stoppable && isCancelled && isCancelled(); };

    Result result;
    // Asked before anything is opened or started, so a run cancelled beforehand creates no child.
    if (cancelRequested()) {
        result.end = Result::End::timedOut;
        return result;
    }

    // A relative name would be looked up in the child's working folder.
    if (!QDir::isAbsolutePath(m_executable)) {
        result.end = Result::End::launchFailed;
        result.launchError = ENOENT;
        return result;
    }

    int outPipe[2];
    int errPipe[2];
    // The close-on-exec flag is set as the pipe is made, so a program started meanwhile by another
    // thread can't inherit a write end and delay end of file.
    if (::pipe2(outPipe, O_CLOEXEC) != 0) {
        result.end = Result::End::launchFailed;
        result.launchError = errno;
        return result;
    }
    Stream out;
    out.fd.reset(outPipe[0]);
    Fd outWrite(outPipe[1]);
    Stream err;
    Fd errWrite;
    if (m_limits.mergeOutput) {
        // Counts as closed from the start, so the loop doesn't wait for a stream that has no pipe.
        err.open = false;
    } else {
        if (::pipe2(errPipe, O_CLOEXEC) != 0) {
            result.end = Result::End::launchFailed;
            result.launchError = errno;
            return result;
        }
        err.fd.reset(errPipe[0]);
        errWrite.reset(errPipe[1]);
    }

    const QByteArray exe = QFile::encodeName(m_executable);
    const QByteArray cwd = QFile::encodeName(m_workingDirectory);
    std::vector<QByteArray> argBytes;
    argBytes.reserve(m_arguments.size() + 1);
    argBytes.push_back(exe);
    for (const QString &a : m_arguments)
        argBytes.push_back(a.toUtf8());
    // The pointers lead into the buffers of argBytes, which must be complete before this and stay
    // alive until posix_spawn returns.
    std::vector<char *> argv;
    for (QByteArray &a : argBytes)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    // The actions run in the child in the order added: the pipe ends must be copied to 1 and 2
    // before everything from 3 up is closed.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outWrite.get(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, m_limits.mergeOutput ? outWrite.get() : errWrite.get(), STDERR_FILENO);
    // Nothing else of the application's (sockets, lock files) reaches the bridge.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    if (!cwd.isEmpty())
        posix_spawn_file_actions_addchdir_np(&actions, cwd.constData());

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // Group 0 makes the child the leader of a new group whose id is its own pid; the kill(-pid)
    // calls below depend on it.
    posix_spawnattr_setpgroup(&attr, 0);
    // A signal mask survives exec, so without this a SIGTERM blocked in the calling thread would
    // stay blocked in the child.
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    // The application may ignore some of these; the child starts with the defaults.
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int s : {SIGPIPE, SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGCHLD})
        sigaddset(&defaults, s);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    // The group, mask and default signals set above take effect only through these flags.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = -1;
    const int rc = ::posix_spawn(&pid, exe.constData(), &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    // The child holds its own copies; ours go so the readers see end of file.
    outWrite.reset();
    errWrite.reset();
    if (rc != 0) {
        result.end = Result::End::launchFailed;
        result.launchError = rc;
        return result;
    }

    for (Stream *s : {&out, &err})
        if (s->open)
            ::fcntl(s->fd.get(), F_SETFL, ::fcntl(s->fd.get(), F_GETFL) | O_NONBLOCK);
    // The descriptor becomes readable when the child ends, which wakes poll. If it can't be
    // opened, the loop looks every 50 ms instead.
    Fd pidFd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));

    const auto start = Clock::now();
    std::optional<Clock::time_point> deadline;
    if (m_limits.timeout)
        deadline = start + *m_limits.timeout;
    constexpr auto tick = std::chrono::milliseconds(50);

    std::optional<int> status;
    bool cancelled = false;
    bool killed = false;
    Clock::time_point termAt;
    Clock::time_point exitAt;

    for (;;) {
        if (!status) {
            status = exitStatus(pid);
            if (status)
                exitAt = Clock::now();
        }
        // Both conditions are needed: a child can end with output still in the pipe, or close its
        // output and run on.
        if (status && !out.open && !err.open)
            break;

        const auto now = Clock::now();
        // Once the child is known to have ended, a passed deadline no longer turns the run into a
        // timed-out one.
        if (!status && !cancelled && ((deadline && now >= *deadline) || cancelRequested())) {
            cancelled = true;
            termAt = now;
            ::kill(-pid, SIGTERM);
        }
        if (!status && cancelled && !killed && now >= termAt + m_limits.killGrace) {
            killed = true;
            ::kill(-pid, SIGKILL);
        }
        // Also takes over after a cancellation: when the child obeys SIGTERM but a process it
        // started lives on, this grace counts instead of the kill grace.
        if (status && now >= exitAt + m_limits.drainGrace) {
            // Something the child started still holds the pipes: end it with the group.
            ::kill(-pid, SIGKILL);
            break;
        }

        // The earliest moment the loop must act even if no descriptor stirs.
        std::optional<Clock::time_point> wake;
        const auto soonest = [&wake](Clock::time_point t) { wake = wake ? std::min(*wake, t) : t; };
        if (status)
            soonest(exitAt + m_limits.drainGrace);
        else if (cancelled && !killed)
            soonest(termAt + m_limits.killGrace);
        else if (!cancelled && deadline)
            soonest(*deadline);
        // A cancellation can't wake poll, so the callback is asked again at least every 50 ms.
        if (!status && ((!cancelled && stoppable && isCancelled) || !pidFd.valid()))
            soonest(now + tick);

        std::array<pollfd, 3> fds{};
        nfds_t n = 0;
        for (Stream *s : {&out, &err})
            if (s->open)
                fds[n++] = {s->fd.get(), POLLIN, 0};
        if (!status && pidFd.valid())
            fds[n++] = {pidFd.get(), POLLIN, 0};
        if (n == 0 && !wake)
            soonest(now + tick);
        const int ready = ::poll(fds.data(), n, pollTimeout(wake, now));
        if (ready < 0 && errno != EINTR)
            soonest(now + tick); // unexpected; fall back to ticking
        if (out.open)
            out.readAvailable(m_limits.maxStreamBytes);
        if (err.open)
            err.readAvailable(m_limits.maxStreamBytes);
    }

    int reaped = 0;
    // Both ways out of the loop require a status, so the child has already ended here.
    while (::waitpid(pid, &reaped, 0) < 0 && errno == EINTR) {}

    // Output is dropped for a cancelled run, even when the child answered SIGTERM with exit code
    // 0.
    if (cancelled) {
        result.end = Result::End::timedOut;
        return result;
    }
    result.end = Result::End::exited;
    result.output = {status.value_or(-1), std::move(out.data), std::move(err.data)};
    return result;
}
