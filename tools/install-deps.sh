#!/bin/bash
# install-deps.sh [run|test]: installs, with apt-get, whatever is missing of what building and
# running the program needs (run, the default), or of that and every test tool (test).
set -euo pipefail

set_name=${1:-run}
packages=(
    cmake g++ make pkg-config libxcb1-dev
    qt6-base-dev qt6-base-dev-tools libgl-dev  # Qt 6 Widgets and Test
    qt6-l10n-tools                             # lrelease, which compiles the translations; lupdate
    libjpeg-dev libgif-dev                     # the art program's JPEG and GIF writers
    fonts-liberation                           # Arial's metrics
    qt6-wayland                                # Qt's Wayland platform, for Wayland desktops
    qt6-wayland-dev qt6-wayland-dev-tools libwayland-bin # GNOME's dialog protocol: QtWaylandClient, its scanners
    qt6-base-private-dev                       # Qt's native interface, which names a window's Wayland surface
)
case $set_name in
    run) ;;
    test)
        packages+=(
            xvfb openbox xdotool x11-utils imagemagick xrestop # real-window tests, screenshots, benchmark, soak
            dbus dbus-x11                              # the session bus some desktops' window managers need
            xfwm4 kwin-x11 mutter icewm metacity fluxbox # the window managers of the common desktops
            marco mate-settings-daemon-common          # MATE's, with the settings it reads at start
            dpkg-dev desktop-file-utils appstream file # the Debian package and the desktop-integration tests
            weston sway mutter kwin-wayland dbus-daemon # the Wayland tests' compositors (tools/with-wayland.sh)
            lintian                                    # the package tests: Debian's package checker, man-db with it
            at-spi2-core python3-pyatspi               # the screen reader's view: accessibility bus, pyatspi
            orca speech-dispatcher python3-speechd     # the screen reader itself, its speech server (tests/screenreader)
        ) ;;
    *) echo "install-deps: unknown set '$set_name' (run or test)" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=()
if [[ $(id -u) -ne 0 ]]; then
    command -v sudo >/dev/null || { echo "install-deps: need root or sudo to install: ${missing[*]}" >&2; exit 1; }
    sudo=(sudo)
fi
echo "install-deps: installing ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
