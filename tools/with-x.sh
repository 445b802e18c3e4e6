#!/bin/bash
# with-x.sh COMMAND [ARGS...]: runs COMMAND in a private X server (Xvfb, 1280x1024)
# with the openbox window manager, and stops both afterwards. Exit status is COMMAND's.
set -euo pipefail

size=${ORRERY_SCREEN:-1280x1024x24}
tmp=$(mktemp -d)
cleanup() {
    [[ -n ${wm:-} ]] && kill "$wm" 2>/dev/null
    [[ -n ${xvfb:-} ]] && kill "$xvfb" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 143' TERM INT

# Xvfb picks a free display number itself and tells it on the descriptor.
exec 3>"$tmp/display"
Xvfb -displayfd 3 -screen 0 "$size" -nolisten tcp >"$tmp/xvfb.log" 2>&1 &
xvfb=$!
exec 3>&-
for _ in $(seq 200); do
    [[ -s $tmp/display ]] && break
    kill -0 "$xvfb" 2>/dev/null || { cat "$tmp/xvfb.log" >&2; exit 1; }
    sleep 0.05
done
[[ -s $tmp/display ]] || { echo "with-x: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$tmp/display")"
unset WAYLAND_DISPLAY QT_QPA_PLATFORM

openbox --sm-disable >"$tmp/openbox.log" 2>&1 &
wm=$!
# openbox is ready once it owns the window manager selection.
for _ in $(seq 200); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.05
done

"$@"
