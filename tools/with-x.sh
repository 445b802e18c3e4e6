#!/bin/bash
# with-x.sh COMMAND [ARGS...]: runs COMMAND in a private X server (Xvfb, 1280x1024) under a
# window manager, and stops both afterwards. Exit status is COMMAND's.
# ORRERY_WM chooses the window manager: openbox (the default), xfwm4, kwin_x11, mutter, icewm,
# metacity, marco, fluxbox, or none. Each starts as its desktop session starts it; a window
# manager that is not installed skips the command with exit status 77 and a message.
set -euo pipefail

wm=${ORRERY_WM:-openbox}
case $wm in
    openbox) wm_command=(openbox --sm-disable) ;;
    xfwm4) wm_command=(xfwm4 --sm-client-disable) ;;
    kwin_x11) wm_command=(kwin_x11 --replace) ;;
    mutter) wm_command=(mutter --x11 --replace --sm-disable) ;;
    icewm) wm_command=(icewm --replace) ;;
    metacity) wm_command=(metacity --replace --sm-disable) ;;
    marco) wm_command=(marco --replace --sm-disable) ;;
    fluxbox) wm_command=(fluxbox) ;;
    none) wm_command=() ;;
    *) echo "with-x: unknown window manager '$wm'" >&2; exit 2 ;;
esac
if [[ ${#wm_command[@]} -gt 0 ]] && ! command -v "${wm_command[0]}" >/dev/null; then
    echo "with-x: SKIPPED: window manager $wm is not installed (tools/install-deps.sh test installs it)" >&2
    exit 77
fi
# The desktops that talk to their settings and to each other over D-Bus run on a session bus,
# as their sessions do.
case $wm in
    xfwm4 | kwin_x11 | mutter | metacity | marco)
        if [[ -z ${ORRERY_WITH_X_BUS:-} ]]; then
            export ORRERY_WITH_X_BUS=1
            exec dbus-run-session -- "$0" "$@"
        fi ;;
esac

size=${ORRERY_SCREEN:-1280x1024x24}
tmp=$(mktemp -d)
cleanup() {
    # The window manager goes first, while its display is still there to close on.
    if [[ -n ${wm_pid:-} ]]; then
        kill "$wm_pid" 2>/dev/null || true
        wait "$wm_pid" 2>/dev/null || true
    fi
    [[ -n ${xvfb:-} ]] && kill "$xvfb" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 143' TERM INT

source "$(dirname "$0")/xvfb.sh"
start_xvfb "$size" with-x
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
# Services the bus starts for the window manager (KWin's shortcut daemon) need the display too.
[[ -n ${ORRERY_WITH_X_BUS:-} ]] && dbus-update-activation-environment DISPLAY

# fluxbox as installed, less the wallpaper its default style sets (which, failing under Xvfb,
# puts a message box in the middle of the screen).
if [[ $wm == fluxbox ]]; then
    echo 'background: none' >"$tmp/fluxbox-overlay"
    printf 'session.styleOverlay: %s\nsession.screen0.rootCommand: true\n' "$tmp/fluxbox-overlay" >"$tmp/fluxbox-init"
    wm_command+=(-rc "$tmp/fluxbox-init")
fi
if [[ ${#wm_command[@]} -gt 0 ]]; then
    # A window manager is ready once it owns the window manager selection and says who it is.
    # One that dies before that on a busy machine (seen once: mutter refused by a display that
    # answered a moment before) gets two more tries; its log is shown when all fail.
    ready=
    for _ in 1 2 3; do
        # The window managers built on Qt would otherwise take the test's platform settings.
        env -u QT_QPA_PLATFORM -u QT_SCALE_FACTOR "${wm_command[@]}" >>"$tmp/wm.log" 2>&1 &
        wm_pid=$!
        for _ in $(seq 600); do # 30 s: the compositing ones are slow to start on a busy machine
            if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
                ready=1
                break 2
            fi
            kill -0 "$wm_pid" 2>/dev/null || break
            sleep 0.05
        done
        kill "$wm_pid" 2>/dev/null || true
        wait "$wm_pid" 2>/dev/null || true
    done
    [[ -n $ready ]] || { echo "with-x: window manager $wm did not start:" >&2; cat "$tmp/wm.log" >&2; exit 1; }
fi

"$@"
