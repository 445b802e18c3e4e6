#!/bin/bash
# tst_atspi.sh PROGRAM [--dump]: tst_atspi.py on PROGRAM in a screen reader's session
# (with-atspi.sh), with Debian's Python, whose package brings pyatspi. Exits 77 when a tool it
# needs is not installed.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
python=
for candidate in /usr/bin/python3 python3; do
    if "$candidate" -c 'import pyatspi' 2>/dev/null; then
        python=$candidate
        break
    fi
done
missing=()
[[ -n $python ]] || missing+=(python3-pyatspi)
command -v xdotool >/dev/null || missing+=(xdotool)
if [[ ${#missing[@]} -gt 0 ]]; then
    echo "tst_atspi: SKIPPED: not installed: ${missing[*]} (tools/install-deps.sh test installs them)" >&2
    exit 77
fi
exec "$here/with-atspi.sh" "$python" "$here/tst_atspi.py" "$@"
