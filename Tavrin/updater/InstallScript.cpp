/*
 * Builds the shell script that replaces an installed bundle, starts it apart from the application,
 * and handles the key=value record by which it reports back. text() turns the parameters into the
 * script, while spawn() runs a script file already on disk with the environment from
 * sessionEnvironment(). outcomeText(), parseOutcome() and the script's own outcome function share
 * one format, so a key renamed in one must be renamed in the others.
 */
#include "InstallScript.h"

#include <QFile>
#include <QRegularExpression>

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <vector>

namespace InstallScript {

// Inside single quotes sh expands nothing, so $ and backticks stay literal. A quote cannot be
// escaped there, so the string is closed and reopened around it: it's becomes 'it'\''s'.
QString shellQuoted(const QString &value)
{
    QString inner = value;
    inner.replace(QLatin1String("'"), QLatin1String("'\\''"));
    return QLatin1Char('\'') + inner + QLatin1Char('\'');
}

bool isSafeVersionName(const QString &version)
{
    // No slash is allowed and the first character cannot be a dot, so "..", ".hidden" and "a/b"
    // fail while "1.5.0+2" passes.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_+-][A-Za-z0-9._+-]{0,63}$"));
    return pattern.match(version).hasMatch();
}

QString text(const Parameters &p)
{
    QString s = QStringLiteral("#!/bin/sh\n"
                               "# Tavrin update helper, written by the updater; runs detached from the app.\n"
                               "PID=");
    s += QString::number(p.pid);
    s += QStringLiteral("\nSRC=") + shellQuoted(p.source);
    s += QStringLiteral("\nDST=") + shellQuoted(p.destination);
    s += QStringLiteral("\nVERSION=") + shellQuoted(p.version);
    s += QStringLiteral("\nRELAUNCH=") + (p.relaunch ? QLatin1Char('1') : QLatin1Char('0'));
    s += QStringLiteral("\nLOG=") + shellQuoted(p.logPath);
    s += QStringLiteral("\nREQ=") + shellQuoted(p.requirement);
    s += QStringLiteral("\nOUTCOME=") + shellQuoted(p.outcomePath);
    // The script's tools come from a fixed PATH, while the session's own is kept in SESSION_PATH
    // for the relaunch. outcome writes a .tmp file and renames it, so a failed write leaves the
    // previous record whole. kill -0 sends no signal; it only asks whether the pid still exists.
    s += QStringLiteral(R"sh(
SESSION_PATH=$PATH
PATH=/usr/bin:/bin:/usr/sbin:/sbin
# Messages in one language: the causes below are read from them.
LC_ALL=C
export LC_ALL
exec >>"$LOG" 2>&1
trap '' HUP INT TERM
echo "$(date '+%F %T') update start pid=$PID dst=$DST"
# The next start tells the user why; on a full disk the file the updater
# wrote before starting us ("started") still says that it failed.
outcome() {
  [ -n "$OUTCOME" ] || return 0
  printf 'result=failed\nversion=%s\ncause=%s\nsource=%s\n' "$VERSION" "$1" "$SRC" >"$OUTCOME.tmp" 2>/dev/null \
    && mv -f "$OUTCOME.tmp" "$OUTCOME"
}
cause_of() {
  case "$1" in
    *"No space left on device"*|*"Disk quota exceeded"*) echo nospace;;
    *"Permission denied"*|*"Read-only file system"*|*"Operation not permitted"*) echo permission;;
    *) echo "$2";;
  esac
}
i=0
while kill -0 "$PID" 2>/dev/null; do
  i=$((i + 1))
  if [ "$i" -gt )sh");
    // The bound counts passes: 600 of them at 0.1 s give up after about 60 s, without a relaunch.
    s += QString::number(p.waitBound);
    // The copy itself is verified, not SRC, so what was checked is what gets moved. The new link
    // is made under a temporary name and renamed over DST, so DST leads to either the old or the
    // new version throughout; -T keeps mv from moving into the folder DST points to. The old
    // version goes last: from versions/1.4.0 to 1.5.0, 1.4.0 is removed once the link names 1.5.0.
    s += QStringLiteral(R"sh( ]; then echo "abort: app still running"; outcome running; exit 1; fi
  sleep 0.1
done
PARENT=$(dirname "$DST")
NAME=$(basename "$DST")
NEWDIR="$PARENT/.$NAME.update-$$"
NEW="$NEWDIR/$VERSION"
LINK="$PARENT/.$NAME.update-$$.link"
OLD="$PARENT/.$NAME.old-$$"
TARGET="$PARENT/versions/$VERSION"
relaunch_and_exit() {
  if [ "$RELAUNCH" = 1 ] && [ -x "$DST/bin/tavrin" ]; then setsid -f env PATH="$SESSION_PATH" "$DST/bin/tavrin" </dev/null >/dev/null 2>&1; fi
  exit "$1"
}
if [ -z "$REQ" ]; then echo "abort: no signing requirement"; outcome verify; relaunch_and_exit 1; fi
if [ ! -d "$SRC" ] || [ ! -d "$DST" ]; then echo "abort: missing bundle"; outcome other; relaunch_and_exit 1; fi
ROOT=$(cd -P "$PARENT" && pwd) || { echo "abort: missing install root"; outcome other; relaunch_and_exit 1; }
OLDVER=$(readlink "$DST")
rm -rf "$NEWDIR"
if ! ERR=$(mkdir -p "$NEWDIR" 2>&1); then
  echo "$ERR"; echo "abort: cannot create $NEWDIR"; outcome "$(cause_of "$ERR" other)"; relaunch_and_exit 1
fi
if ! ERR=$(cp -a "$SRC" "$NEW" 2>&1); then
  echo "$ERR"; echo "abort: copy failed"; rm -rf "$NEWDIR"; outcome "$(cause_of "$ERR" copy)"; relaunch_and_exit 1
fi
if ! "$DST/bin/tavrin" --verify-bundle "$NEW" "$REQ"; then
  echo "abort: signature check of the copy failed"; rm -rf "$NEWDIR"; outcome verify; relaunch_and_exit 1
fi
# Started again meanwhile (by the user, at login)? Then swap nothing.
if ls -l /proc/[0-9]*/exe 2>/dev/null | grep -F -q -- "-> $ROOT/"; then
  echo "abort: Tavrin is running again"; rm -rf "$NEWDIR"; outcome running; exit 1
fi
mkdir -p "$PARENT/versions"
if ! ERR=$(mv -T "$NEW" "$TARGET" 2>&1); then
  echo "$ERR"; echo "abort: cannot move new version"; rm -rf "$NEWDIR"; outcome "$(cause_of "$ERR" other)"; relaunch_and_exit 1
fi
rm -rf "$NEWDIR"
rm -f "$LINK"
if ! ln -s "versions/$VERSION" "$LINK" || ! mv -T "$LINK" "$DST"; then
  echo "abort: cannot switch current"
  rm -f "$LINK"
  rm -rf "$TARGET"
  if [ ! -d "$DST" ]; then echo "FATAL: current no longer resolves"; outcome other; exit 2; fi
  outcome other
  relaunch_and_exit 1
fi
case "$OLDVER" in
  versions/*/*|*..*) ;;
  versions/?*) if [ "$OLDVER" != "versions/$VERSION" ] && mv -T "$PARENT/$OLDVER" "$OLD"; then rm -rf "$OLD"; fi;;
esac
[ -z "$OUTCOME" ] || rm -f "$OUTCOME"
echo "$(date '+%F %T') update done"
relaunch_and_exit 0)sh");
    return s;
}

QByteArray outcomeText(const Outcome &o)
{
    // The multi-argument arg() fills all places in one pass, so a "%2" inside a path stays as it
    // is.
    return QStringLiteral("result=%1\nversion=%2\ncause=%3\nsource=%4\n")
        .arg(o.result, o.version, o.cause, o.source)
        .toUtf8();
}

std::optional<Outcome> parseOutcome(const QByteArray &bytes)
{
    Outcome o;
    for (const QByteArray &line : bytes.split('\n')) {
        // Only the first '=' splits, so a source path may contain more of them.
        const qsizetype equals = line.indexOf('=');
        if (equals <= 0)
            continue;
        const QByteArray key = line.left(equals);
        const QString value = QString::fromUtf8(line.mid(equals + 1));
        if (key == "result")
            o.result = value;
        else if (key == "version")
            o.version = value;
        else if (key == "cause")
            o.cause = value;
        else if (key == "source")
            o.source = value;
    }
    // Cause and source may be missing, but an empty or cut-off file without result or version
    // counts as no record.
    if (o.result.isEmpty() || o.version.isEmpty())
        return std::nullopt;
    return o;
}

QList<QByteArray> sessionEnvironment(const QList<QByteArray> &environment, const QString &home)
{
    // HOME is dropped because it is appended below; otherwise the child could get two.
    static const QList<QByteArray> dropped{
        "HOME",          "LISTEN_FDS",         "LISTEN_PID",          "LISTEN_FDNAMES",
        "NOTIFY_SOCKET", "DESKTOP_STARTUP_ID", "XDG_ACTIVATION_TOKEN"};
    QList<QByteArray> result;
    bool hasPath = false;
    for (const QByteArray &entry : environment) {
        const qsizetype equals = entry.indexOf('=');
        if (equals <= 0 || dropped.contains(entry.left(equals)))
            continue;
        hasPath = hasPath || entry.startsWith("PATH=");
        result << entry;
    }
    if (!hasPath)
        result << QByteArrayLiteral("PATH=/usr/bin:/bin:/usr/sbin:/sbin");
    result << QByteArrayLiteral("HOME=") + QFile::encodeName(home);
    return result;
}

std::expected<void, QString> spawn(const QString &scriptPath, const QString &home)
{
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_t actions;
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    // The actions run in the child in this order. Output is discarded until the script redirects
    // itself to its log.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);

    const QByteArray script = QFile::encodeName(scriptPath);
    QList<QByteArray> current;
    for (char **entry = environ; entry && *entry; ++entry)
        current << QByteArray(*entry);
    // argv and envp hold bare pointers into script and environment, so both must stay alive and
    // unchanged until posix_spawn returns.
    const QList<QByteArray> environment = sessionEnvironment(current, home);
    char sh[] = "/bin/sh";
    std::vector<char *> argv{sh, const_cast<char *>(script.constData()), nullptr};
    std::vector<char *> envp;
    for (const QByteArray &entry : environment)
        envp.push_back(const_cast<char *>(entry.constData()));
    envp.push_back(nullptr);
    pid_t child = 0;
    const int r = posix_spawn(&child, "/bin/sh", &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // posix_spawn returns the error number instead of setting errno, so 2 becomes "spawn:2".
    // Success means only that the shell started, not that it could read the script.
    if (r != 0)
        return std::unexpected(QStringLiteral("spawn:") + QString::number(r));
    return {};
}

} // namespace InstallScript
