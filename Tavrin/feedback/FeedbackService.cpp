#include "FeedbackService.h"

#include "AppSettings.h"
#include "AppVersion.h"
#include "DiagnosticsLog.h"
#include "FeedbackLimits.h"
#include "FeedbackDiagnostics.h"
#include "JournalOrigin.h"
#include "RekordboxMonitor.h"
#include "SnapshotStore.h"
#include "TelemetryService.h"
#include "UserAgentNetworkAccess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QNetworkAccessManager>
#include <QtConcurrent/QtConcurrentRun>

namespace {

QString expandTilde(const QString &path)
{
    if (path == u"~" || path.startsWith(QLatin1String("~/")))
        return QDir::homePath() + path.mid(1);
    return path;
}

// Runs `work` on a worker thread and hands its result to `then` on the main
// thread, unless `context` is gone by then.
template <typename Work, typename Then>
void runInBackground(QObject *context, Work work, Then then)
{
    using Result = decltype(work());
    auto *watcher = new QFutureWatcher<Result>(context);
    QObject::connect(watcher, &QFutureWatcher<Result>::finished, context, [watcher, then = std::move(then)]() mutable {
        watcher->deleteLater();
        then(watcher->future().result());
    });
    watcher->setFuture(QtConcurrent::run(std::move(work)));
}

bool digits(QStringView text, qsizetype from, qsizetype count, int &value)
{
    value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return false;
        value = value * 10 + (c - u'0');
    }
    return true;
}

// An internet date-time ("2024-05-01T21:07:33Z", "...33.250+02:00"), with or
// without fractional seconds; nothing for any other form.
std::optional<QDateTime> internetDateTime(QStringView text)
{
    int year, month, day, hour, minute, second;
    if (text.size() < 20 || !digits(text, 0, 4, year) || text.at(4) != u'-' || !digits(text, 5, 2, month)
        || text.at(7) != u'-' || !digits(text, 8, 2, day) || (text.at(10) != u'T' && text.at(10) != u't')
        || !digits(text, 11, 2, hour) || text.at(13) != u':' || !digits(text, 14, 2, minute) || text.at(16) != u':'
        || !digits(text, 17, 2, second))
        return std::nullopt;
    qsizetype i = 19;
    int msecs = 0;
    if (text.at(i) == u'.') {
        ++i;
        int scale = 100;
        const qsizetype start = i;
        while (i < text.size() && text.at(i).isDigit()) {
            msecs += (text.at(i).unicode() - u'0') * scale;
            scale /= 10;
            ++i;
        }
        if (i == start)
            return std::nullopt;
    }
    int offset = 0;
    const QStringView zone = text.mid(i);
    if (zone == u"Z" || zone == u"z") {
        offset = 0;
    } else {
        int zh, zm;
        if (zone.size() != 6 || (zone.at(0) != u'+' && zone.at(0) != u'-') || !digits(zone, 1, 2, zh)
            || zone.at(3) != u':' || !digits(zone, 4, 2, zm))
            return std::nullopt;
        offset = (zh * 3600 + zm * 60) * (zone.at(0) == u'-' ? -1 : 1);
    }
    const QDate date(year, month, day);
    const QTime time(hour, minute, second, msecs);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time, Qt::OffsetFromUTC, offset).toUTC();
}

} // namespace

FeedbackService::FeedbackService(Dependencies dependencies, bool isEnabled, QObject *parent)
    : FeedbackService(std::move(dependencies), nullptr, isEnabled, parent)
{}

FeedbackService::FeedbackService(Dependencies dependencies, FeedbackOutbox *outbox, bool isEnabled, QObject *parent)
    : QObject(parent), m_deps(std::move(dependencies)), m_owner(m_deps.owner), m_isEnabled(isEnabled), m_outbox(outbox),
      m_crashFolder(CrashReports::reportsFolder()), m_scheduler(TelemetryService::timerScheduler())
{
    if (m_outbox) {
        m_outbox->setParent(this);
    } else {
        const QString folder = m_deps.dataFolder.isEmpty() ? SnapshotStore::appSupportDirectory() : m_deps.dataFolder;
        m_outbox = new FeedbackOutbox(apiURL(QString()), FeedbackQueue{QDir(folder).filePath(FeedbackQueue::fileName)},
                                      TelemetryService::networkTransport(new UserAgentNetworkAccess(this)), this);
    }
}

void FeedbackService::setIsPresented(bool value)
{
    if (value == m_isPresented)
        return;
    m_isPresented = value;
    emit isPresentedChanged();
}

void FeedbackService::resendPending()
{
    if (!m_isEnabled || m_resendTask)
        return;
    m_resendTask = m_scheduler(resendDelay, [this, outbox = QPointer<FeedbackOutbox>(m_outbox)] {
        if (!outbox)
            return;
        outbox->resendQueued([this](int sent) {
            if (sent >= 1)
                m_log.info(QStringLiteral("%1 waiting feedback message(s) sent").arg(sent));
        });
    });
}

void FeedbackService::submit(const FeedbackDraft &draft, const std::optional<QString> &diagnostics,
                             std::function<void(const FeedbackSubmitResult &)> done)
{
    if (!m_owner)
        return done(FeedbackSubmitResult::failed(QStringLiteral("Internal error.")));
    const auto payload = draft.payload(diagnostics, m_deps.installID(), appName, appVersionString(), osVersionString());
    if (!payload) {
        const auto problem = draft.validate();
        return done(
            FeedbackSubmitResult::rejected(problem ? problem->message() : QStringLiteral("Please check your input.")));
    }
    if (!m_isEnabled)
        return done(FeedbackSubmitResult::sent());
    m_outbox->submit(*payload, [self = QPointer<FeedbackService>(this), done](const FeedbackSubmitResult &result) {
        const bool counts =
            result.kind == FeedbackSubmitResult::Kind::sent || result.kind == FeedbackSubmitResult::Kind::queued;
        if (counts && self && self->m_owner)
            self->m_deps.countSent();
        done(result);
    });
}

