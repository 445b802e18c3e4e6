#!/bin/bash
# Installs, with apt-get, whatever of the build, run and test dependencies is missing.
set -euo pipefail

packages=(
    cmake g++ make pkg-config libxcb1-dev
    qt6-base-dev qt6-base-dev-tools libgl-dev  # Qt 6 Widgets and Test
    libjpeg-dev libgif-dev                     # the art program's JPEG and GIF writers; the skin's early decoding
    libfontconfig-dev                          # the program warms the font configuration early
    fonts-liberation                           # Arial's metrics
    xvfb openbox xdotool x11-utils imagemagick xrestop # real-window tests, screenshots, benchmark, soak
    dpkg-dev desktop-file-utils appstream file # the Debian package and the desktop-integration tests
    weston qt6-wayland                         # the Wayland test: headless compositor, Qt's Wayland platform
    lintian                                    # the package tests: Debian's package checker, man-db with it
    sway mutter kwin-wayland dbus-daemon       # TEST ONLY: the Wayland tests' other compositors (tools/with-wayland.sh)
)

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
