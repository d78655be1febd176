#!/usr/bin/env bash
# Lists the C++ files that clang-format (with .clang-format) would change; fails
# when there is one. With --fix, formats them in place instead.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "clang-format is missing (bash scripts/install-deps.sh)"; exit 1; }
fix=0
[[ ${1:-} == --fix ]] && fix=1
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' | grep -v '^testdata/')
else
    mapfile -t files < <(find Tavrin TavrinCore TavrinUI analysis quarnel tools bench fuzz cmake \
        \( -name '*.cpp' -o -name '*.h' \) | sort)
fi
if (( fix )); then
    printf '%s\0' "${files[@]}" | xargs -0 -P "$(nproc)" -n 50 clang-format -i
    exit 0
fi
# clang-format names each file it would change in its warnings.
bad=$(printf '%s\0' "${files[@]}" | xargs -0 -P "$(nproc)" -n 50 clang-format --dry-run 2>&1 \
    | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: warning: code should be clang-formatted.*/\1/p' | sort -u)
if [[ -n $bad ]]; then
    printf 'not formatted (bash scripts/check-format.sh --fix):\n'
    printf '  %s\n' $bad
    exit 1
fi
echo "all ${#files[@]} C++ files formatted"
