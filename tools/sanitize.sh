#!/bin/bash
# sanitize.sh BUILD_DIR [JOBS]: builds the project with AddressSanitizer and
# UndefinedBehaviorSanitizer (ORRERY_SANITIZE) in BUILD_DIR and runs every test program
# of ours that needs no real X server. Any sanitizer report fails its test.
# Left out: the real-program tests (label e2e, and tst_wayland: slow, and mostly Qt's code
# under ASan), the long tst_soak, and tst_ticks and tst_animationticks, whose heap counter
# replaces malloc and free and so cannot run beside ASan's. Tests that run other tools (no
# target of ours) gain nothing here.
set -euo pipefail

[[ $# -ge 1 ]] || { echo "usage: tools/sanitize.sh BUILD_DIR [JOBS]" >&2; exit 2; }
root=$(cd "$(dirname "$0")/.." && pwd)
build=$1
jobs=${2:-$(nproc)}

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORRERY_SANITIZE=ON >/dev/null
cd "$build"

# The tests whose command is a program built here.
targets=$(cmake --build . --target help | sed -n 's/^\.\.\. \([^ ]*\).*/\1/p')
mapfile -t tests < <(ctest -N -LE e2e -E '^(tst_soak|tst_wayland|tst_ticks|tst_animationticks)$' 2>/dev/null | sed -n 's/^ *Test *#[0-9]*: //p' \
                     | grep -Fx -f <(printf '%s\n' "$targets"))
[[ ${#tests[@]} -gt 0 ]] || { echo "sanitize: no tests found" >&2; exit 1; }

# The art program runs during the build; what it leaks at exit is no concern of the tests.
ASAN_OPTIONS=detect_leaks=0 cmake --build . -j "$jobs" --target "${tests[@]}"

export ASAN_OPTIONS=check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1
export LSAN_OPTIONS=suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
regex="^($(IFS='|'; echo "${tests[*]}"))\$"
ctest --output-on-failure -j "$jobs" -R "$regex"
