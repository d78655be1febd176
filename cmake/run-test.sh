#!/usr/bin/env bash
# Runs one test with a home and data folders of its own, removed afterwards,
# so no test reads or writes the developer's real settings or library.
# With TAVRIN_TEST_AUDIO set, the test also gets a sound server of its own with
# a silent sink: build machines have no sound card and no user session.
set -u
tmp=$(mktemp -d "${TMPDIR:-/tmp}/tavrin-test.XXXXXX")
sound=
cleanup() {
  [ -n "$sound" ] && kill "$sound" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
export HOME="$tmp/home" XDG_DATA_HOME="$tmp/data" XDG_CONFIG_HOME="$tmp/config" \
       XDG_CACHE_HOME="$tmp/cache" XDG_RUNTIME_DIR="$tmp/run" TMPDIR="$tmp/tmp"
mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$TMPDIR"
mkdir -m 0700 -p "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=offscreen TAVRIN_TEST=1 QT_QUICK_CONTROLS_STYLE=TavrinStyle
if [ -n "${TAVRIN_TEST_AUDIO:-}" ]; then
  # Its socket lies in the test's own runtime folder, where clients look first.
  unset PULSE_SERVER
  if ! pulseaudio --daemonize=yes -n --exit-idle-time=-1 --disallow-exit --use-pid-file=yes \
         --log-level=error --load="module-null-sink sink_name=silent" \
         --load=module-native-protocol-unix 2>"$tmp/sound.log"; then
    echo "run-test: the test sound server did not start: $(tail -1 "$tmp/sound.log")" >&2
    exit 1
  fi
  sound=$(cat "$XDG_RUNTIME_DIR/pulse/pid")
fi
"$@"
exit $?
