#!/bin/bash
# with-wayland.sh COMPOSITOR COMMAND [ARGS...]: runs COMMAND beside a private Wayland
# compositor (weston, sway, mutter or kwin), and stops it afterwards. Exit status is COMMAND's.
#
# The compositor runs nested in a private X server (Xvfb), its 1280x1024 output a window at
# X (0, 0), one compositor pixel to one X pixel: COMMAND drives it with X input (xdotool) and
# sees it with X screen grabs, through the compositor's own seat and renderer, the same way
# for every compositor. (Their headless back ends have no input device at all, or only
# through a protocol of their own.) Wayland clients reach it as any other. Below the output
# the X screen has a strip where the pointer waits between actions: out of the pictures,
# hovering over nothing, and entering the output afresh for each action (weston's nested
# pointer follows X motion by differences, and only an entry tells it where it is).
#
# Mutter reads its settings from a private key file, not the user's: ORRERY_ATTACH_MODAL_DIALOGS
# (true or false, the default) sets its attach-modal-dialogs, which GNOME Shell turns on.
#
# COMMAND gets DISPLAY (the X server), WAYLAND_DISPLAY and XDG_RUNTIME_DIR (the compositor's
# socket, in a private folder), ORRERY_COMPOSITOR and for sway SWAYSOCK; with both displays set, a Qt program
# takes the one QT_QPA_PLATFORM names. A compositor that is not installed or does not come
# up is no error here: COMMAND runs with ORRERY_WAYLAND_UNAVAILABLE saying why.
set -euo pipefail

compositor=${1:?usage: with-wayland.sh weston|sway|mutter|kwin COMMAND [ARGS...]}
shift
width=1280
height=1024
parking=64 # px below the output
socket=orrery-wayland

tmp=$(mktemp -d)
chmod 755 "$tmp" # sway's own user reads its configuration here
runtime=$tmp/runtime
mkdir -m 700 "$runtime"
cleanup() {
    set +e # whatever is already gone, the rest is still stopped
    # The compositor leads its own process group (setsid): dbus-run-session and whatever the
    # compositor started go with it. One that does not end on TERM is killed.
    if [[ -n ${comp:-} ]]; then
        kill -TERM -- "-$comp" 2>/dev/null
        for _ in $(seq 100); do
            kill -0 "$comp" 2>/dev/null || break
            sleep 0.05
        done
        kill -KILL -- "-$comp" 2>/dev/null
    fi
    [[ -n ${xvfb:-} ]] && kill "$xvfb" 2>/dev/null
    wait 2>/dev/null # no word about a compositor that had to be killed
    rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 143' TERM INT

unavailable=
need() { # need PROGRAM PACKAGE
    command -v "$1" >/dev/null || unavailable=${unavailable:-"$1 is not installed (Debian package $2)"}
}

source "$(dirname "$0")/xvfb.sh"
start_xvfb "${width}x$((height + parking))x24" with-wayland
unset WAYLAND_SOCKET

user=() # who runs the compositor, when not the caller
case $compositor in
weston)
    need weston weston
    command=(weston --backend=x11-backend.so --use-pixman "--width=$width" "--height=$height"
             "--socket=$socket" --idle-time=0 --no-config)
    ;;
sway)
    need sway sway
    # The configuration the compositor starts with, less what needs a desktop around it.
    printf '%s\n' 'xwayland disable' "output * resolution ${width}x${height} position 0 0 scale 1" >"$tmp/sway.conf"
    chmod 644 "$tmp/sway.conf"
    command=(env WLR_BACKENDS=x11 WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 "HOME=$tmp"
             sway -c "$tmp/sway.conf")
    # sway will not run as root: as root, it runs as nobody, who then owns the runtime folder.
    if [[ $(id -u) -eq 0 ]]; then
        chown nobody "$runtime"
        user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
    fi
    ;;
mutter)
    need mutter mutter
    need dbus-run-session dbus-daemon
    mkdir -p "$tmp/config/glib-2.0/settings"
    printf '[org/gnome/mutter]\nattach-modal-dialogs=%s\n' "${ORRERY_ATTACH_MODAL_DIALOGS:-false}" \
        >"$tmp/config/glib-2.0/settings/keyfile"
    command=(dbus-run-session -- env "MUTTER_DEBUG_DUMMY_MODE_SPECS=${width}x${height}"
             GSETTINGS_BACKEND=keyfile "XDG_CONFIG_HOME=$tmp/config" mutter --nested --wayland --no-x11 "--wayland-display=$socket")
    ;;
kwin)
    need kwin_wayland kwin-wayland
    need dbus-run-session dbus-daemon
    # Debian's binary carries a file capability (CAP_SYS_RESOURCE) that a container may not
    # grant, and then it does not start at all; a copy has none.
    if command -v kwin_wayland >/dev/null; then
        cp "$(command -v kwin_wayland)" "$tmp/kwin_wayland"
    fi
    command=(dbus-run-session -- env KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 "$tmp/kwin_wayland"
             --x11-display "$DISPLAY" --width "$width" --height "$height" --socket "$socket")
    ;;
*)
    echo "with-wayland: unknown compositor $compositor (weston, sway, mutter or kwin)" >&2
    exit 2
    ;;
esac

if [[ -z $unavailable ]]; then
    env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "XDG_RUNTIME_DIR=$runtime" setsid "${user[@]}" "${command[@]}" >"$tmp/compositor.log" 2>&1 &
    comp=$!
    # sway names its socket itself (wayland-N); the others take the name given.
    for _ in $(seq 600); do
        found=$(find "$runtime" -maxdepth 1 -type s \( -name "$socket" -o -name 'wayland-*' \) -printf '%f\n' | head -n1)
        [[ -n $found ]] && break
        kill -0 "$comp" 2>/dev/null || break
        sleep 0.05
    done
    # Ready once its output shows as a window at the X screen's top-left.
    shown=
    if [[ -n ${found:-} ]]; then
        for _ in $(seq 600); do
            xwininfo -root -children 2>/dev/null | grep -q " ${width}x${height}+0+0 " && { shown=1; break; }
            kill -0 "$comp" 2>/dev/null || break
            sleep 0.05
        done
    fi
    if [[ -n $shown ]]; then
        socket=$found
        # What sway's windows are called, and where they stand, its IPC tells (swaymsg).
        swaysock=$(find "$runtime" -maxdepth 1 -type s -name 'sway-ipc.*' | head -n1)
        [[ -n $swaysock ]] && export SWAYSOCK=$swaysock
        xdotool mousemove 0 $((height + parking - 1))
    else
        unavailable="$compositor did not start: $(tail -n 3 "$tmp/compositor.log" | tr '\n' ' ')"
    fi
fi

export ORRERY_COMPOSITOR=$compositor XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=$socket
if [[ -n $unavailable ]]; then
    export ORRERY_WAYLAND_UNAVAILABLE=$unavailable
else
    unset ORRERY_WAYLAND_UNAVAILABLE
fi
"$@"
