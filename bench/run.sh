#!/bin/bash
# run.sh BUILD_DIR: the figures of `make bench` for the program built in BUILD_DIR, beside its
# floors: the widget baseline (bench/baseline, a bare Qt Widgets program), the widgetless
# floor (bench/widgetless, Qt's GUI layer alone) and, minimised only, the minimised floor
# (orrery-baseline --minimised-floor: a bare frameless window with one very coarse 1 s timer).
# The launches take turns, program, baseline, floor and minimised floor, in one private X
# server (tools/with-x.sh); the repaints run there too; the handler costs offscreen. Each
# target (set in orrerybench.cpp) is printed beside its figure, judged on the medians:
#   first painted frame       <= 1.25 x the widgetless floor's
#   steady CPU, message up    <= 1.15 x the widgetless floor's
#   peak resident memory      <= the widget baseline's + 2 MiB
#   minimised, message up     <= 1 wakeup a second, and CPU <= 1.25 x the minimised floor's
# The /floor column is the program over the minimised floor on the minimised rows, else over
# the widgetless floor.
# Both floors draw what the program draws: the clock's six fields and the message's Czech line
# as text in the program's fonts, beside their bodies and background.
# BENCH_ROUNDS (default 5; BENCH_PAIRS is its older name), BENCH_STEADY_SECONDS (default 60) and
# BENCH_MINIMISED_SECONDS (default 20) shorten a trial run; BENCH_FIRST_FRAME_ONLY=1 ends each
# launch at its first frame. The exit status says whether every step ran, never whether a
# target was met: a missed target is a row marked FAIL and counted at the end.
set -euo pipefail

[[ $# -eq 1 ]] || { echo "usage: bench/run.sh BUILD_DIR" >&2; exit 2; }
command="bench/run.sh $1"
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
bench=$build/bench/orrery-bench
program=$build/src/app/orrery
baseline=$build/bench/orrery-baseline
floor=$build/bench/orrery-widgetless
for file in "$bench" "$program" "$baseline" "$floor"; do
    [[ -x $file ]] || { echo "run.sh: $file is missing; build first (make build BUILD=$1)" >&2; exit 1; }
done
rounds=${BENCH_ROUNDS:-${BENCH_PAIRS:-5}}
steady=${BENCH_STEADY_SECONDS:-60}
minimised=${BENCH_MINIMISED_SECONDS:-20}
export BENCH_STEADY_SECONDS=$steady BENCH_MINIMISED_SECONDS=$minimised

results=$(mktemp)
log=$(mktemp)
trap 'rm -f "$results" "$log"' EXIT

# step WHAT COMMAND...: appends the command's figures; on failure shows what it said.
step() {
    local what=$1
    shift
    if ! "$@" >>"$results" 2>>"$log"; then
        cat "$log" >&2
        echo "run.sh: measuring $what failed" >&2
        exit 1
    fi
}
echo "run.sh: $rounds rounds of three launches of $steady s steady running and $minimised s minimised each, and the minimised floor; this takes a while" >&2
step "the launches" "$root/tools/with-x.sh" "$bench" launches "$program" "$baseline" "$floor" "$rounds"
step "the repaints" "$root/tools/with-x.sh" "$bench" paint
step "the handlers" env QT_QPA_PLATFORM=offscreen "$bench" handlers

echo "command: BENCH_ROUNDS=$rounds BENCH_STEADY_SECONDS=$steady BENCH_MINIMISED_SECONDS=$minimised $command"
echo "machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "medians (and ranges) of $rounds launches each; targets judged on the medians"
[[ $rounds -ge 5 ]] || echo "note: fewer than 5 rounds, a trial run only"
format='  %-56s %-24s %-24s %-24s %-24s %-6s %-8s %-28s %s\n'
# shellcheck disable=SC2059
printf "$format" "figure" "program" "widget baseline" "widgetless floor" "minimised floor" "unit" "/floor" "target" "mark"
failed=0
while IFS='|' read -r figure prog base flr minflr unit ratio target mark; do
    # shellcheck disable=SC2059
    printf "$format" "$figure" "$prog" "$base" "$flr" "$minflr" "$unit" "$ratio" "$target" "$mark"
    [[ $mark != FAIL ]] || failed=$((failed + 1))
done <"$results"
echo "targets missed: $failed"
