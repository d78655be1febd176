#!/usr/bin/env bash
# Writes the states of testdata/wal-writer/ again into <out>: an encrypted
# 5-track demo library in WAL mode as another program's live connection (the
# independent SQLCipher 4 implementation, hold.mjs) leaves it, copied while
# that connection is open, and as a writer that ended without closing it
# leaves it. By hand only: needs node, the npm package under
# $SQLCIPHER_CHECK_PREFIX (a folder outside the project), and a built
# demo-library.
#   SQLCIPHER_CHECK_PREFIX=/work/scratch-sqlcipher bash make-wal-states.sh <out>
# Each run writes new salts and IVs; the values and frames are the same.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
out=${1:?usage: make-wal-states.sh <out>}
: "${SQLCIPHER_CHECK_PREFIX:?set SQLCIPHER_CHECK_PREFIX to the folder holding node_modules}"
export SQLCIPHER_CHECK_PREFIX
demo=${DEMO_LIBRARY:-$root/build/bin/demo-library}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$demo" --home "$work/home" --tracks 5 --encrypted --seed 1 >/dev/null
base=$work/home/Library/Pioneer/rekordbox/master.db
rate="UPDATE djmdContent SET Rating=204 WHERE ID='1364469596'"
touched="rb_local_usn=rb_local_usn+100, updated_at='2025-01-01 00:00:00.000 +00:00', rb_local_data_status=1"

# <state> <steps...>: the connection runs its steps up to "ready"; the files
# are copied while it waits, then it goes on and closes.
live() {
    local state=$1; shift
    rm -rf "${out:?}/$state"; mkdir -p "$out/$state" "$work/$state"
    cp "$base" "$work/$state/master.db"
    mkfifo "$work/$state.in"
    node "$here/hold.mjs" "$work/$state/master.db" "$@" ready wait >"$work/$state.out" 2>"$work/$state.err" <"$work/$state.in" &
    local pid=$!
    exec 4>"$work/$state.in"
    until grep -q ready "$work/$state.out" 2>/dev/null; do sleep 0.1; done
    cp "$work/$state/master.db" "$work/$state/master.db-wal" "$work/$state/master.db-shm" "$out/$state/"
    echo >&4; exec 4>&-
    wait "$pid"
}

live live-committed "exec:$rate" "exec:PRAGMA user_version=7"
live open-transaction "exec:$rate" "exec:PRAGMA cache_size=2" "exec:PRAGMA cache_spill=2" "exec:BEGIN" \
    "exec:UPDATE djmdContent SET Rating=153, $touched" "exec:UPDATE djmdCue SET $touched" \
    "exec:UPDATE djmdSongPlaylist SET $touched" "exec:UPDATE djmdArtist SET $touched"

rm -rf "${out:?}/gone"; mkdir -p "$out/gone"
cp "$base" "$out/gone/master.db"
node "$here/hold.mjs" "$out/gone/master.db" "exec:$rate" "exec:PRAGMA user_version=7" exit 2>/dev/null
ls -l "$out"/*
