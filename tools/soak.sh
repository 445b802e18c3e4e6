#!/bin/bash
# soak.sh [BUILD_DIR]: runs the real program for SOAK_SECONDS (default 600) in a private
# X server, opening and hiding the close-up window every SOAK_CYCLE seconds (default 5),
# and samples every 10 s its resident memory, its CPU use and what it holds in the X server.
# Prints a table and a verdict: memory flat after the warm-up minute (last sample against
# the one at 60 s, within SOAK_RSS_SLACK_KB, default 2048) and no growth in X resources.
# Exit status 0 when both hold and the program ran and ended cleanly throughout.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
if [[ -z ${ORRERY_SOAK_IN_X:-} ]]; then
    export ORRERY_SOAK_IN_X=1
    exec "$here/with-x.sh" "$0" "$@"
fi

build=${1:-build}
binary=$build/src/app/orrery
[[ -x $binary ]] || { echo "soak: $binary is missing; build first" >&2; exit 1; }
for tool in xdotool xrestop; do
    command -v "$tool" >/dev/null || { echo "soak: $tool is missing (tools/install-deps.sh)" >&2; exit 1; }
done
seconds=${SOAK_SECONDS:-600}
cycle=${SOAK_CYCLE:-5}
slack=${SOAK_RSS_SLACK_KB:-2048}
interval=10
warmup=60

# Where the program puts its windows on the 1280x1024 screen: all centred. The main window
# (and the close-up, the same size) has a 1 px frame; the message has none.
main_client=(241 213)                          # (1280-800)/2+1, (1024-600)/2+1
planet4=$((main_client[0] + 642)),$((main_client[1] + 573))
message_ok=$(((1280 - 300) / 2 + 147)),$(((1024 - 100) / 2 + 86))

tmp=$(mktemp -d)
pid=
finish() {
    if [[ -n $pid ]] && kill -0 "$pid" 2>/dev/null; then
        kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
    rm -rf "$tmp"
}
trap finish EXIT

fail() {
    echo "soak: $*" >&2
    [[ -s $tmp/stderr ]] && { echo "soak: the program said:" >&2; cat "$tmp/stderr" >&2; }
    exit 1
}

visible() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l; }

# wait_windows N: until the program shows exactly N windows (30 s at most).
wait_windows() {
    for _ in $(seq 300); do
        kill -0 "$pid" 2>/dev/null || fail "the program ended"
        [[ $(visible) -eq $1 ]] && return 0
        sleep 0.1
    done
    fail "the program did not come to $1 visible window(s)"
}

# double_click X,Y / click X,Y: real pointer input at a screen point.
click() { xdotool mousemove "${1%,*}" "${1#*,}" click 1; }
double_click() { xdotool mousemove "${1%,*}" "${1#*,}" click --repeat 2 --delay 80 1; }

"$binary" 2>"$tmp/stderr" &
pid=$!
ticks_per_second=$(getconf CLK_TCK)

wait_windows 2 # the main window and the welcome message in front of it
sleep 0.5      # let the message's first frame land before the click
click "$message_ok"
wait_windows 1

# The program's X resources share the base of its window ids.
window=$(xdotool search --onlyvisible --pid "$pid" | head -n1)
res_base=$(printf '0x%x' $((window & ~0x1fffff)))

# sample SECONDS: one line "seconds rss_kb cpu_ticks pixmaps windows gcs pictures".
sample() {
    local rss cpu
    rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status")
    # utime and stime, after the command name (which may hold spaces).
    cpu=$(sed 's/^.*) //' "/proc/$pid/stat" | awk '{ print $12 + $13 }')
    xrestop -b -m 1 2>/dev/null | awk -v base="$res_base" -v t="$1" -v rss="$rss" -v cpu="$cpu" '
        /res_base/ { mine = (tolower($3) == base || (base == "0x0" && $3 == "0")) }
        mine && /^\tpixmaps/ { p = $3 } mine && /^\twindows/ { w = $3 }
        mine && /^\tGCs/ { g = $3 } mine && /^\tpictures/ { r = $3 }
        END { print t, rss, cpu, p + 0, w + 0, g + 0, r + 0 }'
}

