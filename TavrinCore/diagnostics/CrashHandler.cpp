/*
 * Catches five fatal signals and writes a small JSON report before the process ends. install has
 * to run first: it copies the folder, the names and the program's address range into plain globals
 * while ordinary code may still allocate. On a signal, handle collects the stack, writeReport
 * formats it from those globals and writeAll stores it; then the default action is restored and
 * the signal raised again. prune works apart from this and deletes old reports.
 */
#include "CrashHandler.h"

#include "PrivateFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <csignal>
#include <cstring>
#include <ctime>

#include <execinfo.h>
#include <fcntl.h>
#include <link.h>
#include <unistd.h>

// Everything the handler touches is set up at install time; the handler itself
// only formats into fixed buffers and calls write(2), open(2) and friends.
namespace {

constexpr int handledSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
// Deeper stacks are cut to this many frames.
constexpr std::size_t maxFrames = 64;

char g_folder[2048];
char g_program[64];
char g_version[64];
char g_build[64];
// The base turns addresses into offsets within the program; the start and end only decide whether
// an address belongs to it.
std::uintptr_t g_imageBase = 0;
std::uintptr_t g_imageStart = 0;
std::uintptr_t g_imageEnd = 0;
std::atomic<bool> g_handling{false};

// A fixed-size text that never allocates.
struct Text {
    // writeReport keeps two of these on the stack, 32 KiB together, which must fit in the
    // alternate stack that install sets up.
    char data[16384];
    std::size_t size = 0;

    void add(const char *s)
    {
        // One byte always stays free, so a terminating NUL can be stored at data[size]. Text that
        // does not fit is dropped silently.
        while (*s && size + 1 < sizeof data)
            data[size++] = *s++;
    }
    void addChar(char c)
    {
        if (size + 1 < sizeof data)
            data[size++] = c;
    }
    void addNumber(unsigned long long value, int minDigits = 1)
    {
        // Digits come out lowest first and are added in reverse: 7 with two digits is stored as
        // '7', '0' and written as "07". A 64-bit value needs at most 20 places.
        char digits[24];
        int n = 0;
        do {
            digits[n++] = char('0' + value % 10);
            value /= 10;
        } while (value != 0 && n < 24);
        while (n < minDigits && n < 24)
            digits[n++] = '0';
        while (n > 0)
            addChar(digits[--n]);
    }
    void addHex(std::uintptr_t value)
    {
        // Two hex digits per byte are the most a value can need, so the loop cannot overrun the
        // array.
        char digits[2 * sizeof value];
        int n = 0;
        do {
            digits[n++] = "0123456789abcdef"[value & 0xf];
            value >>= 4;
        } while (value != 0);
        while (n > 0)
            addChar(digits[--n]);
    }
};

const char *signalName(int sig)
{
    switch (sig) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGILL:
        return "SIGILL";
    case SIGFPE:
        return "SIGFPE";
    case SIGABRT:
        return "SIGABRT";
    default:
        return "SIGNAL";
    }
}

