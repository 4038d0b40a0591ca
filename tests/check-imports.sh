#!/usr/bin/env bash
# Fails when the program imports a function that is not on the committed
# list of functions that Windows 98 SE exports.
set -u
exe=${1:?exe}
list=${2:?list}
objdump=$(command -v i686-w64-mingw32-objdump || command -v objdump)
imports=$("$objdump" -p "$exe" | awk '
    /DLL Name:/ { dll = tolower($3); next }
    /^[^\t]/ { dll = ""; next }
    dll != "" && /^\t[0-9a-f]+[[:space:]]+[0-9]+[[:space:]]+[A-Za-z_?@$]/ { print dll " " $3; next }
    dll != "" && /^\t[0-9a-f]+[[:space:]]+<none>[[:space:]]+[0-9a-f]+/ { print dll " #0x" $3; next }
' | sort -u)
if [ -z "$imports" ]; then
    echo "could not read the import table of $exe" >&2
    exit 1
fi
allowed=$(grep -v -E '^[[:space:]]*(#[^0-9]|$)' "$list" | awk '{ print tolower($1) " " $2 }' | sort -u)
missing=$(comm -23 <(echo "$imports") <(echo "$allowed"))
count=$(echo "$imports" | wc -l)
if [ -n "$missing" ]; then
    echo "imports not known to exist on Windows 98 SE:"
    echo "$missing"
    echo "0 passed, 1 failed"
    exit 1
fi
echo "all $count imports of $(basename "$exe") exist on Windows 98 SE"
