#pragma once

#include "FirstRunChecks.h"
#include "Log.h"
#include "TelemetryBuffer.h"
#include "TelemetryCounterRow.h"
#include "TelemetryDay.h"
#include "TelemetryEvent.h"
#include "TelemetryPayload.h"
#include "TelemetrySendResult.h"

#include <QByteArray>
#include <QDateTime>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <chrono>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class AppDefaults;
class QNetworkAccessManager;

// Opt-in daily usage counters. Counts events of the current day, keeps the days
// not yet sent in telemetry.json in the data folder and sends each finished day
// once to the product's web service. Without consent nothing is counted,
// written or sent. Main thread only.
class TelemetryService : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariant consent READ consentValue WRITE setConsentValue NOTIFY consentChanged)
    Q_PROPERTY(bool promptShown READ promptShown NOTIFY promptShownChanged)
    Q_PROPERTY(bool promptDueThisLaunch READ promptDueThisLaunch WRITE setPromptDueThisLaunch NOTIFY
                   promptDueThisLaunchChanged)

public:
    struct Context {
        QString version;
        QString os;
    };

    // One HTTP exchange to perform.
    struct Request {
        QNetworkRequest request; // URL, headers and transfer time-out
        QByteArray method;
        QByteArray body;
    };
    // What came back: a status code only for an HTTP reply.
    struct Reply {
        std::optional<int> statusCode;
        QByteArray body;
    };
    // An error text when no reply came (no network, time-out, refused, ...).
    using TransportResult = std::expected<Reply, QString>;
    using Completion = std::function<void(const TransportResult &)>;
    // Performs the request and calls the completion once, on the main thread.
    using Transport = std::function<void(const Request &, Completion)>;

    // A pending one-shot timer; destroying it cancels it.
    class ScheduledTask
    {
    public:
        virtual ~ScheduledTask() = default;
    };
    // Calls the action once on the main thread after the delay.
    using Scheduler = std::function<std::unique_ptr<ScheduledTask>(std::chrono::milliseconds, std::function<void()>)>;

    // What the service works with; anything left empty gets the application's own.
    struct Dependencies {
        AppDefaults *defaults = nullptr;
        std::optional<QString> fileURL;
        std::optional<QUrl> baseURL;
        Transport transport;
        std::function<Context()> context;
        std::optional<TelemetryDay::Calendar> calendar;
        std::function<QDateTime()> now;
        Scheduler scheduler;
        std::optional<bool> isEnabled;
    };

    static constexpr std::chrono::milliseconds flushDelay{10'000};
    static constexpr std::chrono::milliseconds requestTimeout{15'000};
    // Monotonic timers stand still while the computer sleeps; the midnight timer
    // wakes at least this often so a day change is not missed by hours.
    static constexpr std::chrono::milliseconds longestMidnightSleep{15 * 60'000};
    static inline const QString placeholderInstallID = QStringLiteral("(created on first send)");

    // The application's own service.
    explicit TelemetryService(QObject *parent = nullptr);
    explicit TelemetryService(Dependencies dependencies, QObject *parent = nullptr);
    ~TelemetryService() override;

    [[nodiscard]] std::optional<bool> consent() const { return m_consent; }
    // The consent for views: null while undecided.
    [[nodiscard]] QVariant consentValue() const { return m_consent ? QVariant(*m_consent) : QVariant(); }
    void setConsentValue(const QVariant &value);
    // true given, false declined, none undecided.
    void setConsent(std::optional<bool> value);
    [[nodiscard]] bool promptShown() const { return m_promptShown; }
    [[nodiscard]] bool promptDueThisLaunch() const { return m_promptDueThisLaunch; }
    void setPromptDueThisLaunch(bool value);

    // Counts `count` (at least 1) of the event into today, when counting.
    void record(TelemetryEvent event, qint64 count = 1);
    // Called once per launch: hooks applicationWillTerminate() to the application's
    // aboutToQuit, arms the counters with consent and sends the finished days.
    void start();
    Q_INVOKABLE void markPromptShown();

    // The install identifier, created (and stored, in an enabled run) when missing.
    [[nodiscard]] QString installID();
    // Today's counts in ascending order of the raw value; empty unless counting.
    [[nodiscard]] QList<TelemetryCounterRow> todayCounters();
    // What the next send of today would carry; creates no identifier.
    [[nodiscard]] TelemetryPayload previewPayload();
    Q_INVOKABLE QString previewPayloadText() { return QString::fromUtf8(previewPayload().jsonData()); }
    // The finished days waiting to be sent (0 unless counting).
    Q_INVOKABLE int pendingDayCount() const;

    [[nodiscard]] const QString &liveDay() const { return m_liveDay; }
    [[nodiscard]] const TelemetryBuffer &buffer() const { return m_buffer; }
    [[nodiscard]] QDateTime now() const { return m_now(); }
    [[nodiscard]] const TelemetryDay::Calendar &calendar() const { return m_calendar; }
    // Counting is on.
    [[nodiscard]] bool armed() const { return m_armed; }
    [[nodiscard]] bool isArmed() const { return m_armed; }
    [[nodiscard]] bool isSending() const { return m_isSending; }
    [[nodiscard]] QString fileURL() const { return m_fileURL; }
    // A send pass may start on its own.
    bool autoSend = true;

    // False in test runs and previews, so that they never count, store or send.
    [[nodiscard]] static bool isEnabledInThisRun(const Environment &environment = processEnvironment(),
                                                 const QString &processName = currentProcessName(),
                                                 bool testFrameworkLoaded = isTestFrameworkLoaded());
    [[nodiscard]] static QString currentProcessName();
    // Qt's test library is part of this process.
    [[nodiscard]] static bool isTestFrameworkLoaded();
    // The platform's name in reports.
    [[nodiscard]] static QString platformName();

    // Requests over QNetworkAccessManager with Qt's default TLS checks; anything
    // but HTTPS is refused.
    [[nodiscard]] static Transport networkTransport(QNetworkAccessManager *manager);
    // One-shot QTimers.
    [[nodiscard]] static Scheduler timerScheduler();

public slots:
    // Keeps today's counts on disk when the application quits; sends nothing.
    void applicationWillTerminate();

signals:
    void consentChanged();
    void promptShownChanged();
    void promptDueThisLaunchChanged();
    // A send pass ended, with the number of days the service accepted.
    void sendPassFinished(int accepted);
    // An event was handed to record(), whether counted or not: lets a test run,
    // which never counts, see what would have been.
    void recordRequested(TelemetryEvent event, qint64 count);

private:
    struct SendPass;

    void arm();
    void disarm();
    void loadBufferIfNeeded();
    void saveBuffer();
    void foldLiveCounters();
    void rollOverDay();
    void closeDayIfEnded();
    void scheduleFlush();
    void scheduleMidnight();
    void midnightWoke();
    void startSendingIfIdle();
    void sendPendingDays();
    void sendNextDay(const std::shared_ptr<SendPass> &pass);
    void finishPass(const std::shared_ptr<SendPass> &pass);
    void send(const TelemetryPayload &payload, std::function<void(TelemetrySendResult)> done);
    [[nodiscard]] QUrl telemetryURL() const;

    AppDefaults *m_defaults = nullptr;
    QString m_fileURL;
    QUrl m_baseURL;
    Transport m_transport;
    std::function<Context()> m_context;
    TelemetryDay::Calendar m_calendar;
    std::function<QDateTime()> m_now;
    Scheduler m_scheduler;
    bool m_isEnabled = false;
    QNetworkAccessManager *m_network = nullptr;

    std::optional<bool> m_consent;
    bool m_promptShown = false;
    bool m_promptDueThisLaunch = false;
    bool m_armed = false;
    std::map<TelemetryEvent, qint64> m_live;
    QString m_liveDay;
    QDateTime m_dayEnds;
    TelemetryBuffer m_buffer;
    bool m_bufferLoaded = false;
    std::unique_ptr<ScheduledTask> m_flushTask;
    std::unique_ptr<ScheduledTask> m_midnightTask;
    std::unique_ptr<ScheduledTask> m_sendTask; // the pass's start, until it runs
    bool m_sendTaskActive = false;
    quint64 m_passGeneration = 0;
    bool m_terminateObserved = false;
    bool m_isSending = false;
    const Log m_log{QStringLiteral("telemetry")};
};
