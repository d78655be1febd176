/*
 * Collects facts about the process and the machine from procfs, sysfs, sysconf and Qt. systemInfo
 * calls the smaller probes and fills one System, while processUptime and installLocation are
 * separate entry points. Probes that read files take the proc and sys folders from Roots, so they
 * can be pointed at another directory tree. A probe whose source cannot be read returns nullopt or
 * the text unknown, so the other facts are still gathered.
 */
#include "MacDiagnosticsInfo.h"

#include "AppVersion.h"
#include "DiagnosticsFormat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStorageInfo>
#include <QSysInfo>
#include <QTimeZone>
#include <cmath>

#include <unistd.h>

namespace {

// Reads at most 65536 bytes and silently drops the rest. Files in /proc report a size of 0, so the
// limit is fixed instead of taken from the file size. An empty file gives an empty array, and only
// a failed open gives nullopt.
std::optional<QByteArray> readSmallFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.read(65536);
}

// A one-line fact file: up to the first zero byte, white space trimmed.
std::optional<QString> readFact(const QString &path)
{
    const auto bytes = readSmallFile(path);
    if (!bytes)
        return std::nullopt;
    const qsizetype zero = bytes->indexOf('\0');
    const QString text = QString::fromUtf8(zero < 0 ? *bytes : bytes->left(zero)).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

} // namespace

// The first match wins. The added slash lets a bundle path of exactly /opt match "/opt/" without
// also matching a folder such as /optional. homeDirectory must come without a trailing slash, and
// an empty one is skipped, as the prefix would otherwise be /.local/ at the root.
QString MacDiagnosticsInfo::installLocation(const QString &bundlePath, const QString &homeDirectory)
{
    const auto startsWith = [&](const QString &prefix) { return bundlePath.startsWith(prefix); };
    const QString path = bundlePath.endsWith(QLatin1Char('/')) ? bundlePath : bundlePath + QLatin1Char('/');
    if (path.startsWith(QLatin1String("/opt/")) || path.startsWith(QLatin1String("/usr/")))
        return QStringLiteral("Applications");
    if (!homeDirectory.isEmpty() && path.startsWith(homeDirectory + QStringLiteral("/.local/")))
        return QStringLiteral("user Applications");
    if (startsWith(QStringLiteral("/media/")) || startsWith(QStringLiteral("/run/media/"))
        || startsWith(QStringLiteral("/mnt/")) || path.contains(QLatin1String("/.mount_")))
        return QStringLiteral("external volume or disk image");
    return QStringLiteral("other");
}

// Seconds since this process started, as the difference of two times counted from boot. With an
// uptime of 1000 s, a start at 90000 ticks and 100 ticks per second, the result is 1000 - 900 =
// 100. Rounding could push a very young process below zero, so the result is clamped to 0.
std::optional<double> MacDiagnosticsInfo::processUptime(const Roots &roots)
{
    const auto stat = readSmallFile(roots.proc + QStringLiteral("/self/stat"));
    const auto uptime = readFact(roots.proc + QStringLiteral("/uptime"));
    if (!stat || !uptime)
        return std::nullopt;
    // The command name may hold spaces and parentheses: count fields after the last ')'.
    const qsizetype close = stat->lastIndexOf(')');
    if (close < 0)
        return std::nullopt;
    // simplified() also removes the leading space and the final line break, which would otherwise
    // produce empty fields and shift index 19.
    const QList<QByteArray> fields = stat->mid(close + 1).simplified().split(' ');
    // Field 22 (starttime) is the 20th after the name, counting the state as the 1st.
    if (fields.size() < 20)
        return std::nullopt;
    bool okStart = false, okUp = false;
    const double startTicks = fields.at(19).toDouble(&okStart);
    const double systemUp = uptime->section(QLatin1Char(' '), 0, 0).toDouble(&okUp);
    const long ticks = ::sysconf(_SC_CLK_TCK);
    if (!okStart || !okUp || ticks <= 0)
        return std::nullopt;
    return std::max(0.0, systemUp - startTicks / double(ticks));
}

// The DMI name is tried first, then the two places of the device tree model. Since readFact turns
// empty text into nullopt, an empty file also leads on to the next source.
QString MacDiagnosticsInfo::hardwareModel(const Roots &roots)
{
    if (const auto name = readFact(roots.sys + QStringLiteral("/class/dmi/id/product_name")))
        return *name;
    return readFact(roots.proc + QStringLiteral("/device-tree/model"))
        .or_else([&] { return readFact(roots.sys + QStringLiteral("/firmware/devicetree/base/model")); })
        .value_or(QStringLiteral("unknown"));
}

