#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <expected>
#include <optional>

// The detached shell script that swaps in a staged version once the
// application has quit. The install root R holds versions/<version>/ and
// `current`, the relative link to the running one; DST is R/current.
namespace InstallScript {

struct Parameters {
    qint64 pid = 0;
    QString source;      // the staged bundle
    QString destination; // R/current
    QString version;     // the folder name under R/versions
    bool relaunch = false;
    QString logPath;
    // Where the script leaves its outcome for the next start: "result=failed"
    // with a cause, or the file removed once the new version is in place.
    QString outcomePath;
    QString requirement; // the signing key's id; empty refuses
    int waitBound = 600; // passes of 0.1 s while the application still runs
};

// Wraps the value in single quotes; each quote inside becomes '\''.
[[nodiscard]] QString shellQuoted(const QString &value);
// A version usable as a folder name: letters, digits, ".", "_", "+", "-", not starting with ".".
[[nodiscard]] bool isSafeVersionName(const QString &version);
[[nodiscard]] QString text(const Parameters &parameters);

// What the script left: the text the updater writes before starting it
// ("result=started"), and its reading.
struct Outcome {
    QString result; // "started", "failed"
    QString version;
    QString cause;  // "nospace", "permission", "verify", "running", "copy", "other"
    QString source; // the staged bundle it was given
};
[[nodiscard]] QByteArray outcomeText(const Outcome &outcome);
[[nodiscard]] std::optional<Outcome> parseOutcome(const QByteArray &bytes);

// The environment the script and the version it starts get: the session's
// (display, session bus, runtime folder), HOME set to `home`, a PATH when
// there is none, and nothing that belonged to this process alone (descriptors
// it was handed, a start-up token it used).
[[nodiscard]] QList<QByteArray> sessionEnvironment(const QList<QByteArray> &environment, const QString &home);

// Starts /bin/sh with the script in a session of its own, fds 0-2 on
// /dev/null and nothing else open, in the session's environment.
// The error is "spawn:" and the result code.
[[nodiscard]] std::expected<void, QString> spawn(const QString &scriptPath, const QString &home);

} // namespace InstallScript
