#!/usr/bin/env bash
# Builds everything and runs every test under Wine through ctest.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup-debian.sh"
bash "$root/scripts/build.sh"
cd "${SORVANTA_BUILD:-$root/build}"
ctest --output-on-failure "$@"