// Returns at the first "model name" line, as cpuinfo repeats it for each logical processor.
// Systems whose cpuinfo lacks that key get unknown. Only the first colon separates, so later ones
// stay in the value.
QString MacDiagnosticsInfo::processorName(const Roots &roots)
{
    const auto info = readSmallFile(roots.proc + QStringLiteral("/cpuinfo"));
    if (!info)
        return QStringLiteral("unknown");
    for (const QByteArray &line : info->split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon < 0 || line.left(colon).trimmed() != "model name")
            continue;
        const QString value = QString::fromUtf8(line.mid(colon + 1)).trimmed();
        return value.isEmpty() ? QStringLiteral("unknown") : value;
    }
    return QStringLiteral("unknown");
}

std::optional<QString> MacDiagnosticsInfo::kernelRelease(const Roots &roots)
{
    return readFact(roots.proc + QStringLiteral("/sys/kernel/osrelease"));
}

// Divides by 2^30 and rounds, which hides the part the kernel keeps for itself: 16700000000 bytes
// are about 15.55 and give 16. Volume sizes use 1e9 instead.
qint64 MacDiagnosticsInfo::memoryGB(qint64 bytes)
{
    return static_cast<qint64>(std::round(double(bytes) / 1073741824.0));
}

// nullopt means that it cannot be told, which the report prints as unknown. For /dev/sda1 the link
// resolves to a folder inside that of sda; sda1 has no removable file, so the second candidate,
// the parent, answers. The link must be resolved first, or the parent would be class/block.
std::optional<bool> MacDiagnosticsInfo::isInternalDevice(const QString &device, const Roots &roots)
{
    const QString name = QFileInfo(device).fileName();
    if (!device.startsWith(QLatin1String("/dev/")) || name.isEmpty())
        return std::nullopt;
    // A partition's folder sits inside its disk's; the disk holds "removable".
    const QString folder = QFileInfo(roots.sys + QStringLiteral("/class/block/") + name).canonicalFilePath();
    if (folder.isEmpty())
        return std::nullopt;
    for (const QString &candidate : {folder, QFileInfo(folder).path()}) {
        if (const auto flag = readFact(candidate + QStringLiteral("/removable")))
            return *flag == u"0";
    }
    return std::nullopt;
}

std::optional<MacDiagnosticsInfo::Volume> MacDiagnosticsInfo::volumeInfo(const QString &path, const Roots &roots)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return std::nullopt;
    const QStorageInfo storage(path);
    if (!storage.isValid() || !storage.isReady())
        return std::nullopt;
    Volume volume;
    // Zero free bytes is a real value and is kept, whereas a total of 0 tells nothing and stays
    // unset.
    if (const qint64 free = storage.bytesAvailable(); free >= 0)
        volume.freeGB = double(free) / 1e9;
    if (const qint64 total = storage.bytesTotal(); total > 0)
        volume.totalGB = double(total) / 1e9;
    const QString type = QString::fromUtf8(storage.fileSystemType());
    volume.fileSystem = type.isEmpty() ? QStringLiteral("unknown") : type;
    volume.isInternal = isInternalDevice(QString::fromUtf8(storage.device()), roots);
    return volume;
}

MacDiagnosticsInfo::System MacDiagnosticsInfo::systemInfo(const QString &libraryPath, const Roots &roots)
{
    System s;
    s.macOS = osVersionString();
    if (const auto kernel = kernelRelease(roots))
        s.macOS += QStringLiteral(" (") + *kernel + QLatin1Char(')');
    s.model = hardwareModel(roots);
    s.chip = processorName(roots);
    // This is the architecture the program was built for, which can differ from that of the
    // machine.
    s.arch = QSysInfo::buildCpuArchitecture();
    s.rosetta = false;
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    // sysconf returns -1 on failure, so both values are checked. Widening before the
    // multiplication avoids an overflow where long has 32 bits.
    if (pages > 0 && pageSize > 0)
        s.memoryGB = memoryGB(qint64(pages) * qint64(pageSize));
    s.locale = QLocale::system().name();
    // Uses the offset at the current moment, so daylight saving time is included.
    s.utcOffset = DiagnosticsFormat::utcOffset(QTimeZone::systemTimeZone(), QDateTime::currentDateTimeUtc());
    if (!libraryPath.isEmpty())
        s.libraryVolume = volumeInfo(libraryPath, roots);
    return s;
}
