#!/bin/bash
# benchsmoke.sh BUILD_DIR: `make bench` in one short round, so that a change that stops one of
# its steps shows in the tests and not only at the next benchmark. Passes when every step runs
# and prints its rows with the program's figure. No figure is judged: a trial this short, beside
# other tests, says nothing of speed, and a missed target is the benchmark's to report.
set -euo pipefail

[[ $# -eq 1 ]] || { echo "usage: benchsmoke.sh BUILD_DIR" >&2; exit 2; }
root=$(cd "$(dirname "$0")/../.." && pwd)

# A row of each step, and of each kind of run within a step.
rows=(
    "time to first painted frame"                            # launches
    "CPU in steady running, message up"
    "orbit ticks per second"
    "minimised, message up: CPU per second"
    "pixels repainted per orbit tick (sum of paint regions)" # repaints
    "moved bodies' old and new rectangles (union)"
    "orbit tick handler, window off the screen"              # handlers
    "orbit tick with its repaint requests"
)

table=$(BENCH_ROUNDS=1 BENCH_STEADY_SECONDS=2 BENCH_MINIMISED_SECONDS=2 "$root/bench/run.sh" "$1") || {
    echo "benchsmoke: bench/run.sh failed" >&2
    exit 1
}
printf '%s\n' "$table"

# Whether the row named $1 holds a figure of the program's, in the column after the name.
has_figure() {
    local line rest
    while IFS= read -r line; do
        [[ $line == "  $1 "* ]] || continue
        rest=${line#"  $1"}
        [[ $rest =~ ^\ +[0-9] ]] && return 0
    done <<<"$table"
    return 1
}

missing=0
for row in "${rows[@]}"; do
    has_figure "$row" || { echo "benchsmoke: no figure of the program's in the row \"$row\"" >&2; missing=$((missing + 1)); }
done
grep -q '^targets missed: [0-9]' <<<"$table" || { echo "benchsmoke: the table has no end" >&2; missing=$((missing + 1)); }
[[ $missing -eq 0 ]]
