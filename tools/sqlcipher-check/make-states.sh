#!/usr/bin/env bash
# Writes the crashed-writer states of testdata/crashed-writer/ again into <out>,
# with the independent SQLCipher 4 writer (crash-writer.mjs) killed by the shim.
# By hand only: needs node, the npm package installed under $SQLCIPHER_CHECK_PREFIX
# (a folder outside the project), the shim built there, and a built demo-library.
#   SQLCIPHER_CHECK_PREFIX=/work/scratch-sqlcipher bash make-states.sh <out>
# Each run writes new salts and IVs, so the bytes differ from the committed ones;
# the values (ratings, user_version) and the pages changed are the same.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
out=${1:?usage: make-states.sh <out>}
prefix=${SQLCIPHER_CHECK_PREFIX:?set SQLCIPHER_CHECK_PREFIX to the folder holding node_modules}
export SQLCIPHER_CHECK_PREFIX=$prefix
shim=$prefix/kill-at-journal.so
demo=${DEMO_LIBRARY:-$root/build/bin/demo-library}
writer=(node "$here/crash-writer.mjs")
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$demo" --home "$work/home" --tracks 5 --encrypted --seed 1 >/dev/null
wal=$work/home/Library/Pioneer/rekordbox/master.db     # as the demo writes it: WAL mode
cp "$wal" "$work/delete.db"
"${writer[@]}" "$work/delete.db" "PRAGMA journal_mode=DELETE" 2>/dev/null

killed() { # <state> <base> <env...> -- <sql...>
    local state=$1 base=$2; shift 2
    local env=(); while [ "$1" != "--" ]; do env+=("$1"); shift; done; shift
    rm -rf "${out:?}/$state"; mkdir -p "$out/$state"
    cp "$base" "$out/$state/master.db"
    if env "${env[@]}" LD_PRELOAD="$shim" "${writer[@]}" "$out/$state/master.db" "$@"; then
        echo "$state: the writer was not killed" >&2; exit 1
    fi
    rm -f "$out/$state/master.db-shm"
}

touched="rb_local_usn=rb_local_usn+100, updated_at='2025-01-01 00:00:00.000 +00:00', rb_local_data_status=1"
others=()
for t in djmdArtist djmdAlbum djmdGenre djmdLabel djmdKey djmdColor djmdCue djmdPlaylist djmdSongPlaylist djmdMyTag djmdSongMyTag; do
    others+=("UPDATE $t SET $touched")
done

killed hot-commit "$work/delete.db" KILL_AT=unlink -- \
    "UPDATE djmdContent SET Rating=204 WHERE ID='1364469596'"
killed hot-first-write "$work/delete.db" KILL_AT=db-write KILL_SKIP=0 -- \
    "UPDATE djmdContent SET Rating=204 WHERE ID='1364469596'"
killed hot-spill "$work/delete.db" KILL_AT=db-write KILL_SKIP=1 -- \
    "PRAGMA cache_size=2" "PRAGMA cache_spill=2" "BEGIN" \
    "UPDATE djmdContent SET Rating=153, $touched" "${others[@]}" "COMMIT"
killed wal-checkpoint "$wal" KILL_AT=db-write KILL_SKIP=1 -- \
    "BEGIN" "UPDATE djmdContent SET Rating=102 WHERE ID='2980070155'" "PRAGMA user_version=7" "COMMIT"
ls -l "$out"/*
