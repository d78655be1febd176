#pragma once

#include "HealthReport.h"
#include "LatestResult.h"
#include "LibraryJobInputs.h"
#include "Log.h"
#include "TagCategoryOverlay.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class AppSettings;
class JournalStore;
class QTimer;
class SnapshotStore;

// The library health report of the working copy as the pending edits leave
// it, made off the main thread. A newer working copy, Change List or My Tags
// switch supersedes a report under way. Main thread only.
class HealthReportJob : public QObject
{
    Q_OBJECT

public:
    struct Inputs : LibraryJobInputs {
        // Every track a finished report found in a duplicate group.
        std::function<void(const QSet<QString> &)> duplicatesFound;
    };

    static constexpr std::chrono::milliseconds quietDelay{1500};

    explicit HealthReportJob(Inputs inputs, QObject *parent = nullptr);

    void refresh();
    // Follows the report's inputs: a stale report is redone at once, a newer
    // Change List or My Tags switch after a quiet moment.
    void watchStamp();
    [[nodiscard]] bool isWatchingStamp() const { return m_watching; }
    // Looks at the inputs again as if they had never been seen.
    void recheckStamp();
    void stampMayHaveChanged();

    [[nodiscard]] QString stamp() const;
    [[nodiscard]] bool isStale() const;
    [[nodiscard]] bool isComputing() const { return m_latest.isRunning(); }
    [[nodiscard]] const std::optional<HealthReport> &report() const { return m_report; }
    [[nodiscard]] const std::optional<QString> &computedFor() const { return m_computedFor; }
    [[nodiscard]] const std::optional<QString> &generatedAt() const { return m_generatedAt; }

signals:
    void reportChanged();
    void taskChanged();
    void computedForChanged();
    void generatedAtChanged();

private:
    Inputs m_in;
    Log m_log{QStringLiteral("health")};
    LatestResult<HealthReport> m_latest;
    std::optional<HealthReport> m_report;
    std::optional<QString> m_computedFor;
    std::optional<QString> m_generatedAt;
    bool m_watching = false;
    QString m_watchedStamp;
    QTimer *m_quietTimer = nullptr;
};