void FeedbackService::diagnosticsText(std::function<void(const QString &)> done)
{
    collectDiagnostics([done](const std::optional<MacDiagnosticsInfo> &info) {
        done(info ? info->makeReport().plainText(FeedbackLimits::maxDiagnosticsBytes) : QString());
    });
}

void FeedbackService::collectDiagnostics(InfoCompletion done)
{
    if (!m_owner)
        return done(std::nullopt);
    const BridgeClient client = m_deps.bridgeClient();
    runInBackground(
        this, [client] { return client.check(); },
        [this, done](const BridgeClient::Result<CheckReport> &checked) {
            if (!m_owner)
                return done(std::nullopt);
            std::optional<CheckReport> check;
            if (checked)
                check = *checked;
            const QString databasePath = expandTilde(m_deps.databasePath());
            const QString dataFolder = m_deps.dataFolder;
            const QStringList rekordboxFolders = RekordboxMonitor::applicationFolders();
            runInBackground(
                this, [databasePath, rekordboxFolders] { return readSystemFacts(databasePath, rekordboxFolders); },
                [this, done, check, databasePath, dataFolder](const SystemFacts &systemFacts) {
                    const QString crashFolder = m_crashFolder;
                    runInBackground(
                        this,
                        [dataFolder, databasePath, crashFolder] {
                            return readFileFacts(dataFolder, databasePath, crashFolder,
                                                 QDateTime::currentDateTimeUtc());
                        },
                        [this, done, check, databasePath, systemFacts](const FileFacts &files) {
                            if (!m_owner)
                                return done(std::nullopt);
                            DiagnosticsLog &log = DiagnosticsLog::shared();
                            log.flush();
                            MacDiagnosticsInfo info = m_deps.serviceState(check, databasePath);
                            info.system = systemFacts.system;
                            info.rekordbox.installedVersions = systemFacts.installedVersions;
                            info.lastApply.record = files.record;
                            info.lastApply.trail = files.trail;
                            info.dbModifiedAt = files.dbModifiedAt;
                            info.crashes = files.crashes;
                            const QList<DiagnosticsEvent> ring = log.recentEvents();
                            const DiagnosticsEvent::LineFormatter formatter = DiagnosticsEvent::lineFormatter();
                            for (qsizetype i = std::max<qsizetype>(0, ring.size() - eventLimit); i < ring.size(); ++i)
                                info.events << ring.at(i).line(formatter);
                            info.applyHistory = MacDiagnosticsInfo::applyHistoryLines(ring, applyHistoryLimit);
                            info.sessionCounters = log.counters();
                            info.logLines = systemFacts.logLines;
                            done(info);
                        });
                });
        });
}

FeedbackService::SystemFacts FeedbackService::readSystemFacts(const QString &databasePath,
                                                              const QStringList &rekordboxFolders)
{
    return {recentLogLines(logLineLimit), MacDiagnosticsInfo::systemInfo(databasePath),
            RekordboxMonitor::installedVersions(rekordboxFolders)};
}

ApplyRecordFile FeedbackService::readLastApplyRecord(const QString &filePath)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly) || file.size() >= ApplyRecordFile::maxReadBytes)
        return {};
    const QByteArray bytes = file.read(ApplyRecordFile::maxReadBytes);
    if (bytes.size() >= ApplyRecordFile::maxReadBytes)
        return {};
    return ApplyRecordFile::decode(bytes).value_or(ApplyRecordFile{});
}

FeedbackService::FileFacts FeedbackService::readFileFacts(const QString &dataFolder, const QString &databasePath,
                                                          const QString &crashFolder, const QDateTime &now)
{
    // A record write already queued lands before it is read.
    ApplyRecordFile::waitForPendingWrites();
    FileFacts facts;
    const QDir data(dataFolder);
    facts.record = readLastApplyRecord(data.filePath(ApplyRecordFile::fileName));
    facts.trail = ApplyTrail::scan(dataFolder, data.filePath(QStringLiteral("backups")), now);
    facts.dbModifiedAt = databaseModifiedAt(databasePath);
    facts.crashes = CrashReports::scan(crashFolder, now, crashWindowDays, crashReportLimit);
    return facts;
}

QStringList FeedbackService::recentLogLines(qsizetype limit)
{
    QStringList lines = Log::recentLines(limit, logWindowSeconds);
    for (QString &line : lines)
        line = FeedbackDiagnostics::scrub(line);
    return lines;
}

MacDiagnosticsInfo::Changes FeedbackService::changesSummary(const QList<JournalEntry> &entries)
{
    MacDiagnosticsInfo::Changes changes;
    changes.total = entries.size();
    const QString mac = JournalOrigin::mac();
    // Timestamps are compared as instants, but most share one text form: parse
    // each distinct text once.
    QString lastText;
    std::optional<QDateTime> lastParsed;
    for (const JournalEntry &entry : entries) {
        ++changes.byOp[rawValue(entry.op)];
        const QString origin = entry.origin.value_or(mac);
        ++changes.byOrigin[origin == mac ? mac : QStringLiteral("device ") + origin.mid(7, 4)];
        if (entry.ts != lastText || lastText.isNull()) {
            lastText = entry.ts;
            lastParsed = internetDateTime(entry.ts);
        }
        if (lastParsed && (!changes.oldest || *lastParsed < *changes.oldest))
            changes.oldest = lastParsed;
    }
    return changes;
}
