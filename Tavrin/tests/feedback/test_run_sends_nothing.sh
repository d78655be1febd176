#!/bin/bash
# The app started as a test run (TAVRIN_TEST=1) sends nothing: a message waiting in the outbox stays there and a
# listener at the configured API host hears no connection, well past the 8 s the resend waits.
# Usage: test_run_sends_nothing.sh <tavrin binary> [seconds]
set -u
app=$1 seconds=${2:-15}
work=$(mktemp -d) app_pid= listener_pid=
cleanup() {
  [[ -n $app_pid ]] && kill -9 "$app_pid" 2>/dev/null
  [[ -n $listener_pid ]] && kill "$listener_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; [[ -f $work/app.log ]] && tail -5 "$work/app.log"; exit 1; }

export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share \
       XDG_CACHE_HOME=$work/home/.cache XDG_RUNTIME_DIR=$work/run QT_QPA_PLATFORM=offscreen
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME/Tavrin" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

# Any connection at all is logged: the transport speaks TLS, so nothing is answered.
python3 -c '
import socket, sys
s = socket.socket(); s.bind(("127.0.0.1", 0)); s.listen(8)
open(sys.argv[1], "w").write(str(s.getsockname()[1]))
while True:
    c, peer = s.accept()
    with open(sys.argv[2], "a") as log: log.write("connection from %s:%d\n" % peer)
    c.close()
' "$work/port" "$work/heard" &
listener_pid=$!
for _ in $(seq 1 50); do [[ -s $work/port ]] && break; sleep 0.1; done
[[ -s $work/port ]] || fail "the listener did not start"
port=$(cat "$work/port")

printf '[General]\ntavrin.apiHost=127.0.0.1:%s\ntavrin.onboardingShown=true\ntavrin.onboardingVersion=1\ntavrin.deckTutorialVersion=1\ntavrin.telemetryPromptShown=true\ntavrin.telemetryConsent=true\n' \
  "$port" >"$XDG_CONFIG_HOME/com.tavrin.mac.conf"
outbox=$XDG_DATA_HOME/Tavrin/feedback-queue.json
cat >"$outbox" <<'JSON'
[
    {
        "createdAt": "2026-01-05T10:00:00Z",
        "id": "6F1C2A0E-3B7D-4E5A-9C1B-2D4E6F8A0B1C",
        "payload": {
            "app": "linux",
            "email": "dj@example.com",
            "installID": "0D9E8F7A-6B5C-4D3E-2F1A-0B9C8D7E6F5A",
            "kind": "bug",
            "os": "Debian 12",
            "text": "The deck froze after an apply.",
            "version": "1.0 (1)"
        }
    }
]
JSON
chmod 600 "$outbox"
cp "$outbox" "$work/outbox.before"

TAVRIN_TEST=1 "$app" >"$work/app.log" 2>&1 &
app_pid=$!
sleep "$seconds"
kill -0 "$app_pid" 2>/dev/null || fail "tavrin exited early"
kill -TERM "$app_pid"
for _ in $(seq 1 50); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
app_pid=

[[ -s $work/heard ]] && fail "the listener was reached: $(head -1 "$work/heard")"
[[ -f $outbox ]] || fail "the waiting message is gone"
cmp -s "$outbox" "$work/outbox.before" || fail "the outbox changed"
echo "PASS: nothing sent, the message still waits"
