#include "RelayTool.h"

#include "BridgeProcessRunner.h"
#include "RelayTexts.h"
#include "ToolPath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QThreadPool>

#include <cstring>

namespace RelayTool {

void runTool(const QString &program, const QStringList &arguments, std::chrono::milliseconds timeout,
             std::function<void(const ToolOutcome &)> done)
{
    QThreadPool::globalInstance()->start([program, arguments, timeout, done = std::move(done)]() mutable {
        BridgeProcessRunner::Limits limits;
        limits.timeout = timeout;
        limits.mergeOutput = true;
        limits.maxStreamBytes = qsizetype(4) * 1024 * 1024;
        const QString name = QFileInfo(program).fileName();
        ToolOutcome outcome;
        if (const auto path = ToolPath::find(program); !path) {
            outcome = std::unexpected(ToolLaunchError{RelayTexts::toolMissing(name)});
        } else {
            const BridgeProcessRunner::Result r = BridgeProcessRunner(*path, arguments, QDir::tempPath(), limits).run();
            switch (r.end) {
            case BridgeProcessRunner::Result::End::exited:
                outcome = ToolResult{r.output.exitCode, QString::fromUtf8(r.output.stdoutData).trimmed()};
                break;
            case BridgeProcessRunner::Result::End::timedOut:
                outcome = ToolResult{
                    terminatedStatus,
                    RelayTexts::toolTimedOut(name, int(std::chrono::ceil<std::chrono::seconds>(timeout).count()))};
                break;
            case BridgeProcessRunner::Result::End::launchFailed:
                outcome = std::unexpected(ToolLaunchError{
                    RelayTexts::toolNotStarted(name, QString::fromLocal8Bit(std::strerror(r.launchError)))});
                break;
            }
        }
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [done = std::move(done), outcome] { done(outcome); }, Qt::QueuedConnection);
    });
}

RelayToolRunner runner()
{
    return [](const QString &program, const QStringList &arguments, std::chrono::milliseconds timeout,
              std::function<void(const ToolOutcome &)> done) { runTool(program, arguments, timeout, std::move(done)); };
}

} // namespace RelayTool
