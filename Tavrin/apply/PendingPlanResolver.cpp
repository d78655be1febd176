#include "PendingPlanResolver.h"

#include "BridgeErrorText.h"
#include "JournalStore.h"

#include <QFileInfo>
#include <QPointer>
#include <QTimer>

PendingPlanResolver::PendingPlanResolver(std::function<BridgeClient()> makeClient, QObject *parent)
    : QObject(parent), m_makeClient(std::move(makeClient))
{}

void PendingPlanResolver::setRetryDelays(std::chrono::milliseconds first, std::chrono::milliseconds longest)
{
    m_firstDelay = first;
    m_longestDelay = longest;
}

bool PendingPlanResolver::hasPendingPlan(const QString &undoFolder)
{
    return QFileInfo::exists(undoFolder + QLatin1Char('/') + JournalStore::pendingPlanFileName);
}

void PendingPlanResolver::resolve(const std::optional<QString> &undoDir, Done done)
{
    ask(undoDir, m_firstDelay, std::move(done));
}

void PendingPlanResolver::ask(const std::optional<QString> &undoDir, std::chrono::milliseconds nextDelay, Done done)
{
    QPointer<PendingPlanResolver> self(this);
    m_makeClient().resolveAsync(undoDir).then(
        this, [self, undoDir, nextDelay, done = std::move(done)](const BridgeClient::Result<ResolveReport> &result) {
            if (!self)
                return;
            if (!result)
                return done(result.error().errorDescription(), {});
            const QStringList unproven = result->unproven.value_or(QStringList());
            if (result->ok)
                return done(std::nullopt, unproven);
            const QString error = result->error.value_or(QString());
            if (!error.contains(QLatin1StringView("bridge_busy"), Qt::CaseInsensitive))
                return done(bridgeErrorText(result->error), unproven);
            // A writer is still at work on the library: its run is not over yet.
            self->m_log.info(QStringLiteral("RESOLVE bridge_busy, asking again in %1 ms").arg(nextDelay.count()));
            emit self->waitingForWriter();
            QTimer::singleShot(nextDelay, self, [self, undoDir, nextDelay, done] {
                if (self)
                    self->ask(undoDir, std::min(nextDelay * 2, self->m_longestDelay), done);
            });
        });
}
