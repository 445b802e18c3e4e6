#!/bin/bash
# run.sh BUILD_DIR: the figures of `make bench` for the program built in BUILD_DIR, beside the
# baseline (bench/baseline). The launches alternate program and baseline in one private X
# server (tools/with-x.sh); the repaints run there too; the handler costs offscreen.
# BENCH_PAIRS (default 5) and BENCH_STEADY_SECONDS (default 60) shorten a trial run.
set -euo pipefail

[[ $# -eq 1 ]] || { echo "usage: bench/run.sh BUILD_DIR" >&2; exit 2; }
command="bench/run.sh $1"
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
bench=$build/bench/orrery-bench
program=$build/src/app/orrery
baseline=$build/bench/orrery-baseline
for file in "$bench" "$program" "$baseline"; do
    [[ -x $file ]] || { echo "run.sh: $file is missing; build first (make build BUILD=$1)" >&2; exit 1; }
done
pairs=${BENCH_PAIRS:-5}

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
echo "run.sh: $pairs pairs of launches of ${BENCH_STEADY_SECONDS:-60} s steady running each; this takes a while" >&2
step "the launches" "$root/tools/with-x.sh" "$bench" launches "$program" "$baseline" "$pairs"
step "the repaints" "$root/tools/with-x.sh" "$bench" paint
step "the handlers" env QT_QPA_PLATFORM=offscreen "$bench" handlers

echo "command: $command"
echo "machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
printf '  %-58s %-24s %-24s %-6s %s\n' "figure" "program: median (range)" "baseline" "unit" "ratio"
while IFS='|' read -r figure prog base unit ratio; do
    printf '  %-58s %-24s %-24s %-6s %s\n' "$figure" "$prog" "$base" "$unit" "$ratio"
done <"$results"