const char *codeName(int sig, int code)
{
    // These codes tell how a signal was sent and mean the same for every signal, so they are
    // tested first. The remaining codes share numbers between signals: on Linux 1 is SEGV_MAPERR
    // for SIGSEGV but FPE_INTDIV for SIGFPE, hence the second switch by signal.
    switch (code) {
    case SI_USER:
        return "SI_USER";
    case SI_TKILL:
        return "SI_TKILL";
    case SI_QUEUE:
        return "SI_QUEUE";
    default:
        break;
    }
    switch (sig) {
    case SIGSEGV:
        if (code == SEGV_MAPERR)
            return "SEGV_MAPERR";
        if (code == SEGV_ACCERR)
            return "SEGV_ACCERR";
        break;
    case SIGBUS:
        if (code == BUS_ADRALN)
            return "BUS_ADRALN";
        if (code == BUS_ADRERR)
            return "BUS_ADRERR";
        if (code == BUS_OBJERR)
            return "BUS_OBJERR";
        break;
    case SIGILL:
        if (code == ILL_ILLOPC)
            return "ILL_ILLOPC";
        if (code == ILL_ILLOPN)
            return "ILL_ILLOPN";
        if (code == ILL_ILLADR)
            return "ILL_ILLADR";
        if (code == ILL_ILLTRP)
            return "ILL_ILLTRP";
        if (code == ILL_PRVOPC)
            return "ILL_PRVOPC";
        if (code == ILL_PRVREG)
            return "ILL_PRVREG";
        if (code == ILL_COPROC)
            return "ILL_COPROC";
        if (code == ILL_BADSTK)
            return "ILL_BADSTK";
        break;
    case SIGFPE:
        if (code == FPE_INTDIV)
            return "FPE_INTDIV";
        if (code == FPE_INTOVF)
            return "FPE_INTOVF";
        if (code == FPE_FLTDIV)
            return "FPE_FLTDIV";
        if (code == FPE_FLTOVF)
            return "FPE_FLTOVF";
        if (code == FPE_FLTUND)
            return "FPE_FLTUND";
        if (code == FPE_FLTRES)
            return "FPE_FLTRES";
        if (code == FPE_FLTINV)
            return "FPE_FLTINV";
        if (code == FPE_FLTSUB)
            return "FPE_FLTSUB";
        break;
    default:
        break;
    }
    return "UNKNOWN";
}

struct Civil {
    long long year;
    unsigned month, day, hour, minute, second;
};

// Days since 1970 to a proleptic Gregorian date (H. Hinnant's algorithm).
Civil civil(std::time_t seconds)
{
    long long days = seconds / 86400;
    long long rest = seconds % 86400;
    // Division truncates towards zero, so times before 1970 need a step back: -1 second gives day
    // 0 and rest -1, corrected to day -1 and 86399, which is 23:59:59.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    // Counts from 1 March of year 0 instead, so a leap day falls at the end of its year. Day 0
    // becomes 719468, which gives era 4, year 369 of the era and day 306 of that year.
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned doe = unsigned(days - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months count from March as 0. Day 306 gives month 10, which turns into January, and day of
    // month 1.
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    // January and February belong to the March-based year before, so they add one: 369 + 1600 + 1
    // = 1970.
    return {(long long)yoe + era * 400 + (m <= 2),
            m,
            d,
            unsigned(rest / 3600),
            unsigned(rest % 3600 / 60),
            unsigned(rest % 60)};
}

void writeAll(int fd, const char *data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        // Another signal interrupted the call before it wrote anything, so the same bytes are
        // tried again.
        if (n < 0 && errno == EINTR)
            continue;
        // Any other failure gives up and leaves the file as far as it got; a handler has nowhere
        // to report it.
        if (n <= 0)
            return;
        // write may take only part of the data, so the loop goes on from the first byte not yet
        // taken.
        data += n;
        size -= std::size_t(n);
    }
}

