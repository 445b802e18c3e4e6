#!/bin/bash
# tst_translations.sh LUPDATE LRELEASE CATALOGUE... -- LUPDATE_OPTIONS...: every catalogue
# holds the texts the sources mark for translation, no more and no fewer, and translates each
# of them. lupdate brings a copy of each catalogue up to date: a text added, changed or gone in
# the sources changes the copy (cmake --build BUILD --target orrery_lupdate does it for the
# real ones). lrelease then counts no unfinished and no untranslated text.
set -uo pipefail

lupdate=$1 lrelease=$2
shift 2
catalogues=()
while [[ $1 != -- ]]; do
    catalogues+=("$1")
    shift
done
shift
options=("$@")
[[ ${#catalogues[@]} -gt 0 ]] || { echo "FAIL: no catalogue" >&2; exit 1; }
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

for catalogue in "${catalogues[@]}"; do
    name=$(basename "$catalogue")
    cp "$catalogue" "$tmp/$name"
    "$lupdate" -silent "${options[@]}" -ts "$tmp/$name" >"$tmp/lupdate.out" 2>&1 \
        || fail "$name: lupdate failed: $(<"$tmp/lupdate.out")"
    [[ -s $tmp/lupdate.out ]] && fail "$name: lupdate says: $(<"$tmp/lupdate.out")"
    changes=$(diff -u "$catalogue" "$tmp/$name") \
        || fail "$name is not up to date with the sources (run the orrery_lupdate target, then translate):"$'\n'"$changes"

    report=$("$lrelease" "$tmp/$name" -qm "$tmp/${name%.ts}.qm" 2>&1) || fail "$name: lrelease failed: $report"
    echo "$name: $report"
    unfinished=$(sed -n 's/.*finished and \([0-9]*\) unfinished.*/\1/p' <<<"$report")
    untranslated=$(sed -n 's/.*Ignored \([0-9]*\) untranslated.*/\1/p' <<<"$report")
    [[ $unfinished == 0 ]] || fail "$name: ${unfinished:-no count of} unfinished translations"
    [[ -z $untranslated ]] || fail "$name: $untranslated untranslated texts"
done

[[ $failures -eq 0 ]] || exit 1
echo "translations: every catalogue complete"
