#pragma once

#include "BridgeClient.h"
#include "Log.h"

#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

// Asks the bridge to settle the pending undo plan an apply left when it
// ended without its report, and asks again while another writer still holds
// the library: an apply whose application was killed runs on to its end, and
// its plan is only settled once it has. Main thread.
class PendingPlanResolver : public QObject
{
    Q_OBJECT

public:
    // Nothing once the plans are settled, else the sentence why they are not;
    // `unproven` names each run put back as pending because nothing proved
    // its commit.
    using Done = std::function<void(const std::optional<QString> &failure, const QStringList &unproven)>;

    explicit PendingPlanResolver(std::function<BridgeClient()> makeClient, QObject *parent = nullptr);

    // Test seam: the waits between two asks while the library is busy, the
    // first one doubling up to the longest.
    void setRetryDelays(std::chrono::milliseconds first, std::chrono::milliseconds longest);

    // `undoDir`: the folder of the run's pending plan, when known. `done` is
    // called once, on the main thread, after the first answer that is not
    // "bridge_busy".
    void resolve(const std::optional<QString> &undoDir, Done done);

    [[nodiscard]] static bool hasPendingPlan(const QString &undoFolder);

signals:
    // Another writer holds the library; the bridge is asked again later.
    void waitingForWriter();

private:
    void ask(const std::optional<QString> &undoDir, std::chrono::milliseconds nextDelay, Done done);

    std::function<BridgeClient()> m_makeClient;
    std::chrono::milliseconds m_firstDelay{500};
    std::chrono::milliseconds m_longestDelay{5000};
    Log m_log{QStringLiteral("apply")};
};
