#pragma once

#include "BridgeClient.h"
#include "CheckReport.h"
#include "FeedbackDraft.h"
#include "FeedbackOutbox.h"
#include "JournalEntry.h"
#include "Log.h"
#include "MacDiagnosticsInfo.h"
#include "TelemetryService.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <optional>

// The feedback service: sends or keeps the user's messages through its
// outbox, resends what waits once after start-up, collects the diagnostics
// that go with a message and holds the flag that shows the feedback sheet.
// Main thread; the blocking reads run on worker threads, one step after the other.
class FeedbackService : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isPresented READ isPresented WRITE setIsPresented NOTIFY isPresentedChanged)
    Q_PROPERTY(bool isEnabled READ isEnabled CONSTANT)
public:
    static constexpr std::chrono::milliseconds resendDelay{8000};
    static constexpr QLatin1StringView appName{"linux"};
    static constexpr qsizetype logLineLimit = 200;
    static constexpr qint64 logWindowSeconds = 21600;
    static constexpr qsizetype eventLimit = 150;
    static constexpr qsizetype applyHistoryLimit = 10;
    static constexpr qint64 crashWindowDays = 14;
    static constexpr qint64 crashReportLimit = 5;
    static constexpr quint16 defaultCompanionPort = 47365;

    // What the service reads of the application. The callbacks run on the main
    // thread, and only while `owner` lives: once it is gone, nothing is sent or collected.
    struct Dependencies {
        QPointer<QObject> owner;
        QString dataFolder; // feedback-queue.json, the files of past applies
        std::function<QString()> installID;
        std::function<void()> countSent; // the usage event feedbackSent
        std::function<BridgeClient()> bridgeClient;
        std::function<QString()> databasePath; // as the settings hold it
        // The services' observed state, with the bridge's check and the library's path.
        std::function<MacDiagnosticsInfo(const std::optional<CheckReport> &, const QString &)> serviceState;
    };

    // Without an outbox the service builds its own: the web service's address,
    // feedback-queue.json in the data folder, the HTTPS-only transport.
    FeedbackService(Dependencies dependencies, bool isEnabled, QObject *parent = nullptr);
    FeedbackService(Dependencies dependencies, FeedbackOutbox *outbox, bool isEnabled, QObject *parent = nullptr);

    [[nodiscard]] bool isEnabled() const { return m_isEnabled; }
    [[nodiscard]] bool isPresented() const { return m_isPresented; }
    void setIsPresented(bool value);
    [[nodiscard]] FeedbackOutbox *outbox() const { return m_outbox; }
    // Where the delayed resend waits; tests pass a fake clock.
    void setScheduler(TelemetryService::Scheduler scheduler) { m_scheduler = std::move(scheduler); }

    // Once per launch: 8 s later, sends what waits in the outbox. Nothing in a
    // run that may not send.
    void resendPending();
    // Sends the draft (with the diagnostics when it asks for them), or keeps it
    // for later. In a run that may not send, answers sent and sends nothing.
    void submit(const FeedbackDraft &draft, const std::optional<QString> &diagnostics,
                std::function<void(const FeedbackSubmitResult &)> done);
    // The collected diagnostics as scrubbed text within the feedback limit;
    // empty when the main model is gone.
    void diagnosticsText(std::function<void(const QString &)> done);

    using InfoCompletion = std::function<void(const std::optional<MacDiagnosticsInfo> &)>;
    // Collects everything anew: the bridge's check, then the computer's facts and
    // log lines, then the files of past applies and crashes, then the services'
    // state on the main thread. Nothing when the main model is gone. The
    // completion runs on the main thread, never after this service is gone.
    void collectDiagnostics(InfoCompletion done);

    // The newest lines of this process's log of the last six hours, scrubbed. Any thread.
    [[nodiscard]] static QStringList recentLogLines(qsizetype limit);
    [[nodiscard]] static MacDiagnosticsInfo::Changes changesSummary(const QList<JournalEntry> &entries);

    // What the two background steps read.
    struct SystemFacts {
        QStringList logLines;
        MacDiagnosticsInfo::System system;
        QStringList installedVersions;
    };
    struct FileFacts {
        ApplyRecordFile record;
        ApplyTrail trail;
        std::optional<QDateTime> dbModifiedAt;
        CrashReports crashes;
    };
    [[nodiscard]] static SystemFacts readSystemFacts(const QString &databasePath, const QStringList &rekordboxFolders);
    [[nodiscard]] static FileFacts readFileFacts(const QString &dataFolder, const QString &databasePath,
                                                 const QString &crashFolder, const QDateTime &now);
    // The last-apply record, or the empty one when the file is missing, too
    // large (256 KiB or more) or does not decode.
    [[nodiscard]] static ApplyRecordFile readLastApplyRecord(const QString &filePath);

    // Where crash reports are looked for; tests point it elsewhere.
    void setCrashReportsFolder(const QString &folder) { m_crashFolder = folder; }

signals:
    void isPresentedChanged();

private:
    Dependencies m_deps;
    QPointer<QObject> m_owner;
    bool m_isEnabled = false;
    bool m_isPresented = false;
    FeedbackOutbox *m_outbox = nullptr;
    QString m_crashFolder;
    TelemetryService::Scheduler m_scheduler;
    std::unique_ptr<TelemetryService::ScheduledTask> m_resendTask;
    Log m_log{QStringLiteral("feedback")};
};
