#!/bin/bash
# appstream_validate.sh METAINFO: the metainfo passes appstreamcli's validation with no error,
# warning or note. One note is expected from AppStream before 1.0 (Debian 12's 0.16): it does
# not know the developer element that 1.0 asks for, which the file carries beside the older
# developer_name.
set -uo pipefail

report=$(appstreamcli validate --no-net --pedantic "$1")
status=$?
echo "$report"
[[ $status -eq 0 ]] || exit 1
if grep -E '^[EWI]: ' <<<"$report" | grep -vE '^I: [^ ]+ unknown-tag developer$'; then
    echo "FAIL: the validator reports the lines above" >&2
    exit 1
fi
