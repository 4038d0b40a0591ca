#!/usr/bin/env bash
# Times the program list build: builds, makes a throwaway Wine prefix in a
# temporary folder, runs the benchmark in it and ends that prefix again.
#   bash scripts/bench.sh [N ...] [--rounds R]    (default N: 100 1000 5000, R: 3)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SORVANTA_BUILD:-$root/build}
SORVANTA_BUILD=$build bash "$root/scripts/build.sh" >/dev/null
work=$(mktemp -d "${TMPDIR:-/tmp}/sorvanta-bench.XXXXXX")
cleanup() {
    bash "$root/tests/wine/prefix.sh" "$work" stop
    rm -rf "$work"
}
trap cleanup EXIT
bash "$root/tests/wine/prefix.sh" "$work" start
. "$work/wine-state/env"
wine "$build/bin/inventory_bench.exe" "$@"
