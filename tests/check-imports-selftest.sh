#!/usr/bin/env bash
# The import check itself, on tiny programs that each import one function
# by ordinal: shell32's 59 passes, any other number or DLL fails, also
# when the list names it.
set -u
check=${1:?check-imports.sh}
list=${2:?list}
bin=${3:?folder of the programs}
failed=0
expect() {  # program, expected exit code, text the report must name
    local out rc
    out=$(bash "$check" "$bin/$1" "$4")
    rc=$?
    if [ "$rc" != "$2" ] || ! grep -q -F -- "$3" <<<"$out"; then
        echo "FAILED: $1 against $(basename "$4"): exit $rc, expected $2 naming '$3'"
        echo "$out"
        failed=1
    fi
}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cp "$list" "$tmp/listed.txt"
echo "user32.dll #0x3b" >>"$tmp/listed.txt"
expect imports_ordinal_shell32_59.exe 0 "exist on Windows 98 SE" "$list"
expect imports_ordinal_shell32_60.exe 1 "shell32.dll #0x3c" "$list"
expect imports_ordinal_user32_59.exe 1 "user32.dll #0x3b" "$list"
expect imports_ordinal_user32_59.exe 1 "user32.dll #0x3b" "$tmp/listed.txt"
[ "$failed" = 0 ] && echo "the import check passes shell32 #59 only"
exit "$failed"
