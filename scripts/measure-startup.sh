#!/usr/bin/env bash
# Start-up against a bare window, in the same run: process start (the kernel's,
# before exec) to the first card on the 60-track demo and to the first frame of
# bin/minimal-window, each cold in two ways (every cache empty: QML's disk
# cache and the shader caches; QML's disk cache only, the shader caches kept)
# and warm (a later start on the same caches), the median of RUNS and the
# load. The bare window is measured at its own 640x400 and at the
# application's window size: a software renderer's first frame grows with the
# pixels it fills. Then a large library against the 60-track demo: first card
# after the window's first frame, CPU seconds, and the peak memory above the
# small library's against the size of the working copy file.
# Usage, after a build: scripts/measure-startup.sh [TRACKS (100000)] [RUNS (3)]
# TRACKS=0 measures only the start against the bare window.
# Draws under Xvfb when it is installed, as a desktop does; offscreen otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."
tracks=${1:-100000}
runs=${2:-3}
bin=${TAVRIN_BUILD_DIR:-$PWD/build}/bin
[[ -x $bin/tavrin && -x $bin/minimal-window ]] || { echo "build the project first (bash scripts/build.sh)"; exit 1; }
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

# The application's window size, as its theme sets it.
app_size=$(awk -F'[:; ]+' '/readonly property real windowWidth:/ { w = $NF } /readonly property real windowHeight:/ { h = $NF }
    END { print w "x" h }' TavrinUI/kit/Theme.qml)
[[ $app_size =~ ^[0-9]+x[0-9]+$ ]] || { echo "the window size was not found in TavrinUI/kit/Theme.qml" >&2; exit 1; }

# Milliseconds from process start to the first frame of the bare window of
# size $1, on the caches of $2 and $3.
window_start() {
    local size=$1
    shift
    local caches=("XDG_CACHE_HOME=$1")
    [[ -z ${2:-} ]] || caches+=("QML_DISK_CACHE_PATH=$2")
    rm -rf "$work/xdg-run" "$work/bare"
    mkdir -m 700 "$work/xdg-run"
    mkdir -p "$work/bare"
    env HOME="$work/bare" XDG_CONFIG_HOME="$work/bare/.config" "${caches[@]}" \
        XDG_RUNTIME_DIR="$work/xdg-run" "${display[@]}" \
        timeout 60 "$bin/minimal-window" --quit --size "$size" >"$work/window.log" 2>&1 || true
    grep -o 'FIRST FRAME at=[0-9.]*' "$work/window.log" | sed 's/.*=//' | grep . \
        || { echo "minimal-window drew no frame: $(tail -2 "$work/window.log" | tr '\n' ' ')" >&2; exit 1; }
}

# Milliseconds from process start to the first card on a fresh copy of the
# 60-track home, on the caches of $1 and $2; the app is stopped once it is drawn.
card_start() {
    local home=$work/run caches=("XDG_CACHE_HOME=$1")
    [[ -z ${2:-} ]] || caches+=("QML_DISK_CACHE_PATH=$2")
    rm -rf "$home" "$work/xdg-run"
    cp -a "$work/home-60" "$home"
    mkdir -m 700 "$work/xdg-run"
    env HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config" \
        "${caches[@]}" XDG_RUNTIME_DIR="$work/xdg-run" "${display[@]}" \
        TAVRIN_TEST=1 TAVRIN_REDUCE_MOTION=1 QT_LOGGING_RULES="com.tavrin.mac.startup.debug=true" \
        "$bin/tavrin" >"$work/app.log" 2>&1 &
    local pid=$! i
    for i in $(seq 1 1200); do
        grep -q 'STARTUP first card drawn\|STARTUP post-start without a card' "$work/app.log" && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
    done
    kill "$pid" 2>/dev/null || true
    for i in $(seq 1 100); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    grep -o 'STARTUP first card drawn at=[0-9.]*' "$work/app.log" | sed 's/.*=//' | grep . \
        || { echo "tavrin drew no first card: $(tail -2 "$work/app.log" | tr '\n' ' ')" >&2; exit 1; }
}

median() { sort -n | awk '{ v[NR] = $1 } END { printf "%.0f", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

make_home 60
# One start of each, not counted, so the programs' own files are read from
# memory in every counted run as well.
window_start 640x400 "$work/cache-window" >/dev/null
card_start "$work/cache-app" >/dev/null
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
for f in window-cold window-warm large-cold large-qml large-warm card-cold card-qml card-warm; do : >"$work/$f"; done
for run in $(seq 1 "$runs"); do
    load=$(cut -d' ' -f1 /proc/loadavg)
    # Every cache empty, then warm: the third start on those caches. The
    # second still adds programs to the driver's shader cache, so only the
    # third starts as a start after earlier sessions does.
    rm -rf "$work/cache-window" "$work/cache-app"
    mkdir "$work/cache-window" "$work/cache-app"
    wc=$(window_start 640x400 "$work/cache-window")
    window_start 640x400 "$work/cache-window" >/dev/null
    ww=$(window_start 640x400 "$work/cache-window")
    rm -rf "$work/cache-window"/*
    lc=$(window_start "$app_size" "$work/cache-window")
    window_start "$app_size" "$work/cache-window" >/dev/null
    lw=$(window_start "$app_size" "$work/cache-window")
    cc=$(card_start "$work/cache-app")
    card_start "$work/cache-app" >/dev/null
    cw=$(card_start "$work/cache-app")
    # QML's disk cache empty, the shader caches as the warm starts left them.
    rm -rf "$work/qml-window" "$work/qml-app"
    mkdir "$work/qml-window" "$work/qml-app"
    lq=$(window_start "$app_size" "$work/cache-window" "$work/qml-window")
    cq=$(card_start "$work/cache-app" "$work/qml-app")
    echo "$wc" >>"$work/window-cold"; echo "$ww" >>"$work/window-warm"
    echo "$lc" >>"$work/large-cold"; echo "$lq" >>"$work/large-qml"; echo "$lw" >>"$work/large-warm"
    echo "$cc" >>"$work/card-cold"; echo "$cq" >>"$work/card-qml"; echo "$cw" >>"$work/card-warm"
    printf 'run %d: load=%s window first frame 640x400 cold=%.0fms warm=%.0fms, %s cold=%.0fms qml-cold=%.0fms warm=%.0fms; first card (60 tracks) cold=%.0fms qml-cold=%.0fms warm=%.0fms\n' \
        "$run" "$load" "$wc" "$ww" "$app_size" "$lc" "$lq" "$lw" "$cc" "$cq" "$cw"
done
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
wc=$(median <"$work/window-cold"); ww=$(median <"$work/window-warm")
lc=$(median <"$work/large-cold"); lq=$(median <"$work/large-qml"); lw=$(median <"$work/large-warm")
cc=$(median <"$work/card-cold"); cq=$(median <"$work/card-qml"); cw=$(median <"$work/card-warm")
printf 'median of %d: window first frame 640x400 cold=%sms warm=%sms, %s cold=%sms qml-cold=%sms warm=%sms\n' \
    "$runs" "$wc" "$ww" "$app_size" "$lc" "$lq" "$lw"
printf 'first card, against the %s window (and the 640x400 one):\n' "$app_size"
printf '  cold, every cache empty=%sms (%sx, %sx)\n' "$cc" "$(ratio "$cc" "$lc")" "$(ratio "$cc" "$wc")"
printf '  cold, QML cache empty=%sms (%sx)\n' "$cq" "$(ratio "$cq" "$lq")"
printf '  warm=%sms (%sx, %sx)\n' "$cw" "$(ratio "$cw" "$lw")" "$(ratio "$cw" "$ww")"
printf 'load average (1, 5, 15 min) before=%s after=%s, %s processors\n' \
    "$load_before" "$(cut -d' ' -f1-3 /proc/loadavg)" "$(nproc)"
((tracks > 0)) || exit 0

make_home "$tracks"
file=$(stat -c %s "$work/home-$tracks/.local/share/Tavrin/snapshot.json")
for run in $(seq 1 "$runs"); do
    measure 60
    measure "$tracks"
    awk -v big="$(cat "$work/peak-$tracks")" -v small="$(cat "$work/peak-60")" -v file="$file" \
        'BEGIN { printf "run %d: peak above the 60-track run / working copy file = (%d - %d) / %.1f MiB = %.2f\n",
                 '"$run"', big, small, file / 1048576, (big - small) * 1048576 / file }'
done
