#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer into ./build-fuzz and runs
# one of them: scripts/fuzz.sh <fuzz_name> [libFuzzer options...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
if ! command -v clang++-16 >/dev/null; then
  apt-get install -y -qq --no-install-recommends clang-16 libclang-rt-16-dev
fi
build=$root/build-fuzz
# clang 16 implements what libstdc++ 12's <expected> needs but reports an older
# concepts level; tell the header the truth.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVRIN_FUZZ=ON \
  -DTAVRIN_BUILD_TESTS=OFF -DTAVRIN_BUILD_BENCH=OFF \
  -DCMAKE_C_COMPILER=clang-16 -DCMAKE_CXX_COMPILER=clang++-16 \
  "-DCMAKE_CXX_FLAGS=-Wno-builtin-macro-redefined -U__cpp_concepts -D__cpp_concepts=202002L" >/dev/null
target=${1:?usage: fuzz.sh <fuzz_name> [options]}
shift
cmake --build "$build" --target "$target"
mkdir -p "$build/corpus/$target"
exec "$build/bin/$target" "$build/corpus/$target" "$root/fuzz/corpus/$target" "$@"
