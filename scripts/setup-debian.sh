#!/usr/bin/env bash
# Installs what the build and the tests need on a Debian machine; quick
# when everything is already there.
set -eu

need=()
have() { command -v "$1" >/dev/null 2>&1; }
pkg_installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }

have cmake || need+=(cmake make)
have i686-w64-mingw32-g++-win32 || need+=(gcc-mingw-w64-i686-win32 g++-mingw-w64-i686-win32 binutils-mingw-w64-i686)
pkg_installed wine32:i386 || need+=(wine wine32:i386 wine64)
[ -f /usr/share/wine/fonts/tahoma.ttf ] || need+=(fonts-wine)
have Xvfb || need+=(xvfb xauth)
[ -f /usr/include/doctest/doctest.h ] || need+=(doctest-dev)
pkg_installed locales || need+=(locales)
have makensis || need+=(nsis)
have wixl || need+=(wixl)

SUDO=
[ "$(id -u)" -ne 0 ] && SUDO=sudo

if [ ${#need[@]} -gt 0 ]; then
    echo "installing: ${need[*]}"
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
        $SUDO dpkg --add-architecture i386
    fi
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${need[@]}"
fi

# The language tests run the program under a German and a Russian locale;
# Wine honours LANG only for locales that glibc has.
missing_locales=()
for l in de_DE ru_RU; do
    locale -a 2>/dev/null | grep -qi "^$l\.utf-\?8$" || missing_locales+=("$l")
done
if [ ${#missing_locales[@]} -gt 0 ]; then
    for l in "${missing_locales[@]}"; do
        $SUDO sed -i "s/^# *\($l.UTF-8 UTF-8\)/\1/" /etc/locale.gen
        grep -q "^$l.UTF-8 UTF-8" /etc/locale.gen || echo "$l.UTF-8 UTF-8" | $SUDO tee -a /etc/locale.gen >/dev/null
    done
    $SUDO locale-gen >/dev/null
fi
