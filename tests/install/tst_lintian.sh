#!/bin/bash
# tst_lintian.sh PACKAGE_DIR: Debian's package checker finds no error and no warning in the
# package, and none of the hardening or stripping notes. Exit 77 (skipped) without lintian.
set -uo pipefail

if ! command -v lintian >/dev/null; then
    echo "SKIP: lintian is not installed (tools/install-deps.sh installs it)"
    exit 77
fi
shopt -s nullglob
debs=("$1"/*.deb)
[[ ${#debs[@]} -eq 1 ]] || { echo "FAIL: expected one .deb in $1, found ${#debs[@]}" >&2; exit 1; }

# Notes (I:) are shown too, for the hardening and section tags among them.
echo "lintian --display-info ${debs[0]##*/}"
report=$(lintian --display-info "${debs[0]}" 2>&1)
status=$?
echo "$report"
if grep -E '^[EW]: |hardening-|binary-has-unneeded-section' <<<"$report"; then
    echo "FAIL: lintian reports the lines above" >&2
    exit 1
fi
[[ $status -eq 0 ]] || { echo "FAIL: lintian exited with $status" >&2; exit 1; }
