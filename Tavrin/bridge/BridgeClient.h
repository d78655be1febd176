#pragma once

#include "BridgeError.h"
#include "ProcessOutput.h"

#include "model/ApplyReport.h"
#include "model/CheckReport.h"
#include "model/DecodeError.h"
#include "model/ResolveReport.h"
#include "model/UndoReport.h"

#include <QByteArray>
#include <QFuture>
#include <QJsonObject>
#include <QPromise>
#include <QString>
#include <QStringList>
#include <QtConcurrent/QtConcurrentRun>

#include <chrono>
#include <concepts>
#include <expected>
#include <functional>
#include <optional>

class AppSettings;
class QThreadPool;

// Runs the bridge executable `quarnel`, one child per command, and reads its
// reports. A plain value built afresh from the settings for every command
// (makeBridgeClient). Every run blocks: call the commands off the main thread,
// or use their *Async forms, which run on the bridge's own thread pool.
class BridgeClient
{
public:
    template <typename T>
    using Result = std::expected<T, BridgeError>;

    // The bridge's answer to `locate`.
    struct LocateReport {
        bool ok = false;
        std::optional<QString> optionsPath;
        QString dbPath;
        bool dbExists = false;
        bool fromRekordboxConfig = false;
        QString analysisRoot;
        bool analysisRootExists = false;
        std::optional<bool> cloudSyncEnabled;
        std::optional<bool> agentRunning;

        [[nodiscard]] static Decoded<LocateReport> fromJson(const QJsonObject &json);
        [[nodiscard]] static Decoded<LocateReport> fromJson(const QByteArray &bytes);
        [[nodiscard]] QJsonObject toJson() const;

        bool operator==(const LocateReport &) const = default;
    };

    // The bridge's answer to `snapshot`; `out`, `trackCount` and `detail` are not used.
    struct SnapshotCommandReport {
        bool ok = false;
        std::optional<QString> out;
        std::optional<qint64> trackCount;
        std::optional<QString> error;
        std::optional<QString> detail;

        [[nodiscard]] static Decoded<SnapshotCommandReport> fromJson(const QJsonObject &json);
        [[nodiscard]] static Decoded<SnapshotCommandReport> fromJson(const QByteArray &bytes);

        bool operator==(const SnapshotCommandReport &) const = default;
    };

    // How runs are timed and bounded. The defaults are the application's; tests
    // shorten them.
    struct Options {
        // The length of one second of a command's time-out (the user still reads "20 s").
        std::chrono::milliseconds second{1000};
        // From the termination request to SIGKILL of the child's group.
        std::chrono::milliseconds killGrace{5000};
        // How long a child's leftovers may hold its output open after it ended.
        std::chrono::milliseconds drainGrace{2000};
        // Bytes kept of each output stream.
        qsizetype maxStreamBytes = qsizetype(64) * 1024 * 1024;
        // Where the executable is looked for first; absent: the application's own folder.
        std::optional<QString> executableDir;
    };

    static constexpr int locateTimeoutSeconds = 20;
    static constexpr int checkTimeoutSeconds = 120;
    static constexpr int snapshotTimeoutSeconds = 600;
    static constexpr int resolveTimeoutSeconds = 120;
    static constexpr int outputTextLimit = 2000;

    QString bridgeDir; // the bridge folder, tilde already expanded
    QString dbPath;    // rekordbox's database, tilde already expanded
    Options options;

    // The executable `quarnel`: beside the application's executable first, then in
    // the bridge folder; only an executable regular file counts. Records nothing.
    [[nodiscard]] static std::optional<QString> bridgeExecutableURL(const QString &bridgeDir,
                                                                    const QString &executableDir);
    [[nodiscard]] std::optional<QString> bridgeExecutableURL() const;
    // The place looked last, which a missing executable is reported under.
    [[nodiscard]] QString expectedExecutablePath() const;

    // One run of the bridge with `arguments` (the command's name first). A non-zero
    // exit status is not an error here. With a time-out, `isCancelled` answering
    // true stops the run as the time-out would; without one the run cannot be stopped.
    [[nodiscard]] Result<ProcessOutput> run(const QStringList &arguments, std::optional<int> timeoutSeconds,
                                            const std::function<bool()> &isCancelled = {}) const;

