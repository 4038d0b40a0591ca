#!/usr/bin/env bash
# Builds Sorvanta and starts it under Wine in the user's own Wine prefix,
# so it lists what is installed there. Arguments go to the program
# ("debug" keeps the install actions on an NT-family Wine).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup-debian.sh"
bash "$root/scripts/build.sh"
exec wine "${SORVANTA_BUILD:-$root/build}/bin/sorvanta.exe" "$@"
