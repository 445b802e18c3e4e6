#!/bin/bash
# with-atspi.sh COMMAND [ARGS...]: runs COMMAND as a desktop session with a screen reader
# would: in a private session bus with at-spi2-core's accessibility bus on it, and a private X
# server (tools/with-x.sh). Qt programs in it have their accessibility on. Exits 77 when a
# tool it needs is not installed (tools/install-deps.sh test installs them).
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
if [[ -z ${ORRERY_ATSPI_SESSION:-} ]]; then
    missing=()
    launcher=
    for candidate in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
        [[ -x $candidate ]] && launcher=$candidate && break
    done
    [[ -n $launcher ]] || missing+=(at-spi2-core)
    command -v dbus-run-session >/dev/null || missing+=(dbus)
    command -v Xvfb >/dev/null || missing+=(xvfb)
    if [[ ${#missing[@]} -gt 0 ]]; then
        echo "with-atspi: SKIPPED: not installed: ${missing[*]} (tools/install-deps.sh test installs them)" >&2
        exit 77
    fi
    export ORRERY_ATSPI_SESSION=1 ORRERY_ATSPI_LAUNCHER=$launcher
    exec dbus-run-session -- "$root/tools/with-x.sh" "$0" "$@"
fi

# The accessibility bus, as a desktop session starts it, on this display.
dbus-update-activation-environment DISPLAY
"$ORRERY_ATSPI_LAUNCHER" --launch-immediately &
launcher=$!
trap 'kill "$launcher" 2>/dev/null || true; wait "$launcher" 2>/dev/null || true' EXIT
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb
"$@"
