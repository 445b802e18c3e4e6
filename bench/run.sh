#!/bin/bash
# run.sh BUILD_DIR: the figures of `make bench` for the program built in BUILD_DIR.
# The real program and the tick counts run in a private X server (tools/with-x.sh);
# the handler costs on the offscreen platform. About a minute in all.
set -euo pipefail

[[ $# -eq 1 ]] || { echo "usage: bench/run.sh BUILD_DIR" >&2; exit 2; }
command="bench/run.sh $1"
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
bench=$build/bench/orrery-bench
program=$build/src/app/orrery
for file in "$bench" "$program"; do
    [[ -x $file ]] || { echo "run.sh: $file is missing; build first (make build BUILD=$1)" >&2; exit 1; }
done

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
step "the real program" "$root/tools/with-x.sh" "$bench" program "$program"
step "the tick rates" "$root/tools/with-x.sh" "$bench" ticks
step "the handlers" env QT_QPA_PLATFORM=offscreen "$bench" handlers

echo "command: $command"
echo "machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
while IFS='|' read -r figure value unit note; do
    printf '  %-42s %9s %-6s %s\n' "$figure" "$value" "$unit" "$note"
done <"$results"
