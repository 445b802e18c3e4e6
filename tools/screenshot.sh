#!/bin/bash
# screenshot.sh BINARY OUTDIR: runs the program in the current X server (see with-x.sh)
# and saves its windows as PNG files in OUTDIR: message.png (the welcome message, 300x100,
# if it comes up), main.png (the main window, 800x600, once the message is dismissed) and
# closeup.png (the close-up window, opened from the main window) and keyboard.png (the main
# window again, its "10min" chosen from the keyboard, with the focus mark).
set -euo pipefail

binary=${1:?usage: screenshot.sh BINARY OUTDIR}
outdir=${2:?usage: screenshot.sh BINARY OUTDIR}
[[ -n ${DISPLAY:-} ]] || { echo "screenshot: no DISPLAY; run me through tools/with-x.sh" >&2; exit 1; }
mkdir -p "$outdir"

limit=600 # polls of 0.1 s: a busy machine may take a while

pid=
stop_program() {
    if [[ -n $pid ]] && kill -0 "$pid" 2>/dev/null; then
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
    pid=
}
trap stop_program EXIT

start_program() {
    "$binary" &
    pid=$!
}

# geometry ID: "WIDTH HEIGHT X Y" of a window as mapped, or nothing once it is gone.
geometry() {
    xwininfo -id "$1" 2>/dev/null | awk '
        /Absolute upper-left X:/ { x = $NF } /Absolute upper-left Y:/ { y = $NF }
        /Width:/ { w = $NF } /Height:/ { h = $NF } /Map State:/ { viewable = ($NF == "IsViewable") }
        END { if (viewable) print w, h, x, y }'
}

# wait_window [-n POLLS] WIDTHxHEIGHT [KNOWN_ID...]: prints the id of a mapped window of
# the program of that size, other than the known ones.
wait_window() {
    local polls=$limit size id w h
    [[ $1 == -n ]] && { polls=$2; shift 2; }
    size=$1
    shift
    for _ in $(seq "$polls"); do
        kill -0 "$pid" 2>/dev/null || { echo "screenshot: the program ended" >&2; return 1; }
        for id in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
            [[ " $* " == *" $id "* ]] && continue
            read -r w h _ _ <<<"$(geometry "$id")" || true
            if [[ "${w:-}x${h:-}" == "$size" ]]; then
                echo "$id"
                return 0
            fi
        done
        sleep 0.1
    done
    echo "screenshot: no $size window" >&2
    return 1
}

# grab ID FILE: the window's rectangle of the screen, as it shows now.
grab() {
    local w h x y
    read -r w h x y <<<"$(geometry "$1")"
    import -window root -crop "${w}x${h}+${x}+${y}" +repage "$2"
}

# wait_painted ID: until the window shows more than a blank area.
wait_painted() {
    local tmp mean
    tmp=$(mktemp --suffix=.png)
    for _ in $(seq "$limit"); do
        grab "$1" "$tmp"
        mean=$(convert "$tmp" -format '%[fx:standard_deviation]' info:)
        if awk -v m="$mean" 'BEGIN { exit !(m > 0.01) }'; then
            rm -f "$tmp"
            return 0
        fi
        sleep 0.1
    done
    rm -f "$tmp"
    echo "screenshot: window $1 was never painted" >&2
    return 1
}

# click ID X Y: a left click at a point of the window's client area (FRAME pixels in).
click() {
    local frame=${4:-0} w h x y
    read -r w h x y <<<"$(geometry "$1")"
    # No --sync: xdotool stalls for seconds when the pointer is already there.
    xdotool mousemove $((x + frame + $2)) $((y + frame + $3)) click 1
}

shoot() {
    grab "$1" "$outdir/$2.png"
    echo "screenshot: $outdir/$2.png"
}

start_program
main=$(wait_window 800x600)
wait_painted "$main"
if message=$(wait_window -n 100 300x100 "$main" 2>/dev/null); then
    wait_painted "$message"
    shoot "$message" message
    click "$message" 147 86 # "ok"
    for _ in $(seq "$limit"); do
        [[ -z $(geometry "$message") ]] && break
        sleep 0.1
    done
fi
# Let the bodies spread out along their orbits and the clock run for a moment.
sleep 3
shoot "$main" main
# The close-up window: a double-click on the fourth planet's legend icon.
read -r _ _ x y <<<"$(geometry "$main")"
xdotool mousemove $((x + 1 + 642)) $((y + 1 + 573)) click --repeat 2 --delay 80 1
closeup=$(wait_window 800x600 "$main")
wait_painted "$closeup"
sleep 1 # a few turns of the planet
shoot "$closeup" closeup
# The main window from the keyboard alone: Escape leaves the close-up, Tab comes from the clock
# to the time scale's checked "1den" and Up chooses "10min"; the focus mark shows where the
# keyboard is.
xdotool key Escape
for _ in $(seq "$limit"); do
    [[ -z $(geometry "$closeup") ]] && break
    sleep 0.1
done
xdotool key Tab Up
sleep 1 # the clock steps by ten minutes
shoot "$main" keyboard
stop_program