void writeReport(int sig, const siginfo_t *info, void *const *frames, int frameCount)
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // gmtime and localtime are not async-signal-safe, so the UTC date is worked out by hand.
    const Civil c = civil(now.tv_sec);

    // The name has the form program-YYYY-MM-DD-HHMMSS-pid.ips; the process id keeps apart two
    // processes that crash in the same second.
    Text path;
    path.add(g_folder);
    path.addChar('/');
    path.add(g_program);
    path.addChar('-');
    path.addNumber(c.year, 4);
    path.addChar('-');
    path.addNumber(c.month, 2);
    path.addChar('-');
    path.addNumber(c.day, 2);
    path.addChar('-');
    path.addNumber(c.hour, 2);
    path.addNumber(c.minute, 2);
    path.addNumber(c.second, 2);
    path.addChar('-');
    path.addNumber(unsigned(::getpid()));
    path.add(".ips");
    // Text does not terminate itself, and open needs a C string.
    path.data[path.size] = '\0';
    // O_EXCL makes an existing file of that name an error rather than overwriting it, and the mode
    // lets only the owner read the report.
    const int fd = ::open(path.data, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return;

    // The report is two JSON objects, one per line: a header with version and time, then the
    // exception, frames and images. Strings are added without escaping, which relies on the
    // character filter in install.
    Text out;
    out.add("{\"app_name\":\"");
    out.add(g_program);
    out.add("\",\"app_version\":\"");
    out.add(g_version);
    out.add("\",\"build_version\":\"");
    out.add(g_build);
    out.add("\",\"bug_type\":\"109\",\"timestamp\":\"");
    out.addNumber(c.year, 4);
    out.addChar('-');
    out.addNumber(c.month, 2);
    out.addChar('-');
    out.addNumber(c.day, 2);
    out.addChar(' ');
    out.addNumber(c.hour, 2);
    out.addChar(':');
    out.addNumber(c.minute, 2);
    out.addChar(':');
    out.addNumber(c.second, 2);
    out.addChar('.');
    // Nanoseconds are cut to hundredths of a second: 123456789 becomes 12.
    out.addNumber(unsigned(now.tv_nsec / 10000000), 2);
    out.add(" +0000\"}\n{\"procName\":\"");
    out.add(g_program);
    out.add("\",\"exception\":{\"type\":\"");
    out.add(codeName(sig, info ? info->si_code : 0));
    out.add("\",\"signal\":\"");
    out.add(signalName(sig));
    out.add("\"},\"faultingThread\":0,\"threads\":[{\"triggered\":true,\"frames\":[");
    for (int i = 0; i < frameCount; ++i) {
        const auto address = reinterpret_cast<std::uintptr_t>(frames[i]);
        // Frames in the program are written relative to its load address, so they stay comparable
        // between runs that load it elsewhere. With base 0x5000, address 0x5a10 becomes "+0xa10".
        // Other frames keep their absolute address under "?".
        const bool own = address >= g_imageStart && address < g_imageEnd;
        if (i > 0)
            out.addChar(',');
        out.add(own ? "{\"imageIndex\":0,\"symbol\":\"" : "{\"imageIndex\":1,\"symbol\":\"");
        out.add(own ? g_program : "?");
        out.add("+0x");
        out.addHex(own ? address - g_imageBase : address);
        out.add("\"}");
    }
    out.add("]}],\"usedImages\":[{\"name\":\"");
    out.add(g_program);
    out.add("\"},{\"name\":\"system\"}]}\n");
    writeAll(fd, out.data, out.size);
    ::fsync(fd);
    ::close(fd);
}

void restoreDefault(int sig)
{
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(sig, &action, nullptr);
}

void handle(int sig, siginfo_t *info, void *)
{
    // Only the first signal writes a report. If the report code itself faults with another handled
    // signal, the flag is already set, so the handler goes straight to the default action instead
    // of starting over.
    if (!g_handling.exchange(true)) {
        void *frames[maxFrames];
        const int count = ::backtrace(frames, int(maxFrames));
        // The first two are this handler and the signal return trampoline.
        const int skipped = count > 2 ? 2 : count;
        // With two frames or fewer everything is skipped, and the report has an empty frame list.
        writeReport(sig, info, frames + skipped, count - skipped);
    }
    // Must come before raise, or the pending signal would enter this handler again.
    restoreDefault(sig);
    // Pending until the handler returns, then the default action runs: the
    // process ends by the same signal it got.
    ::raise(sig);
}

int findMainImage(dl_phdr_info *info, std::size_t, void *)
{
    // The first object is the program itself.
    std::uintptr_t lo = UINTPTR_MAX, hi = 0;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr) &ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_LOAD)
            continue;
        // Widens one range over all loaded segments. With a load address of 0x10000, segments at
        // 0x0-0x1000 and 0x2000-0x3000 give 0x10000-0x13000, gap included.
        lo = std::min<std::uintptr_t>(lo, info->dlpi_addr + ph.p_vaddr);
        hi = std::max<std::uintptr_t>(hi, info->dlpi_addr + ph.p_vaddr + ph.p_memsz);
    }
    g_imageBase = info->dlpi_addr;
    // Without a loadable segment both ends are 0, an empty range that no address falls into.
    g_imageStart = lo == UINTPTR_MAX ? 0 : lo;
    g_imageEnd = hi;
    // A value other than zero stops dl_iterate_phdr, so the shared libraries are not visited.
    return 1;
}

