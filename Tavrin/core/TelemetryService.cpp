#include "TelemetryService.h"

#include "AppDefaults.h"
#include "AppSettings.h"
#include "AppVersion.h"
#include "PrivateFiles.h"
#include "SnapshotStore.h"
#include "UserAgentNetworkAccess.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include "UserAgentNetworkAccess.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTimer>
#include <QUuid>

#include <cerrno>
#include <dlfcn.h>
#include <limits>

namespace {

const QString kConsentKey = QStringLiteral("tavrin.telemetryConsent");
const QString kPromptShownKey = QStringLiteral("tavrin.telemetryPromptShown");
const QString kInstallIDKey = QStringLiteral("tavrin.telemetryInstallID");

qint64 saturatingAdd(qint64 a, qint64 b)
{
    constexpr qint64 maximum = std::numeric_limits<qint64>::max();
    return a > maximum - b ? maximum : a + b;
}

bool isUUIDText(const QString &text)
{
    static const QRegularExpression pattern(
        QStringLiteral("^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    return pattern.match(text).hasMatch();
}

// The settings file keeps no types: a Bool written earlier reads back as text.
std::optional<bool> storedBool(const QVariant &value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (value.typeId() == QMetaType::QString) {
        if (value.toString() == QLatin1String("true"))
            return true;
        if (value.toString() == QLatin1String("false"))
            return false;
    }
    return std::nullopt;
}

class TimerTask final : public TelemetryService::ScheduledTask
{
public:
    TimerTask(std::chrono::milliseconds delay, std::function<void()> action) : m_timer(new QTimer)
    {
        m_timer->setSingleShot(true);
        m_timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(m_timer, &QTimer::timeout, m_timer, std::move(action));
        m_timer->start(delay);
    }
    ~TimerTask() override
    {
        // The action may end its own task: let the timer finish its signal first.
        if (m_timer) {
            m_timer->stop();
            m_timer->deleteLater();
        }
    }

private:
    QPointer<QTimer> m_timer;
};

} // namespace

struct TelemetryService::SendPass {
    QStringList days;
    qsizetype next = 0;
    int accepted = 0;
    quint64 generation = 0;
};

TelemetryService::TelemetryService(QObject *parent) : TelemetryService(Dependencies{}, parent) {}

TelemetryService::TelemetryService(Dependencies dependencies, QObject *parent) : QObject(parent)
{
    m_defaults = dependencies.defaults ? dependencies.defaults : &AppDefaults::shared();
    m_fileURL = dependencies.fileURL ? *dependencies.fileURL
                                     : SnapshotStore::appSupportDirectory() + QStringLiteral("/telemetry.json");
    m_baseURL = dependencies.baseURL ? *dependencies.baseURL : apiURL(QString());
    if (dependencies.transport) {
        m_transport = std::move(dependencies.transport);
    } else {
        m_network = new UserAgentNetworkAccess(this);
        m_transport = networkTransport(m_network);
    }
    m_context = dependencies.context ? std::move(dependencies.context) : [] {
        return Context{appVersionString(), osVersionString()};
    };
    m_calendar = dependencies.calendar ? *dependencies.calendar : TelemetryDay::currentCalendar();
    m_now = dependencies.now ? std::move(dependencies.now) : [] { return QDateTime::currentDateTimeUtc(); };
    m_scheduler = dependencies.scheduler ? std::move(dependencies.scheduler) : timerScheduler();
    m_isEnabled = dependencies.isEnabled ? *dependencies.isEnabled : isEnabledInThisRun();

    m_consent = storedBool(m_defaults->object(kConsentKey));
    m_promptShown = storedBool(m_defaults->object(kPromptShownKey)).value_or(false);
    m_promptDueThisLaunch = m_isEnabled && !m_promptShown && !m_consent;

    const QDateTime now = m_now();
    m_liveDay = TelemetryDay::key(now, m_calendar);
    m_dayEnds = TelemetryDay::nextDayStart(now, m_calendar);
}

TelemetryService::~TelemetryService() = default;

// MARK: observed state

void TelemetryService::setConsent(std::optional<bool> value)
{
    const std::optional<bool> old = m_consent;
    if (old != value) {
        m_consent = value;
        emit consentChanged();
    }
    setPromptDueThisLaunch(false);
    if (!m_isEnabled)
        return; // the decision lasts for this run only
    if (value) {
        m_defaults->setValue(kConsentKey, *value);
        markPromptShown();
        if (old == value)
            return;
        if (*value) {
            arm();
            record(TelemetryEvent::sessionStart, 1);
        } else {
            disarm();
        }
    } else {
        m_defaults->remove(kConsentKey);
        markPromptShown();
        if (!old)
            return;
        disarm();
    }
}

void TelemetryService::setConsentValue(const QVariant &value)
{
    setConsent(value.isValid() && !value.isNull() ? std::optional<bool>(value.toBool()) : std::nullopt);
}

void TelemetryService::setPromptDueThisLaunch(bool value)
{
    if (m_promptDueThisLaunch == value)
        return;
    m_promptDueThisLaunch = value;
    emit promptDueThisLaunchChanged();
}

void TelemetryService::markPromptShown()
{
    if (m_promptShown)
        return;
    m_promptShown = true;
    emit promptShownChanged();
    if (m_isEnabled)
        m_defaults->setValue(kPromptShownKey, true);
}

// MARK: counting

void TelemetryService::record(TelemetryEvent event, qint64 count)
{
    emit recordRequested(event, count);
    if (!m_armed || count < 1)
        return;
    closeDayIfEnded();
    qint64 &value = m_live[event];
    value = saturatingAdd(value, count);
    if (!m_flushTask)
        scheduleFlush();
}

void TelemetryService::start()
{
    if (!m_isEnabled)
        return;
    if (!m_terminateObserved && QCoreApplication::instance()) {
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
                &TelemetryService::applicationWillTerminate);
        m_terminateObserved = true;
    }
    if (m_consent == true) {
        arm();
        record(TelemetryEvent::sessionStart, 1);
        startSendingIfIdle();
    }
}

void TelemetryService::applicationWillTerminate()
{
    if (!m_armed)
        return;
    foldLiveCounters();
    saveBuffer();
}

QString TelemetryService::installID()
{
    const std::optional<QString> stored = m_defaults->stringValue(kInstallIDKey);
    if (stored && isUUIDText(*stored))
        return *stored;
    const QString fresh = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
    if (m_isEnabled)
        m_defaults->setValue(kInstallIDKey, fresh);
    return fresh;
}

QList<TelemetryCounterRow> TelemetryService::todayCounters()
{
    if (!m_armed)
        return {};
    closeDayIfEnded();
    TelemetryCounters sums = m_buffer.days.value(m_liveDay);
    for (const auto &[event, count] : m_live) {
        qint64 &value = sums[rawValue(event)];
        value = saturatingAdd(value, count);
    }
    QList<TelemetryCounterRow> result;
    for (auto it = sums.cbegin(); it != sums.cend(); ++it) { // ascending by raw value
        if (const auto event = telemetryEventFromRawValue(it.key()))
            result.append(TelemetryCounterRow{*event, it.value()});
    }
    return result;
}

TelemetryPayload TelemetryService::previewPayload()
{
    TelemetryCounters counters;
    for (const auto &[event, count] : todayCounters())
        counters.insert(rawValue(event), count);
    const Context context = m_context();
    const QString id = m_defaults->stringValue(kInstallIDKey).value_or(placeholderInstallID);
    return TelemetryPayload(id, platformName(), context.version, context.os, m_liveDay, counters);
}

int TelemetryService::pendingDayCount() const
{
    if (!m_armed)
        return 0;
    return int(m_buffer.pendingDays(TelemetryDay::key(m_now(), m_calendar)).size());
}

// MARK: arming and the buffer file

void TelemetryService::arm()
{
    m_armed = true;
    loadBufferIfNeeded();
    const QDateTime now = m_now();
    m_liveDay = TelemetryDay::key(now, m_calendar);
    m_dayEnds = TelemetryDay::nextDayStart(now, m_calendar);
    if (m_buffer.prune(m_liveDay, m_calendar) > 0)
        saveBuffer();
    scheduleMidnight();
}

void TelemetryService::disarm()
{
    m_armed = false;
    m_live.clear();
    m_buffer = TelemetryBuffer{};
    m_bufferLoaded = true;
    m_flushTask.reset();
    m_midnightTask.reset();
    m_sendTask.reset();
    m_sendTaskActive = false;
    ++m_passGeneration; // a request under way no longer touches anything
    QFile::remove(m_fileURL);
    m_defaults->remove(kInstallIDKey);
}

void TelemetryService::loadBufferIfNeeded()
{
    if (m_bufferLoaded)
        return;
    m_bufferLoaded = true;
    QFile file(m_fileURL);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const auto decoded = TelemetryBuffer::fromJsonData(file.readAll());
    if (!decoded)
        return; // the next save replaces the file
    // Merging drops unknown names and counts below 1.
    TelemetryBuffer clean;
    for (auto it = decoded->days.cbegin(); it != decoded->days.cend(); ++it)
        clean.merge(it.value(), it.key());
    clean.merge(m_buffer.days.value(m_liveDay), m_liveDay);
    m_buffer = std::move(clean);
}

void TelemetryService::saveBuffer()
{
    if (!m_armed)
        return;
    if (m_buffer.isEmpty()) {
        QFile::remove(m_fileURL);
        return;
    }
    const QByteArray data = m_buffer.jsonData();
    const QString folder = QFileInfo(m_fileURL).absolutePath();
    const QString message = QStringLiteral("Usage statistics buffer not writable: %1");
    if (!PrivateFiles::makeFolder(folder)) {
        m_log.info(message.arg(folder + QStringLiteral(": ") + qt_error_string(errno)));
        return;
    }
    if (const auto written = PrivateFiles::writeAtomically(m_fileURL, data); !written)
        m_log.info(message.arg(written.error()));
}

void TelemetryService::foldLiveCounters()
{
    if (m_live.empty())
        return;
    TelemetryCounters counters;
    for (const auto &[event, count] : m_live)
        counters.insert(rawValue(event), count);
    m_buffer.merge(counters, m_liveDay);
    m_live.clear();
}

void TelemetryService::rollOverDay()
{
    foldLiveCounters(); // the counts belong to the day that ends
    const QDateTime now = m_now();
    m_liveDay = TelemetryDay::key(now, m_calendar);
    m_dayEnds = TelemetryDay::nextDayStart(now, m_calendar);
    m_buffer.prune(m_liveDay, m_calendar);
}

void TelemetryService::closeDayIfEnded()
{
    if (m_now() < m_dayEnds)
        return;
    rollOverDay();
    saveBuffer();
    scheduleMidnight();
    startSendingIfIdle();
}

// MARK: timers

void TelemetryService::scheduleFlush()
{
    m_flushTask = m_scheduler(flushDelay, [this] {
        m_flushTask.reset();
        if (!m_armed)
            return;
        foldLiveCounters();
        saveBuffer();
    });
}

void TelemetryService::scheduleMidnight()
{
    m_midnightTask.reset();
    const qint64 untilDayEnds = m_now().msecsTo(m_dayEnds) + 1000;
    const std::chrono::milliseconds delay =
        std::clamp(std::chrono::milliseconds(untilDayEnds), std::chrono::milliseconds(1000), longestMidnightSleep);
    m_midnightTask = m_scheduler(delay, [this] { midnightWoke(); });
}

void TelemetryService::midnightWoke()
{
    if (!m_armed)
        return;
    if (m_now() >= m_dayEnds) {
        rollOverDay();
        saveBuffer();
        scheduleMidnight();
        startSendingIfIdle();
    } else {
        scheduleMidnight();
    }
}

// MARK: sending

void TelemetryService::startSendingIfIdle()
{
    if (!autoSend || m_sendTaskActive)
        return;
    m_sendTaskActive = true;
    m_sendTask = m_scheduler(std::chrono::milliseconds(0), [this] { sendPendingDays(); });
}

void TelemetryService::sendPendingDays()
{
    auto pass = std::make_shared<SendPass>();
    pass->generation = m_passGeneration;
    if (!m_armed || m_isSending) {
        m_sendTaskActive = false;
        m_sendTask.reset();
        emit sendPassFinished(0);
        return;
    }
    m_isSending = true;
    if (m_now() >= m_dayEnds)
        rollOverDay();
    else
        foldLiveCounters();
    m_buffer.prune(m_liveDay, m_calendar);
    saveBuffer();
    pass->days = m_buffer.pendingDays(m_liveDay); // today is never sent
    sendNextDay(pass);
}

void TelemetryService::sendNextDay(const std::shared_ptr<SendPass> &pass)
{
    while (pass->next < pass->days.size()) {
        const QString day = pass->days.at(pass->next++);
        if (!m_armed || !m_buffer.days.contains(day))
            break;
        const Context context = m_context();
        const TelemetryPayload payload(installID(), platformName(), context.version, context.os, day,
                                       m_buffer.days.value(day));
        if (payload.counters.isEmpty()) {
            m_buffer.removeDay(day);
            continue;
        }
        QPointer<TelemetryService> self(this);
        send(payload, [self, pass, day](TelemetrySendResult result) {
            if (!self)
                return;
            if (pass->generation != self->m_passGeneration || !self->m_armed) {
                // Consent went while the request was under way: everything is cleared already.
                self->m_isSending = false;
                return;
            }
            switch (result) {
            case TelemetrySendResult::accepted:
                self->m_buffer.removeDay(day);
                ++pass->accepted;
                break;
            case TelemetrySendResult::rejected:
                self->m_log.info(QStringLiteral("Usage statistics for %1 refused by the server, discarded").arg(day));
                self->m_buffer.removeDay(day);
                break;
            case TelemetrySendResult::retryLater:
                self->finishPass(pass); // this day and the later ones wait for the next pass
                return;
            }
            self->sendNextDay(pass);
        });
        return;
    }
    finishPass(pass);
}

void TelemetryService::finishPass(const std::shared_ptr<SendPass> &pass)
{
    saveBuffer();
    m_isSending = false;
    m_sendTaskActive = false;
    m_sendTask.reset();
    emit sendPassFinished(pass->accepted);
}

QUrl TelemetryService::telemetryURL() const
{
    QUrl url = m_baseURL;
    QString path = url.path();
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    url.setPath(path + QStringLiteral("telemetry"));
    return url;
}

void TelemetryService::send(const TelemetryPayload &payload, std::function<void(TelemetrySendResult)> done)
{
    QNetworkRequest request(telemetryURL());
    request.setRawHeader("Content-Type", "application/json");
    request.setTransferTimeout(int(requestTimeout.count()));
    m_transport(Request{request, QByteArrayLiteral("POST"), payload.jsonData()},
                [done = std::move(done)](const TransportResult &result) {
                    if (!result || !result->statusCode)
                        done(TelemetrySendResult::retryLater);
                    else
                        done(telemetrySendResult(*result->statusCode, result->body));
                });
}

// MARK: platform

bool TelemetryService::isEnabledInThisRun(const Environment &environment, const QString &processName,
                                          bool testFrameworkLoaded)
{
    static const char *const markers[] = {
        "TAVRIN_UI_PREVIEW", "TAVRIN_RELAY_ACTION",     "XCTestConfigurationFilePath",
        "XCTestBundlePath",  "XCTestSessionIdentifier", "TAVRIN_TEST",
    };
    for (const char *marker : markers) {
        if (environment.contains(QLatin1String(marker)))
            return false;
    }
    const QString name = processName.toLower();
    // Our test programs are named tst_<name>.
    if (name.contains(QLatin1String("xctest")) || name.startsWith(QLatin1String("tst_")))
        return false;
    return !testFrameworkLoaded;
}

bool TelemetryService::isTestFrameworkLoaded()
{
    void *handle = ::dlopen("libQt6Test.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!handle)
        return false;
    ::dlclose(handle);
    return true;
}

QString TelemetryService::currentProcessName()
{
    if (QCoreApplication::instance())
        return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    return QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget().section(QLatin1Char('/'), -1);
}

QString TelemetryService::platformName()
{
#ifdef Q_OS_MACOS
    return QStringLiteral("mac");
#else
    return QStringLiteral("linux");
#endif
}

TelemetryService::Transport TelemetryService::networkTransport(QNetworkAccessManager *manager)
{
    return [manager = QPointer<QNetworkAccessManager>(manager)](const Request &request, Completion done) {
        if (request.request.url().scheme() != QLatin1String("https")) {
            done(std::unexpected(
                QStringLiteral("Refused to send over %1: only HTTPS is used").arg(request.request.url().scheme())));
            return;
        }
        if (!manager) {
            done(std::unexpected(QStringLiteral("No network access")));
            return;
        }
        QNetworkReply *reply = manager->sendCustomRequest(request.request, request.method, request.body);
        QObject::connect(reply, &QNetworkReply::finished, reply, [reply, done = std::move(done)] {
            reply->deleteLater();
            const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            if (status.isValid())
                done(Reply{status.toInt(), reply->readAll()});
            else if (reply->error() != QNetworkReply::NoError)
                done(std::unexpected(reply->errorString()));
            else
                done(Reply{std::nullopt, reply->readAll()});
        });
    };
}

TelemetryService::Scheduler TelemetryService::timerScheduler()
{
    return [](std::chrono::milliseconds delay, std::function<void()> action) -> std::unique_ptr<ScheduledTask> {
        return std::make_unique<TimerTask>(delay, std::move(action));
    };
}