start=$(date +%s.%N)
elapsed() { awk -v s="$start" -v n="$(date +%s.%N)" 'BEGIN { printf "%d", n - s }'; }
until_time() { # sleeps until SECONDS after the start
    local left
    left=$(awk -v s="$start" -v n="$(date +%s.%N)" -v t="$1" 'BEGIN { d = s + t - n; print (d > 0 ? d : 0) }')
    sleep "$left"
}

samples=$tmp/samples
next_sample=0
cycles=0
for ((t = 0; t <= seconds; t += cycle)); do
    until_time "$t"
    kill -0 "$pid" 2>/dev/null || fail "the program ended after $(elapsed) s"
    # Samples are taken with the close-up hidden, so that every one sees the same windows.
    if ((t >= next_sample)); then
        sample "$t" >>"$samples"
        next_sample=$((next_sample + interval))
    fi
    ((t + cycle <= seconds)) || break
    double_click "$planet4"
    wait_windows 2
    double_click "$planet4" # the close-up's own planet icon, at the same point
    wait_windows 1
    cycles=$((cycles + 1))
done

# A termination signal ends the program as its close control does.
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
pid=

verdict=0
awk -v hz="$ticks_per_second" -v warmup="$warmup" -v slack="$slack" -v cycles="$cycles" -v status="$status" '
    { t[NR] = $1; rss[NR] = $2; cpu[NR] = $3; pix[NR] = $4; win[NR] = $5; gc[NR] = $6; pic[NR] = $7 }
    END {
        printf "%6s %9s %6s %8s %8s %5s %9s\n", "time/s", "RSS/MB", "CPU%", "pixmaps", "windows", "GCs", "pictures"
        for (i = 1; i <= NR; ++i) {
            load = i == 1 ? "-" : sprintf("%.1f", 100 * (cpu[i] - cpu[i - 1]) / hz / (t[i] - t[i - 1]))
            printf "%6d %9.1f %6s %8d %8d %5d %9d\n", t[i], rss[i] / 1024, load, pix[i], win[i], gc[i], pic[i]
        }
        ref = 1
        for (i = 1; i <= NR; ++i) if (t[i] <= warmup) ref = i
        growth = rss[NR] - rss[ref]
        memory_ok = growth <= slack
        x_ok = pix[NR] <= pix[ref] && win[NR] <= win[ref] && gc[NR] <= gc[ref] && pic[NR] <= pic[ref]
        ended_ok = status == 0
        printf "\nclose-up opened and hidden %d times; CPU %.1f%% on average\n", cycles,
               (NR > 1 ? 100 * (cpu[NR] - cpu[1]) / hz / (t[NR] - t[1]) : 0)
        printf "memory: %.1f MB at %d s, %.1f MB at %d s (%+d kB, slack %d kB): %s\n",
               rss[ref] / 1024, t[ref], rss[NR] / 1024, t[NR], growth, slack, memory_ok ? "flat" : "GROWING"
        printf "X resources: pixmaps %d -> %d, windows %d -> %d, GCs %d -> %d, pictures %d -> %d: %s\n",
               pix[ref], pix[NR], win[ref], win[NR], gc[ref], gc[NR], pic[ref], pic[NR], x_ok ? "no growth" : "GROWING"
        printf "end on SIGTERM: exit status %d: %s\n", status, ended_ok ? "clean" : "NOT CLEAN"
        ok = memory_ok && x_ok && ended_ok
        print "verdict: " (ok ? "PASS" : "FAIL")
        exit !ok
    }' "$samples" || verdict=$?
if [[ -s $tmp/stderr ]]; then
    echo "the program wrote on stderr:"
    cat "$tmp/stderr"
fi
exit "$verdict"
