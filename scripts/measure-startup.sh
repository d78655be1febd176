#!/usr/bin/env bash
# Start-up of a large library against the 60-track demo, in the same run:
# first card after the window's first frame, CPU seconds, and the peak memory
# above the small library's against the size of the working copy file.
# Usage, after a build: scripts/measure-startup.sh [TRACKS (100000)] [RUNS (3)]
# Draws under Xvfb when it is installed, as a desktop does; offscreen otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."
tracks=${1:-100000}
runs=${2:-3}
bin=${TAVRIN_BUILD_DIR:-$PWD/build}/bin
[[ -x $bin/tavrin ]] || { echo "build the project first (bash scripts/build.sh)"; exit 1; }
work=$(mktemp -d)
xvfb=
cleanup() { [[ -n $xvfb ]] && kill "$xvfb" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT

display=()
if command -v Xvfb >/dev/null; then
    number=$((100 + RANDOM % 800))
    Xvfb ":$number" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    sleep 1
    display=(DISPLAY=":$number" QT_QPA_PLATFORM=xcb)
else
    display=(QT_QPA_PLATFORM=offscreen)
fi

# A demo library with its working copy on disk, as after a first start.
make_home() {
    local home=$work/home-$1
    mkdir -p "$home/.config" "$home/.local/share/Tavrin"
    "$bin/demo-library" --home "$home" --tracks "$1" >/dev/null
    printf '[General]\ntavrin.onboardingShown=true\ntavrin.onboardingVersion=1\ntavrin.deckTutorialVersion=1\ntavrin.telemetryPromptShown=true\ntavrin.telemetryConsent=false\n' \
        >"$home/.config/com.tavrin.mac.conf"
    "$bin/quarnel" snapshot --db "$home/Library/Pioneer/rekordbox/master.db" \
        --out "$home/.local/share/Tavrin/snapshot.json" >/dev/null
}

# One start on a fresh copy of the home, until the post-start work is done.
measure() {
    local n=$1 home=$work/run
    rm -rf "$home" "$work/xdg-run"
    cp -a "$work/home-$n" "$home"
    mkdir -m 700 "$work/xdg-run"
    local load
    load=$(cut -d' ' -f1 /proc/loadavg)
    env HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config" \
        XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$work/xdg-run" "${display[@]}" \
        TAVRIN_TEST=1 TAVRIN_REDUCE_MOTION=1 QT_LOGGING_RULES="com.tavrin.mac.startup.debug=true" \
        "$bin/tavrin" >"$work/app.log" 2>&1 &
    local pid=$! i
    for i in $(seq 1 240); do
        grep -q "post-start orders" "$work/app.log" && grep -q HEALTH_REPORT "$work/app.log" && break
        sleep 0.5
    done
    sleep 2  # the orders themselves
    local peak cpu window card
    peak=$(awk '/VmHWM/ { print int($2 / 1024) }' "/proc/$pid/status")
    cpu=$(awk -v hz="$(getconf CLK_TCK)" '{ printf "%.1f", ($14 + $15) / hz }' "/proc/$pid/stat")
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    window=$(grep -o 'WINDOW shown at=[0-9.]*' "$work/app.log" | sed 's/.*=//')
    card=$(grep -o 'STARTUP first card drawn at=[0-9.]*' "$work/app.log" | sed 's/.*=//')
    echo "$peak" >"$work/peak-$n"
    printf 'tracks=%s load=%s first-card-after-window=%.0fms cpu=%ss peak=%sMiB\n' \
        "$n" "$load" "$(awk -v a="$card" -v b="$window" 'BEGIN { print a - b }')" "$cpu" "$peak"
}

make_home 60
make_home "$tracks"
file=$(stat -c %s "$work/home-$tracks/.local/share/Tavrin/snapshot.json")
for run in $(seq 1 "$runs"); do
    measure 60
    measure "$tracks"
    awk -v big="$(cat "$work/peak-$tracks")" -v small="$(cat "$work/peak-60")" -v file="$file" \
        'BEGIN { printf "run %d: peak above the 60-track run / working copy file = (%d - %d) / %.1f MiB = %.2f\n",
                 '"$run"', big, small, file / 1048576, (big - small) * 1048576 / file }'
done
