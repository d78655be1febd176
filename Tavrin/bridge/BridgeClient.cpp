/*
 * Turns each bridge command into one run of the child executable and its standard output into a
 * typed report. A command builds its argument list, run() checks it, finds the executable, waits
 * for the child and records the outcome in the diagnostics log, and the output is then decoded as
 * JSON. Failures travel as BridgeError values through every layer, so a caller sees either a
 * report or one error. The async forms copy the client into a pool task and call the blocking form
 * there. Snapshot also compares the target file before and after the run, since its report alone
 * does not prove a new file.
 */
#include "BridgeClient.h"

#include "BridgeProcessRunner.h"
#include "ThreadPools.h"

#include "core/AppSettings.h"
#include "diagnostics/AppEvents.h"
#include "diagnostics/DiagnosticsLog.h"
#include "model/JsonFieldReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextBoundaryFinder>
#include <QThreadPool>

#include <cstring>

#include <sys/stat.h>

namespace {

const QString executableName = QStringLiteral("quarnel");

// Runs on whichever thread executes the command, so pool threads reach the shared log through here
// as well as direct callers.
void recordBridgeEvent(const QString &name, const QVariantMap &data)
{
    DiagnosticsLog::shared().record(DiagnosticsCategory::bridge, name, data);
}

qint64 elapsedMs(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

bool isExecutableFile(const QString &path)
{
    const QFileInfo info(path);
    // A folder usually carries the execute bit too, so isFile() is what keeps a directory with the
    // right name from being accepted. QFileInfo follows symbolic links, so a link to an executable
    // passes.
    return info.exists() && info.isFile() && info.isExecutable();
}

// What tells a freshly written file from the one that was there before.
struct FileStamp {
    // False with every other field zero stands for a file that could not be examined; two such
    // stamps compare equal.
    bool exists = false;
    dev_t device = 0;
    // Catches a file replaced by renaming a new one over it, even if size and modification time
    // happen to match.
    ino_t inode = 0;
    timespec modified{};
    // The inode change time moves on every write and cannot be set back the way the modification
    // time can, so it reveals a rewrite that restored the old modification time.
    timespec changed{};
    off_t size = 0;

    static FileStamp of(const QString &path)
    {
        struct stat st {};
        // Any stat failure, not just a missing file, gives the empty stamp. stat follows links, so
        // the stamp describes the target of a link.
        if (::stat(QFile::encodeName(path).constData(), &st) != 0)
            return {};
        return {true, st.st_dev, st.st_ino, st.st_mtim, st.st_ctim, st.st_size};
    }

    [[nodiscard]] bool sameAs(const FileStamp &o) const
    {
        // timespec has no equality operator, hence the separate seconds and nanoseconds; comparing
        // seconds alone would miss a rewrite within the same second.
        return exists == o.exists && device == o.device && inode == o.inode && modified.tv_sec == o.modified.tv_sec
               && modified.tv_nsec == o.modified.tv_nsec && changed.tv_sec == o.changed.tv_sec
               && changed.tv_nsec == o.changed.tv_nsec && size == o.size;
    }
};

// The report of a run, or the run's failure.
template <typename Report>
BridgeClient::Result<Report> decoded(const BridgeClient::Result<ProcessOutput> &output)
{
    // A run that never produced output keeps its own error. A child that exited with a non-zero
    // status is not such a case: its output goes on to decodeReport, because it may still hold a
    // readable report.
    if (!output)
        return std::unexpected(output.error());
    return BridgeClient::decodeReport<Report>(*output);
}

} // namespace

// --- reports ---

Decoded<BridgeClient::LocateReport> BridgeClient::LocateReport::fromJson(const QJsonObject &json)
{
    LocateReport r;
    JsonFieldReader reader(json);
    // Required keys must be there even when the answer is negative: dbPath is demanded also when
    // dbExists is false. The optional ones land in std::optional fields, which keeps an unknown
    // cloudSyncEnabled apart from a false one.
    reader.required(QStringLiteral("ok"), r.ok);
    reader.optional(QStringLiteral("optionsPath"), r.optionsPath);
    reader.required(QStringLiteral("dbPath"), r.dbPath);
    reader.required(QStringLiteral("dbExists"), r.dbExists);
    reader.required(QStringLiteral("fromRekordboxConfig"), r.fromRekordboxConfig);
    reader.required(QStringLiteral("analysisRoot"), r.analysisRoot);
    reader.required(QStringLiteral("analysisRootExists"), r.analysisRootExists);
    reader.optional(QStringLiteral("cloudSyncEnabled"), r.cloudSyncEnabled);
    reader.optional(QStringLiteral("agentRunning"), r.agentRunning);
    // The reader has been filling r in place, and result() settles whether the caller gets that
    // report or a decode error, so it has to come after the last field.
    return reader.result(std::move(r));
}

Decoded<BridgeClient::LocateReport> BridgeClient::LocateReport::fromJson(const QByteArray &bytes)
{
    const auto object = JsonFieldReader::parseObject(bytes);
    // Bytes that do not parse to a JSON object end here with the parser's error, before any field
    // is looked at.
    if (!object)
        return std::unexpected(object.error());
    return fromJson(*object);
}

QJsonObject BridgeClient::LocateReport::toJson() const
{
    // The keys must stay the same as those in fromJson, or a written report could not be read
    // back.
    QJsonObject json;
    JsonFieldWriter::put(json, QStringLiteral("ok"), ok);
    JsonFieldWriter::put(json, QStringLiteral("optionsPath"), optionsPath);
    JsonFieldWriter::put(json, QStringLiteral("dbPath"), dbPath);
    JsonFieldWriter::put(json, QStringLiteral("dbExists"), dbExists);
    JsonFieldWriter::put(json, QStringLiteral("fromRekordboxConfig"), fromRekordboxConfig);
    JsonFieldWriter::put(json, QStringLiteral("analysisRoot"), analysisRoot);
    JsonFieldWriter::put(json, QStringLiteral("analysisRootExists"), analysisRootExists);
    JsonFieldWriter::put(json, QStringLiteral("cloudSyncEnabled"), cloudSyncEnabled);
    JsonFieldWriter::put(json, QStringLiteral("agentRunning"), agentRunning);
    return json;
}

Decoded<BridgeClient::SnapshotCommandReport> BridgeClient::SnapshotCommandReport::fromJson(const QJsonObject &json)
{
    SnapshotCommandReport r;
    JsonFieldReader reader(json);
    // Only "ok" is required, so a short failure such as {"ok":false,"error":"locked"} still
    // decodes and its text can reach the user.
    reader.required(QStringLiteral("ok"), r.ok);
    reader.optional(QStringLiteral("out"), r.out);
    reader.optional(QStringLiteral("trackCount"), r.trackCount);
    reader.optional(QStringLiteral("error"), r.error);
    reader.optional(QStringLiteral("detail"), r.detail);
    return reader.result(std::move(r));
}

Decoded<BridgeClient::SnapshotCommandReport> BridgeClient::SnapshotCommandReport::fromJson(const QByteArray &bytes)
{
    const auto object = JsonFieldReader::parseObject(bytes);
    if (!object)
        return std::unexpected(object.error());
    return fromJson(*object);
}

// --- executable and runs ---

std::optional<QString> BridgeClient::bridgeExecutableURL(const QString &bridgeDir, const QString &executableDir)
{
    // The search order is the reverse of the parameter order. With bridgeDir "/b" and
    // executableDir "/app", "/app/quarnel" is tried first and "/b/quarnel" only if that one does
    // not qualify.
    for (const QString &dir : {executableDir, bridgeDir}) {
        // A relative folder would depend on the working folder of the moment.
        if (dir.isEmpty() || !QDir::isAbsolutePath(dir))
            continue;
        const QString candidate = QDir(dir).filePath(executableName);
        if (isExecutableFile(candidate))
            return candidate;
    }
    return std::nullopt;
}

std::optional<QString> BridgeClient::bridgeExecutableURL() const
{
    // The application's folder is asked for at each call and only when the options name no other,
    // so QCoreApplication supplies the default.
    return bridgeExecutableURL(bridgeDir, options.executableDir.value_or(QCoreApplication::applicationDirPath()));
}

QString BridgeClient::expectedExecutablePath() const
{
    return QDir(bridgeDir).filePath(executableName);
}

BridgeClient::Result<ProcessOutput> BridgeClient::run(const QStringList &arguments, std::optional<int> timeoutSeconds,
                                                      const std::function<bool()> &isCancelled) const
{
    // Label for the log events; it keeps them readable when the argument list is empty.
    const QString cmd = arguments.isEmpty() ? QStringLiteral("-") : arguments.first();

    // Every argument after "--db" is the database; refuse before anything starts.
    for (qsizetype i = 0; i + 1 < arguments.size(); ++i) {
        // The loop stops one short of the end so that i + 1 is always valid; a trailing "--db"
        // without a value is therefore not examined. An empty path fails the test as well:
        // {"check", "--db", ""} is refused here, and so is a path that still begins with a tilde.
        if (arguments.at(i) == QLatin1String("--db") && !arguments.at(i + 1).startsWith(QLatin1Char('/'))) {
            const BridgeError error = BridgeError::dbPathNotAbsolute(arguments.at(i + 1));
            recordBridgeEvent(QStringLiteral("failed"), {{QStringLiteral("cmd"), cmd},
                                                         {QStringLiteral("kind"), error.diagnosticsKind()},
                                                         {QStringLiteral("ms"), 0}});
            return std::unexpected(error);
        }
    }

    // Looked up afresh for each run, so an executable installed or removed in the meantime is
    // noticed without rebuilding the client.
    const auto executable = bridgeExecutableURL();
    if (!executable) {
        recordBridgeEvent(QStringLiteral("binaryMissing"), {{QStringLiteral("cmd"), cmd}});
        return std::unexpected(BridgeError::binaryMissing(expectedExecutablePath()));
    }

    BridgeProcessRunner::Limits limits;
    // Without a time-out the runner's own default limit stays in place. Negative values count as
    // zero. 20 seconds at the default 1000 ms give 20000 ms; a test that sets second to 10 ms
    // waits 200 ms.
    if (timeoutSeconds)
        limits.timeout = options.second * std::max(0, *timeoutSeconds);
    limits.killGrace = options.killGrace;
    limits.drainGrace = options.drainGrace;
    limits.maxStreamBytes = options.maxStreamBytes;
    BridgeProcessRunner runner(*executable, arguments, BridgeProcessRunner::workingDirectory(bridgeDir), limits);

    // The steady clock is unaffected by changes to the system time, so the logged duration cannot
    // jump or turn negative.
    const auto start = std::chrono::steady_clock::now();
    auto result = runner.run(isCancelled);
    const qint64 ms = elapsedMs(start);

    switch (result.end) {
    case BridgeProcessRunner::Result::End::exited:
        // The exit status is logged before the output is moved into the result on the next
        // statement.
        recordBridgeEvent(QStringLiteral("run"), {{QStringLiteral("cmd"), cmd},
                                                  {QStringLiteral("exit"), result.output.exitCode},
                                                  {QStringLiteral("ms"), ms}});
        return std::move(result.output);
    case BridgeProcessRunner::Result::End::timedOut: {
        const QString command = arguments.isEmpty() ? QStringLiteral("?") : arguments.first();
        // Reports the seconds asked for, not the scaled limit, so the message reads 20 even when a
        // shortened second made the wait 200 ms.
        const BridgeError error = BridgeError::timeout(command, timeoutSeconds.value_or(0));
        recordBridgeEvent(QStringLiteral("failed"), {{QStringLiteral("cmd"), cmd},
                                                     {QStringLiteral("kind"), error.diagnosticsKind()},
                                                     {QStringLiteral("ms"), ms}});
        return std::unexpected(error);
    }
    // The one case that leaves the switch; the code after it may therefore rely on launchError
    // being the reason for the failure.
    case BridgeProcessRunner::Result::End::launchFailed:
        break;
    }
    recordErrorEvent(QStringLiteral("bridge.launchFailed"), PlatformError::posix(result.launchError),
                     {{QStringLiteral("cmd"), cmd}});
    // A file that was found but could not be started is reported under the same error kind as a
    // missing one, with the system's reason added, for example "/b/quarnel: Permission denied".
    // strerror answers in the locale's encoding, hence fromLocal8Bit.
    return std::unexpected(BridgeError::binaryMissing(*executable + QStringLiteral(": ")
                                                      + QString::fromLocal8Bit(std::strerror(result.launchError))));
}

// --- commands ---

QStringList BridgeClient::locateArguments()
{
    // Carries no "--db", so the absolute path check in run() does not apply and locate works while
    // dbPath is still empty.
    return {QStringLiteral("locate")};
}

QStringList BridgeClient::snapshotArguments(const QString &outPath) const
{
    return {QStringLiteral("snapshot"), QStringLiteral("--db"), dbPath, QStringLiteral("--out"), outPath};
}

QStringList BridgeClient::checkArguments() const
{
    return {QStringLiteral("check"), QStringLiteral("--db"), dbPath};
}

QStringList BridgeClient::applyArguments(const QString &journalPath, bool dryRun, bool writeFileTags,
                                         const std::optional<QString> &undoDir) const
{
    // Each path is a list element of its own, so spaces in it need no quoting.
    QStringList args{QStringLiteral("apply"), QStringLiteral("--db"), dbPath, QStringLiteral("--journal"), journalPath};
    if (dryRun)
        args << QStringLiteral("--dry-run");
    if (writeFileTags)
        args << QStringLiteral("--write-file-tags");
    // Presence decides, not content: an undoDir that is set but empty still adds the flag with an
    // empty value.
    if (undoDir)
        args << QStringLiteral("--undo-dir") << *undoDir;
    return args;
}

QStringList BridgeClient::undoArguments(const QString &planPath, const QString &journalPath, bool dryRun) const
{
    QStringList args{QStringLiteral("undo"),
                     QStringLiteral("--db"),
                     dbPath,
                     QStringLiteral("--plan"),
                     planPath,
                     QStringLiteral("--journal"),
                     journalPath};
    if (dryRun)
        args << QStringLiteral("--dry-run");
    return args;
}

QStringList BridgeClient::resolveArguments(const std::optional<QString> &undoDir) const
{
    QStringList args{QStringLiteral("resolve"), QStringLiteral("--db"), dbPath};
    if (undoDir)
        args << QStringLiteral("--undo-dir") << *undoDir;
    return args;
}

BridgeClient::Result<BridgeClient::LocateReport> BridgeClient::locate(const std::function<bool()> &isCancelled) const
{
    return decoded<LocateReport>(run(locateArguments(), locateTimeoutSeconds, isCancelled));
}

BridgeClient::Result<void> BridgeClient::snapshot(const QString &outPath,
                                                  const std::function<bool()> &isCancelled) const
{
    // Must be taken before the run starts; afterwards there would be nothing to tell an old file
    // at outPath from a new one.
    const FileStamp before = FileStamp::of(outPath);
    const auto output = run(snapshotArguments(outPath), snapshotTimeoutSeconds, isCancelled);
    if (!output)
        return std::unexpected(output.error());

    const QString stderrText = outputText(output->stderrData, outputTextLimit);
    const auto report = SnapshotCommandReport::fromJson(output->stdoutData);
    // With no readable report the exit status picks the message: standard error for a failed run,
    // the undecodable standard output for one that claims success.
    if (!report) {
        if (output->exitCode != 0)
            return std::unexpected(BridgeError::nonZeroExit(output->exitCode, stderrText));
        return std::unexpected(BridgeError::badOutput(outputText(output->stdoutData, outputTextLimit)));
    }
    // The report outranks the exit status, so ok being false is a failure even with status 0. An
    // error "locked" and standard error "retry" are joined into two lines.
    if (!report->ok) {
        QStringList parts;
        if (report->error)
            parts << *report->error;
        if (!stderrText.isEmpty())
            parts << stderrText;
        return std::unexpected(BridgeError::nonZeroExit(output->exitCode, parts.join(u'\n')));
    }
    // A success that left the old file (or none) in place would pass a stale
    // working copy off as new.
    const FileStamp after = FileStamp::of(outPath);
    // Both tests are needed: a file missing before and after fails the first, an untouched earlier
    // copy fails the second. A file that was absent before and exists now passes, since the exists
    // flags differ.
    if (!after.exists || after.sameAs(before)) {
        QString text = QStringLiteral("The bridge finished, but no working copy was written.");
        if (!stderrText.isEmpty())
            text += u'\n' + stderrText;
        return std::unexpected(BridgeError::nonZeroExit(output->exitCode, text));
    }
    return {};
}

BridgeClient::Result<CheckReport> BridgeClient::check(const std::function<bool()> &isCancelled) const
{
    return decoded<CheckReport>(run(checkArguments(), checkTimeoutSeconds, isCancelled));
}

BridgeClient::Result<ApplyReport> BridgeClient::apply(const QString &journalPath, bool dryRun, bool writeFileTags,
                                                      const std::optional<QString> &undoDir) const
{
    // No time-out and no cancel callback, dry runs included, so nothing on this side cuts the
    // bridge off while it works.
    return decoded<ApplyReport>(run(applyArguments(journalPath, dryRun, writeFileTags, undoDir), std::nullopt));
}

BridgeClient::Result<UndoReport> BridgeClient::undo(const QString &planPath, const QString &journalPath,
                                                    bool dryRun) const
{
    return decoded<UndoReport>(run(undoArguments(planPath, journalPath, dryRun), std::nullopt));
}

BridgeClient::Result<ResolveReport> BridgeClient::resolve(const std::optional<QString> &undoDir,
                                                          const std::function<bool()> &isCancelled) const
{
    return decoded<ResolveReport>(run(resolveArguments(undoDir), resolveTimeoutSeconds, isCancelled));
}

// --- off the calling thread ---

QThreadPool *BridgeClient::threadPool()
{
    return &ThreadPools::shared(ThreadPools::Kind::bridge);
}

QFuture<BridgeClient::Result<ProcessOutput>> BridgeClient::runAsync(const QStringList &arguments,
                                                                    std::optional<int> timeoutSeconds) const
{
    // The task holds a copy of the client, so the caller's object may be changed or destroyed
    // while the run is still waiting or working, and the run keeps the paths it was given. The
    // cancel callback reads the future's state through the promise.
    return startCancellable<Result<ProcessOutput>>(
        [client = *this, arguments, timeoutSeconds](const std::function<bool()> &cancelled) {
            return client.run(arguments, timeoutSeconds, cancelled);
        });
}

QFuture<BridgeClient::Result<BridgeClient::LocateReport>> BridgeClient::locateAsync() const
{
    return startCancellable<Result<LocateReport>>(
        [client = *this](const std::function<bool()> &cancelled) { return client.locate(cancelled); });
}

QFuture<BridgeClient::Result<void>> BridgeClient::snapshotAsync(const QString &outPath) const
{
    return startCancellable<Result<void>>([client = *this, outPath](const std::function<bool()> &cancelled) {
        return client.snapshot(outPath, cancelled);
    });
}

QFuture<BridgeClient::Result<CheckReport>> BridgeClient::checkAsync() const
{
    return startCancellable<Result<CheckReport>>(
        [client = *this](const std::function<bool()> &cancelled) { return client.check(cancelled); });
}

QFuture<BridgeClient::Result<ApplyReport>> BridgeClient::applyAsync(const QString &journalPath, bool dryRun,
                                                                    bool writeFileTags,
                                                                    const std::optional<QString> &undoDir) const
{
    // Started without a promise, unlike the commands with a time-out: cancelling the returned
    // future does not reach the running apply.
    return QtConcurrent::run(threadPool(), [client = *this, journalPath, dryRun, writeFileTags, undoDir] {
        return client.apply(journalPath, dryRun, writeFileTags, undoDir);
    });
}

QFuture<BridgeClient::Result<UndoReport>> BridgeClient::undoAsync(const QString &planPath, const QString &journalPath,
                                                                  bool dryRun) const
{
    // Same arrangement as applyAsync, so an undo that has begun also runs to its end.
    return QtConcurrent::run(threadPool(), [client = *this, planPath, journalPath, dryRun] {
        return client.undo(planPath, journalPath, dryRun);
    });
}

QFuture<BridgeClient::Result<ResolveReport>> BridgeClient::resolveAsync(const std::optional<QString> &undoDir) const
{
    return startCancellable<Result<ResolveReport>>([client = *this, undoDir](const std::function<bool()> &cancelled) {
        return client.resolve(undoDir, cancelled);
    });
}

// --- decoding and text ---

BridgeError BridgeClient::undecodableOutput(const ProcessOutput &output)
{
    // Logs the status and the byte count but not the output itself; the text goes only into the
    // returned error.
    recordBridgeEvent(
        QStringLiteral("undecodableOutput"),
        {{QStringLiteral("exit"), output.exitCode}, {QStringLiteral("stdoutBytes"), qint64(output.stdoutData.size())}});
    if (output.exitCode != 0)
        return BridgeError::nonZeroExit(output.exitCode, outputText(output.stderrData, outputTextLimit));
    return BridgeError::badOutput(outputText(output.stdoutData, outputTextLimit));
}

QString BridgeClient::outputText(const QByteArray &bytes, int limit)
{
    // Decoding and trimming come before the cut, so the limit is not spent on trailing line breaks
    // and the cut cannot fall inside a UTF-8 sequence.
    const QString text = QString::fromUtf8(bytes).trimmed();
    if (limit <= 0)
        return {};
    if (text.size() <= limit)
        return text; // never more clusters than code units
    // Walks back from the end by whole grapheme clusters. For "abe" followed by a combining
    // accent, 4 code units, and limit 2, the boundaries met are 2 and 1, so the result is "b" and
    // the accented e, 3 code units.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.toEnd();
    qsizetype start = text.size();
    for (int kept = 0; kept < limit; ++kept) {
        const qsizetype previous = finder.toPreviousBoundary();
        // Reached when the text has more code units than the limit but fewer clusters. start is
        // then already 0 and the whole text is returned.
        if (previous < 0)
            break;
        start = previous;
    }
    return text.mid(start);
}

// --- the factory ---

BridgeClient makeBridgeClient(const AppSettings &settings)
{
    // The options keep their defaults, so the executable is first sought beside the application.
    BridgeClient client;
    client.bridgeDir = AppSettings::expandTilde(settings.bridgeDir());
    // Expansion is needed because run() accepts only a database path starting with a slash. The
    // path is not checked here; an unusable one surfaces when a command uses it.
    client.dbPath = AppSettings::expandTilde(settings.dbPath());
    return client;
}
