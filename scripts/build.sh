#!/usr/bin/env bash
# Configures and builds sorvanta.exe and the tests into build/.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SORVANTA_BUILD:-$root/build}
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" -j"$(nproc)"