    // Command lines.
    [[nodiscard]] static QStringList locateArguments();
    [[nodiscard]] QStringList snapshotArguments(const QString &outPath) const;
    [[nodiscard]] QStringList checkArguments() const;
    [[nodiscard]] QStringList applyArguments(const QString &journalPath, bool dryRun, bool writeFileTags,
                                             const std::optional<QString> &undoDir) const;
    [[nodiscard]] QStringList undoArguments(const QString &planPath, const QString &journalPath, bool dryRun) const;
    [[nodiscard]] QStringList resolveArguments(const std::optional<QString> &undoDir) const;

    // The five commands. locate, check and snapshot have time-outs (20 s, 120 s,
    // 600 s); apply and undo run as long as the bridge needs.
    [[nodiscard]] Result<LocateReport> locate(const std::function<bool()> &isCancelled = {}) const;
    // Success when the report says ok and the file at `outPath` was written by this run.
    [[nodiscard]] Result<void> snapshot(const QString &outPath, const std::function<bool()> &isCancelled = {}) const;
    [[nodiscard]] Result<CheckReport> check(const std::function<bool()> &isCancelled = {}) const;
    [[nodiscard]] Result<ApplyReport> apply(const QString &journalPath, bool dryRun, bool writeFileTags,
                                            const std::optional<QString> &undoDir) const;
    [[nodiscard]] Result<UndoReport> undo(const QString &planPath, const QString &journalPath, bool dryRun) const;
    // Settles the pending undo plans a stopped apply left (120 s), the one in
    // the run's `undoDir` among them; "bridge_busy" while a writer still holds
    // the library.
    [[nodiscard]] Result<ResolveReport> resolve(const std::optional<QString> &undoDir,
                                                const std::function<bool()> &isCancelled = {}) const;

    // The same off the calling thread. Cancelling the future stops a run that has
    // a time-out (a cancelled future carries no result).
    [[nodiscard]] QFuture<Result<ProcessOutput>> runAsync(const QStringList &arguments,
                                                          std::optional<int> timeoutSeconds) const;
    [[nodiscard]] QFuture<Result<LocateReport>> locateAsync() const;
    [[nodiscard]] QFuture<Result<void>> snapshotAsync(const QString &outPath) const;
    [[nodiscard]] QFuture<Result<CheckReport>> checkAsync() const;
    [[nodiscard]] QFuture<Result<ApplyReport>> applyAsync(const QString &journalPath, bool dryRun, bool writeFileTags,
                                                          const std::optional<QString> &undoDir) const;
    [[nodiscard]] QFuture<Result<UndoReport>> undoAsync(const QString &planPath, const QString &journalPath,
                                                        bool dryRun) const;
    [[nodiscard]] QFuture<Result<ResolveReport>> resolveAsync(const std::optional<QString> &undoDir) const;

    // The report in standard output, whatever the exit status. When it does not
    // decode: the event "undecodableOutput", then nonZeroExit with standard error
    // (status not 0) or badOutput with standard output (status 0).
    template <typename Report>
    requires requires(const QByteArray &bytes)
    {
        {
            Report::fromJson(bytes)
            } -> std::same_as<Decoded<Report>>;
    }
    [[nodiscard]] static Result<Report> decodeReport(const ProcessOutput &output)
    {
        auto decoded = Report::fromJson(output.stdoutData);
        if (decoded)
            return std::move(*decoded);
        return std::unexpected(undecodableOutput(output));
    }

    // The bytes as text for a message: UTF-8 with replacement characters, trimmed,
    // the last `limit` characters (user-perceived characters, not code points).
    [[nodiscard]] static QString outputText(const QByteArray &bytes, int limit);

    // The pool bridge runs go on: apart from the global one, since apply and undo
    // may hold a thread for as long as the bridge works.
    [[nodiscard]] static QThreadPool *threadPool();

private:
    [[nodiscard]] static BridgeError undecodableOutput(const ProcessOutput &output);

    template <typename T>
    [[nodiscard]] static QFuture<T> startCancellable(std::function<T(const std::function<bool()> &)> work)
    {
        return QtConcurrent::run(threadPool(), [work = std::move(work)](QPromise<T> &promise) {
            promise.addResult(work([&promise] { return promise.isCanceled(); }));
        });
    }
};

// A new client for the settings of this moment, bridge folder and database path
// with a leading tilde expanded; never fails.
[[nodiscard]] BridgeClient makeBridgeClient(const AppSettings &settings);
