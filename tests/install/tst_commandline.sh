#!/bin/bash
# tst_commandline.sh BINARY VERSION: what the program answers on its command line, with and
# without a display. --help and --version answer on stdout and exit 0 without touching the
# display; anything else is refused with one line on stderr and exit 2 before any window
# opens; Qt's -platform, -display and -session reach Qt. The answers are in the locale's
# language, Czech or English, display or none.
set -uo pipefail

binary=$1 version=$2
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Runs the binary with the arguments after "--", in the environment given before it
# ("nodisplay": none at all) over an English locale; leaves status, out and err.
run() {
    local setting=() environment=(-u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM
                                  -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG=C.UTF-8)
    while [[ $1 != -- ]]; do
        [[ $1 != nodisplay ]] && setting+=("$1")
        shift
    done
    shift
    # A program that got past its arguments would open its window and keep running: the
    # time limit ends it (status 124) and the case fails.
    env "${environment[@]}" "${setting[@]}" timeout 60 "$binary" "$@" >"$tmp/out" 2>"$tmp/err"
    status=$?
    out=$(<"$tmp/out") err=$(<"$tmp/err")
}

# Where the program could run: none; an X display that does not exist (a connection attempt
# would fail with status 1); the offscreen platform (a started program would keep running).
environments=(nodisplay DISPLAY=:93 QT_QPA_PLATFORM=offscreen)
usage_pattern='^Usage: orrery \[--help \| --version\]'

for environment in "${environments[@]}"; do
    for help in --help -h; do
        run "$environment" -- "$help"
        [[ $status -eq 0 && $out =~ $usage_pattern && -z $err ]] \
            || fail "[$environment] $help: status $status, stdout '$out', stderr '$err'"
    done

    run "$environment" -- --version
    [[ $status -eq 0 && $out == "orrery $version" && -z $err ]] \
        || fail "[$environment] --version: status $status, stdout '$out', stderr '$err'"

    # Wrong arguments: each case is the arguments and the one line expected on stderr.
    cases=(
        "--foo|orrery: unknown option '--foo'; try 'orrery --help'"
        "-geometry 10x10|orrery: unknown option '-geometry'; try 'orrery --help'"
        "picture.png|orrery: unexpected argument 'picture.png'; try 'orrery --help'"
        "-platform|orrery: missing value after '-platform'; try 'orrery --help'"
        "-display :0 -session|orrery: missing value after '-session'; try 'orrery --help'"
        "--foo --help|orrery: unknown option '--foo'; try 'orrery --help'"
    )
    for case in "${cases[@]}"; do
        read -ra arguments <<<"${case%%|*}"
        expected=${case#*|}
        run "$environment" -- "${arguments[@]}"
        [[ $status -eq 2 && -z $out && $err == "$expected" ]] \
            || fail "[$environment] ${arguments[*]}: status $status, stdout '$out', stderr '$err'"
    done
done

# Qt's options pass through: an unknown platform plugin or display is Qt's to report, with
# status 1, even where no display is set.
run nodisplay -- -session restored-1 -platform no-such-platform
[[ $status -eq 1 && $err == *no-such-platform* ]] || fail "-platform: status $status, stderr '$err'"
run nodisplay -- -display :93
[[ $status -eq 1 && $err == *:93* ]] || fail "-display: status $status, stderr '$err'"

# The language follows the locale, as Qt reads it, also before any display is opened: Czech where
# the locale asks for it, English elsewhere. Each case: the locale, the exit status, the first
# line written (on stdout after status 0, else on stderr; a final * matches the rest), the
# arguments.
in_language() {
    local locale=$1 expected_status=$2 expected=$3 first
    shift 3
    run "$locale" -- "$@"
    if [[ $status -eq 0 ]]; then
        first=$(head -n1 <<<"$out")
        [[ -z $err ]] || first="stderr: $err"
    else
        first=$(head -n1 <<<"$err")
        [[ -z $out ]] || first="stdout: $out"
    fi
    if [[ $expected == *'*' ]]; then
        [[ $status -eq $expected_status && $first == "${expected%'*'}"* ]] && return
    else
        [[ $status -eq $expected_status && $first == "$expected" ]] && return
    fi
    fail "[$locale] $*: status $status, first line '$first', expected $expected_status, '$expected'"
}
in_language LANG=cs_CZ.UTF-8 0 'Použití: orrery [--help | --version]' --help
in_language LANG=cs_CZ.UTF-8 0 "orrery $version" --version
in_language LANG=cs_CZ.UTF-8 2 'orrery: neznámá volba „--foo“; zkuste „orrery --help“' --foo
in_language LANG=cs_CZ.UTF-8 2 'orrery: nečekaný argument „picture.png“; zkuste „orrery --help“' picture.png
in_language LANG=cs_CZ.UTF-8 2 'orrery: chybí hodnota volby „-display“; zkuste „orrery --help“' -display
in_language LANG=cs_CZ.UTF-8 1 'orrery: žádný displej: proměnná DISPLAY není nastavena'
in_language LANG=cs_CZ.UTF-8 1 'orrery: nelze spustit uživatelské rozhraní: *' -platform no-such-platform
in_language LC_MESSAGES=cs_CZ.UTF-8 0 'Použití: orrery [--help | --version]' --help
in_language LANGUAGE=cs 2 'orrery: neznámá volba „--foo“; zkuste „orrery --help“' --foo
in_language LANG=de_DE.UTF-8 0 'Usage: orrery [--help | --version]' --help
in_language LANG=de_DE.UTF-8 1 'orrery: no display: DISPLAY is not set'
in_language LANG=C 2 "orrery: unknown option '--foo'; try 'orrery --help'" --foo
# Czech help is the English one translated: the same options, the same number of lines.
run LANG=cs_CZ.UTF-8 -- --help
czech=$out
run nodisplay -- --help
options() { grep -oE '(^|[[ ,])--?[a-z]+' <<<"$1" | tr -d '[ ,' | sort -u; }
[[ $(options "$czech") == "$(options "$out")" && $(wc -l <<<"$czech") -eq $(wc -l <<<"$out") ]] \
    || fail "the Czech help names other options or lines than the English one: '$czech'"

# An answer that cannot be written is a failure, not silence.
env -u DISPLAY "$binary" --version >/dev/full 2>"$tmp/err"
status=$?
[[ $status -eq 1 && -s $tmp/err ]] || fail "--version into a full disk: status $status, stderr '$(<"$tmp/err")'"

[[ $failures -eq 0 ]] || exit 1
echo "command line: all cases pass"
