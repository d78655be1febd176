/*
 * Polls the running applications for rekordbox and announces when the answer changes; apart from
 * that, it finds installed copies under given folders and reads their versions. The timer drives
 * refresh(), which filters the source's list through isRekordbox(); quitRekordbox() uses the same
 * filter, so what counts as running is also what is asked to quit. The version methods both build
 * on installedApplications() and shortVersion(). The folder list is shared by all monitors and
 * guarded by a mutex.
 */
#include "RekordboxMonitor.h"

#include "ProcApplicationSource.h"

#include "diagnostics/DiagnosticsLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QTimer>
#include <QXmlStreamReader>

namespace {

const QString rekordboxBundleIdentifier = QStringLiteral("com.pioneerdj.rekordboxdj");
const QString prefix = QStringLiteral("rekordbox");
const QString agent = QStringLiteral("agent");

QMutex foldersLock;
// Hands out the list itself, so callers hold foldersLock for as long as they use it.
QStringList &folders()
{
    static QStringList list;
    return list;
}

// "rekordbox", "rekordbox 7", "rekordbox-7.1.2", "rekordbox_6": yes;
// "rekordbox launcher", "rekordboxAgent", "rekordbox 7 beta": no.
bool nameCounts(const QString &name)
{
    const QString lower = name.toLower();
    if (lower.contains(agent) || !lower.startsWith(prefix))
        return false;
    // "rekordbox-7.1.2" leaves "-7.1.2", then "7.1.2", which is all digits and dots. "rekordbox 7
    // beta" leaves "7 beta" and fails at the space.
    QStringView rest = QStringView(lower).mid(prefix.size());
    while (!rest.isEmpty() && (rest.front() == u' ' || rest.front() == u'-' || rest.front() == u'_'))
        rest = rest.mid(1);
    for (const QChar c : rest)
        if (!((c >= u'0' && c <= u'9') || c == u'.'))
            return false;
    return true;
}

// The name without its last extension ("rekordbox.exe" -> "rekordbox").
QString withoutExtension(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 ? name.left(dot) : name;
}

// Looser than nameCounts(): a folder called "rekordbox 7 beta" passes here, as only the start and
// the word "agent" matter.
bool bundleNameCounts(const QString &fileName)
{
    const QString lower = fileName.toLower();
    return lower.startsWith(prefix) && !lower.contains(agent);
}

bool hasAppExtension(const QString &fileName)
{
    // The comparison is case-sensitive and looks behind the last dot, so "rekordbox 7.1.app"
    // passes and "rekordbox.APP" doesn't.
    return QFileInfo(fileName).suffix() == QLatin1String("app");
}

QStringList listing(const QString &dir)
{
    const QDir d(dir);
    if (!d.exists() || !d.isReadable())
        return {};
    // Unsorted, so the applications and versions found below come in no promised order.
    return d.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
}

// "CFBundleShortVersionString" of the bundle's XML property list, when it is a string.
std::optional<QString> shortVersion(const QString &bundle)
{
    QFile file(QDir(bundle).filePath(QStringLiteral("Contents/Info.plist")));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QXmlStreamReader xml(&file);
    // Find the top dictionary.
    while (xml.readNextStartElement()) {
        // Going on from here steps into the plist element, so the next start element is its first
        // child.
        if (xml.name() == QLatin1String("plist"))
            continue;
        if (xml.name() != QLatin1String("dict"))
            return std::nullopt;
        QString key;
        while (xml.readNextStartElement()) {
            if (xml.name() == QLatin1String("key")) {
                key = xml.readElementText();
                continue;
            }
            if (key == QLatin1String("CFBundleShortVersionString")) {
                if (xml.name() != QLatin1String("string"))
                    return std::nullopt;
                const QString value = xml.readElementText();
                return xml.hasError() ? std::nullopt : std::optional(value);
            }
            // Skips the whole value, so keys inside a nested dictionary are not taken for
            // top-level ones. Clearing the key keeps it from being paired with a later value.
            xml.skipCurrentElement();
            key.clear();
        }
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

RekordboxMonitor::RekordboxMonitor(std::shared_ptr<RunningApplicationSource> source, QObject *parent)
    : QObject(parent), m_source(source ? std::move(source) : std::make_shared<ProcApplicationSource>())
{}

RekordboxMonitor::~RekordboxMonitor() = default;

void RekordboxMonitor::start()
{
    if (m_pollTimer)
        return;
    // Runs before the timer exists, so the flag is current when start() returns; only slots
    // connected earlier hear of a change found here.
    refresh();
    // A child of the monitor: it goes with it and never fires for a monitor that is gone.
    m_pollTimer = new QTimer(this);
    m_pollTimer->setTimerType(Qt::PreciseTimer);
    m_pollTimer->setInterval(pollIntervalMs);
    connect(m_pollTimer, &QTimer::timeout, this, [this] { refresh(); });
    m_pollTimer->start();
}

bool RekordboxMonitor::refresh()
{
    const bool running = !runningRekordboxApplications().isEmpty();
    if (running == m_running)
        return running;
    // Must be worked out before the flag is overwritten. The flag in turn is set before the
    // signal, so slots that read it see the new state.
    const bool quit = m_running && !running;
    m_running = running;
    emit isRekordboxRunningChanged();
    DiagnosticsLog::shared().record(DiagnosticsCategory::rekordbox,
                                    running ? QStringLiteral("launched") : QStringLiteral("quit"));
    if (quit && onRekordboxQuit)
        onRekordboxQuit();
    return running;
}

// Leaves the flag alone; the quit shows up at a later refresh(), once the process is gone.
void RekordboxMonitor::quitRekordbox()
{
    for (const RunningApplication &app : runningRekordboxApplications())
        m_source->requestQuit(app);
}

QList<RunningApplication> RekordboxMonitor::runningRekordboxApplications() const
{
    QList<RunningApplication> found;
    for (const RunningApplication &app : m_source->runningApplications())
        if (isRekordbox(app))
            found.append(app);
    return found;
}

const QSet<QString> &RekordboxMonitor::excludedBundleIdentifiers()
{
    static const QSet<QString> set{QStringLiteral("com.electron.rekordboxagent")};
    return set;
}

bool RekordboxMonitor::isRekordbox(const RunningApplication &application)
{
    // Lower-cased because the identifiers compared with are written in lower case. The exclusion
    // comes first, so an excluded identifier loses even if its name would count.
    const QString bundle = application.bundleIdentifier.toLower();
    if (excludedBundleIdentifiers().contains(bundle))
        return false;
    if (bundle == rekordboxBundleIdentifier)
        return true;
    // Either name is enough. The extension has to go first: "rekordbox.exe" would leave ".exe",
    // whose letters fail the digits-and-dots test.
    for (const QString &name : {application.localizedName, withoutExtension(application.executableName)})
        if (!name.isEmpty() && nameCounts(name))
            return true;
    return false;
}

QStringList RekordboxMonitor::applicationFolders()
{
    QMutexLocker lock(&foldersLock);
    // Copied while the lock is held, so the caller can walk through its list while another thread
    // sets a new one.
    return folders();
}

void RekordboxMonitor::setApplicationFolders(const QStringList &list)
{
    QMutexLocker lock(&foldersLock);
    folders() = list;
}

QStringList RekordboxMonitor::installedApplications(const QStringList &roots)
{
    QStringList apps;
    for (const QString &root : roots) {
        const QDir rootDir(root);
        for (const QString &entry : listing(root)) {
            if (!bundleNameCounts(entry))
                continue;
            const QString entryPath = rootDir.filePath(entry);
            if (hasAppExtension(entry)) {
                apps.append(entryPath);
                continue;
            }
            // A folder such as one named after the major version.
            const QDir inner(entryPath);
            // Searches one level down and no further: "rekordbox 7/rekordbox.app" is found, the
            // same bundle one folder deeper is not.
            for (const QString &child : listing(entryPath))
                if (hasAppExtension(child) && bundleNameCounts(child))
                    apps.append(inner.filePath(child));
        }
    }
    return apps;
}

QList<int> RekordboxMonitor::installedMajorVersions(const QStringList &roots)
{
    static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
    QList<int> majors;
    for (const QString &app : installedApplications(roots)) {
        const auto version = shortVersion(app);
        if (!version)
            continue;
        // "7.1.2" gives "7" and so 7; "v7.1" is left out because its first piece isn't an integer.
        // The check on toInt drops numbers too large for an int.
        const QStringList pieces = version->split(u'.', Qt::SkipEmptyParts);
        if (pieces.isEmpty() || !integer.match(pieces.first()).hasMatch())
            continue;
        bool ok = false;
        const int major = pieces.first().toInt(&ok);
        if (ok)
            majors.append(major);
    }
    // Duplicates stay: two copies of version 7 give 7 twice.
    return majors;
}

// Keeps each version string as read, including those installedMajorVersions() leaves out, so the
// two lists can differ in length and must not be matched by index.
QStringList RekordboxMonitor::installedVersions(const QStringList &roots)
{
    QStringList versions;
    for (const QString &app : installedApplications(roots))
        if (const auto version = shortVersion(app))
            versions.append(*version);
    return versions;
}
