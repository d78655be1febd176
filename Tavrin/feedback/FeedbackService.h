#pragma once

#include "CheckReport.h"
#include "JournalEntry.h"
#include "MacDiagnosticsInfo.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <optional>

class AppState;

// The feedback service: collects the diagnostics that go with a message.
// Main thread; the blocking reads run on worker threads, one step after the other.
class FeedbackService : public QObject
{
    Q_OBJECT
public:
    static constexpr qsizetype logLineLimit = 200;
    static constexpr qint64 logWindowSeconds = 21600;
    static constexpr qsizetype eventLimit = 150;
    static constexpr qsizetype applyHistoryLimit = 10;
    static constexpr qint64 crashWindowDays = 14;
    static constexpr qint64 crashReportLimit = 5;
    static constexpr quint16 defaultCompanionPort = 47365;

    explicit FeedbackService(AppState *owner, bool isEnabled, QObject *parent = nullptr);

    [[nodiscard]] bool isEnabled() const { return m_isEnabled; }

    using InfoCompletion = std::function<void(const std::optional<MacDiagnosticsInfo> &)>;
    // Collects everything anew: the bridge's check, then the computer's facts and
    // log lines, then the files of past applies and crashes, then the services'
    // state on the main thread. Nothing when the main model is gone. The
    // completion runs on the main thread, never after this service is gone.
    void collectDiagnostics(InfoCompletion done);

    // The services' observed state (main thread only).
    [[nodiscard]] static MacDiagnosticsInfo collectInfo(AppState &appState, const std::optional<CheckReport> &check,
                                                        const QString &databasePath);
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

private:
    QPointer<AppState> m_owner;
    bool m_isEnabled = false;
    QString m_crashFolder;
};
