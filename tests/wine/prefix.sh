#!/usr/bin/env bash
# Throwaway Wine prefix for one test run: start makes a fresh prefix, a
# persistent wineserver and an Xvfb display; stop ends exactly those
# processes again. Kind win98 (the default) is a 32-bit prefix reporting
# Windows 98; kind nt64 is a 64-bit prefix reporting Windows XP, what a
# 64-bit Windows gives a 32-bit program.
set -u
build=${1:?build dir}
action=${2:?start or stop}
kind=${3:-win98}
case "$kind" in
win98) suffix= arch=win32 version=win98 ;;
nt64) suffix=-nt64 arch=win64 version=winxp64 ;;
*) echo "unknown prefix kind $kind" >&2; exit 2 ;;
esac
state=$build/wine-state$suffix
prefix=$build/wineprefix$suffix

stop() {
    if [ -f "$state/env" ]; then
        WINEPREFIX=$prefix wineserver -k >/dev/null 2>&1 || true
    fi
    if [ -f "$state/xvfb.pid" ]; then
        kill "$(cat "$state/xvfb.pid")" >/dev/null 2>&1 || true
        rm -f "$state/xvfb.pid"
    fi
}

case "$action" in
stop)
    stop
    exit 0
    ;;
start)
    stop
    rm -rf "$prefix" "$state"
    mkdir -p "$state"
    export WINEPREFIX=$prefix WINEARCH=$arch WINEDEBUG=-all
    # Wine's Recycle Bin is the desktop trash; keep the run's own in the build tree.
    export XDG_DATA_HOME=$state/xdg-data
    mkdir -p "$XDG_DATA_HOME"
    # Xvfb chooses a free display and tells it on fd 3.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$state/display" \
        >"$state/xvfb.log" 2>&1 &
    echo $! >"$state/xvfb.pid"
    for _ in $(seq 100); do [ -s "$state/display" ] && break; sleep 0.1; done
    if [ ! -s "$state/display" ]; then echo "Xvfb did not start" >&2; exit 1; fi
    export DISPLAY=:$(head -n1 "$state/display")
    wineboot -i >"$state/wineboot.log" 2>&1 || { echo "wineboot failed" >&2; exit 1; }
    wineserver -p
    wine reg add 'HKCU\Software\Wine' /v Version /d $version /f >/dev/null 2>&1
    # A test program that crashes fails at once instead of waiting in a
    # debugger that nobody sees until the test's time runs out.
    for k in 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' \
             'HKLM\Software\Wow6432Node\Microsoft\Windows NT\CurrentVersion\AeDebug'; do
        wine reg add "$k" /v Debugger /d "no-debugger-here.exe %ld %ld" /f >/dev/null 2>&1
    done
    # Xvfb has no window manager; Wine's own frames spare a 2 s wait on every
    # destroyed window and show the caption in screenshots.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
    # Every window is drawn in Tahoma, and caption buttons in Marlett; Wine
    # does not find its own fonts by itself.
    for f in tahoma.ttf tahomabd.ttf marlett.ttf; do
        [ -f /usr/share/wine/fonts/$f ] && cp /usr/share/wine/fonts/$f "$prefix/drive_c/windows/Fonts/"
    done
    cat >"$state/env" <<EOT
export WINEPREFIX='$prefix'
export WINEARCH=$arch
export SORVANTA_PREFIX_KIND=$kind
export WINEDEBUG=-all
export DISPLAY='$DISPLAY'
export XDG_DATA_HOME='$state/xdg-data'
EOT
    exit 0
    ;;
esac
