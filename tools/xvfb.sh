# Sourced by the scripts that need a private X server. start_xvfb SIZE CALLER starts Xvfb on a
# free display (it picks the number itself and tells it on a descriptor), then sets xvfb (its
# process) and DISPLAY. The caller's $tmp folder must exist; the caller stops $xvfb.
start_xvfb() {
    exec 3>"$tmp/display"
    Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp >"$tmp/xvfb.log" 2>&1 &
    xvfb=$!
    exec 3>&-
    for _ in $(seq 200); do
        [[ -s $tmp/display ]] && break
        kill -0 "$xvfb" 2>/dev/null || { cat "$tmp/xvfb.log" >&2; exit 1; }
        sleep 0.05
    done
    [[ -s $tmp/display ]] || { echo "$2: Xvfb did not start" >&2; exit 1; }
    export DISPLAY=":$(head -n1 "$tmp/display")"
    # The number comes once the sockets exist; the first client still waits for the server to
    # answer, so that nothing started next meets a display that refuses it.
    for _ in $(seq 200); do
        xdpyinfo >/dev/null 2>&1 && return
        sleep 0.05
    done
    echo "$2: Xvfb on $DISPLAY does not answer" >&2
    exit 1
}