void copyText(char *target, std::size_t size, const QByteArray &text)
{
    // Longer text is cut to leave room for the NUL; size must be at least 1.
    const std::size_t n = std::min<std::size_t>(size - 1, std::size_t(text.size()));
    std::memcpy(target, text.constData(), n);
    target[n] = '\0';
}

} // namespace

namespace CrashHandler {

QString defaultFolder()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir(base).filePath(QStringLiteral("Tavrin/") + folderName);
}

bool install(const QString &folder, const QString &programName, const QString &version, const QString &build)
{
    const QByteArray encodedFolder = QFile::encodeName(folder);
    // Names go into JSON as they are: keep them to plain characters.
    const auto plain = [](const QString &text) {
        QByteArray kept;
        for (const char c : text.toLatin1()) {
            // Quotes, backslashes and spaces are among the characters dropped, so a name like My
            // "App" becomes MyApp.
            if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.'
                || c == '+' || c == '-')
                kept += c;
        }
        return kept;
    };
    const QByteArray program = plain(programName);
    // The folder must fit whole with its NUL, since a shortened path would name another place; a
    // long program name is merely cut. The folder is created last, after the cheaper checks have
    // passed, and on failure neither globals nor handlers have changed.
    if (program.isEmpty() || encodedFolder.size() + 1 > qsizetype(sizeof g_folder) || !PrivateFiles::makeFolder(folder))
        return false;
    // The globals must be complete before the first handler is set, because a signal can arrive
    // right after that.
    copyText(g_folder, sizeof g_folder, encodedFolder);
    copyText(g_program, sizeof g_program, program);
    copyText(g_version, sizeof g_version, version.isEmpty() ? QByteArray("0") : plain(version));
    copyText(g_build, sizeof g_build, build.isEmpty() ? QByteArray("0") : plain(build));
    ::dl_iterate_phdr(findMainImage, nullptr);

    // backtrace() loads its unwinder on first use; do that now, not in the handler.
    void *warm[2];
    (void)::backtrace(warm, 2);

    // A stack of its own, so a stack overflow still gets its report.
    static char alternateStack[128 * 1024];
    // An alternate stack belongs to one thread, so this one serves the thread that calls install.
    // It is static because it must outlive this function.
    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof alternateStack;
    ::sigaltstack(&stack, nullptr);

    for (const int sig : handledSignals) {
        struct sigaction action {};
        action.sa_sigaction = handle;
        // SA_SIGINFO delivers the code that codeName reads, and SA_ONSTACK moves the handler to
        // the alternate stack.
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        ::sigaction(sig, &action, nullptr);
    }
    return true;
}

int prune(const QString &folder, const QDateTime &now, int days)
{
    const QDateTime cutOff = now.addSecs(-qint64(days) * 86400);
    int removed = 0;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::NoSymLinks);
    for (const QFileInfo &entry : entries) {
        const QString name = entry.fileName().toLower();
        // Case is ignored, and files with other endings or prefixes are left alone. A program
        // whose name starts with neither prefix would never have its reports pruned.
        if (!name.endsWith(QLatin1String(".ips"))
            || !(name.startsWith(QLatin1String("tavrin")) || name.startsWith(QLatin1String("quarnel"))))
            continue;
        // A file exactly as old as the cut-off stays, and one that cannot be removed is not
        // counted.
        if (entry.lastModified() < cutOff && QFile::remove(entry.filePath()))
            ++removed;
    }
    return removed;
}

} // namespace CrashHandler
