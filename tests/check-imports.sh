#!/usr/bin/env bash
# Fails when the program imports a function that is not on the committed
# list of functions that Windows 98 SE exports. Imports by ordinal are
# checked too: the only one allowed is shell32's 59 (the restart prompt),
# whose number is the same on every Windows; any other number may name
# another function, or none, on another system's DLL.
set -u
exe=${1:?exe}
list=${2:?list}
objdump=$(command -v i686-w64-mingw32-objdump || command -v objdump)
# One line per import: "dll name", or "dll #0x<hex ordinal>" by ordinal;
# "?" and the line for an entry of the table that reads as neither.
imports=$("$objdump" -p "$exe" | awk '
    /DLL Name:/ { dll = tolower($3); next }
    /^[^\t]/ { dll = ""; next }
    dll == "" || /^\tvma:/ { next }
    # By ordinal, as objdump 2.40 prints it: member, ordinal, <none>.
    /^\t[0-9a-f]+[[:space:]]+[0-9]+[[:space:]]+<none>[[:space:]]*$/ { printf "%s #0x%x\n", dll, $2; next }
    # By ordinal, as older objdumps print it: member, <none>, hex ordinal.
    /^\t[0-9a-f]+[[:space:]]+<none>[[:space:]]+[0-9a-f]+[[:space:]]*$/ { print dll " #0x" $3; next }
    /^\t[0-9a-f]+[[:space:]]+[0-9]+[[:space:]]+[A-Za-z_?@$][^[:space:]]*[[:space:]]*$/ { print dll " " $3; next }
    /^\t[0-9a-f]/ { print "? " $0 }
' | sort -u)
if [ -z "$imports" ]; then
    echo "could not read the import table of $exe" >&2
    exit 1
fi
unreadable=$(echo "$imports" | grep '^? ' || true)
if [ -n "$unreadable" ]; then
    echo "import table lines of $(basename "$exe") that are neither a name nor an ordinal:"
    echo "$unreadable"
    echo "0 passed, 1 failed"
    exit 1
fi
ordinals=$(echo "$imports" | grep ' #0x' | grep -v -x 'shell32.dll #0x3b' || true)
if [ -n "$ordinals" ]; then
    echo "imports by ordinal other than shell32.dll #0x3b (59):"
    echo "$ordinals"
    echo "0 passed, 1 failed"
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
