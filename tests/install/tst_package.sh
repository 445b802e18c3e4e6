#!/bin/bash
# tst_package.sh PACKAGE_DIR APP_ID WITH_X: the Debian package found in PACKAGE_DIR unpacks
# into a scratch root (the system is not touched), holds exactly the program, its menu
# entry, its icons and its metainfo, depends on the Qt 6 libraries and the fonts, and
# the unpacked program maps its 800 x 600 window in a private X server.
# tst_package.sh --window BINARY DESKTOP_FILE: that last step, run inside the X server.
set -euo pipefail

fail() { echo "FAIL: $*" >&2; exit 1; }

if [[ $1 == --window ]]; then
    binary=$2 desktop=$3
    "$binary" &
    pid=$!
    trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true' EXIT
    found=
    for _ in $(seq 600); do # 60 s
        kill -0 "$pid" 2>/dev/null || fail "the program ended before showing its window"
        for id in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
            eval "$(xdotool getwindowgeometry --shell "$id")"
            if [[ $WIDTH == 800 && $HEIGHT == 600 ]]; then
                found=$id
                break 2
            fi
        done
        sleep 0.1
    done
    [[ -n $found ]] || fail "no 800x600 window of the program appeared"
    # The desktop finds the menu entry of a running window by its WM_CLASS.
    wm_class=$(xprop -id "$found" WM_CLASS)
    startup_class=$(sed -n 's/^StartupWMClass=//p' "$desktop")
    grep -q "\"$startup_class\"" <<<"$wm_class" || fail "StartupWMClass=$startup_class, window has $wm_class"
    echo "window $found: 800x600, $wm_class"
    exit 0
fi

package_dir=$1 app_id=$2 with_x=$3
shopt -s nullglob
debs=("$package_dir"/*.deb)
[[ ${#debs[@]} -eq 1 ]] || fail "expected one .deb in $package_dir, found ${#debs[@]}"
deb=${debs[0]}
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

# Control fields.
info=$(dpkg-deb -I "$deb")
field() { sed -n "s/^ $1: //p" <<<"$info"; }
[[ $(field Package) == orrery ]] || fail "Package: $(field Package)"
[[ $(field Architecture) == "$(dpkg --print-architecture)" ]] || fail "Architecture: $(field Architecture)"
depends=$(field Depends)
names=$(sed 's/ *([^)]*)//g; s/, */\n/g' <<<"$depends")
for dependency in libqt6core6 libqt6gui6 libqt6widgets6 libc6 libstdc++6 fonts-liberation; do
    grep -qxF "$dependency" <<<"$names" || fail "Depends lacks $dependency: $depends"
done
echo "Depends: $depends"

# Contents: these files and nothing else.
expected=(
    usr/bin/orrery
    "usr/share/applications/$app_id.desktop"
    "usr/share/metainfo/$app_id.metainfo.xml"
)
for size in 16 32 48 64 128 256; do
    expected+=("usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png")
done
actual=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' | sort)
diff <(printf '%s\n' "${expected[@]}" | sort) <(echo "$actual") || fail "the package holds other files than expected"

dpkg-deb -x "$deb" "$root"
[[ -x $root/usr/bin/orrery ]] || fail "usr/bin/orrery is not executable"
file -b "$root/usr/bin/orrery" | grep -q 'ELF.*executable.*, stripped' || fail "usr/bin/orrery: $(file -b "$root/usr/bin/orrery")"
for size in 16 32 48 64 128 256; do
    icon=$root/usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png
    file -b "$icon" | grep -q "^PNG image data, $size x $size, 8-bit/color RGBA" || fail "$icon: $(file -b "$icon")"
done

# The installed tree as a software centre reads it: metainfo, its desktop entry and icon.
desktop-file-validate "$root/usr/share/applications/$app_id.desktop"
appstreamcli validate-tree --no-net "$root"

"$with_x" "$0" --window "$root/usr/bin/orrery" "$root/usr/share/applications/$app_id.desktop"
