#!/usr/bin/env bash
# Installs what is missing, builds, makes an encrypted demo library in a demo home (once)
# and starts Tavrin on it. Without a display it runs under xvfb-run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
build=${TAVRIN_BUILD_DIR:-$root/build}
demo=${TAVRIN_DEMO_HOME:-$root/demo-home}
mkdir -p "$demo"
if [ -x "$build/bin/demo-library" ] && [ ! -e "$demo/Library/Pioneer/rekordbox/master.db" ]; then
  # Encrypted, as rekordbox 6 and 7 keep every library: the path real users take.
  "$build/bin/demo-library" --home "$demo" --encrypted
fi
export HOME="$demo" XDG_DATA_HOME="$demo/.local/share" XDG_CONFIG_HOME="$demo/.config" \
       XDG_CACHE_HOME="$demo/.cache"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1600x1000x24" "$build/bin/tavrin" "$@"
fi
exec "$build/bin/tavrin" "$@"
