#!/bin/bash
# tst_package.sh PACKAGE_DIR APP_ID WITH_X LICENSE: the Debian package found in PACKAGE_DIR
# unpacks into a scratch root (the system is not touched), holds exactly the program, its
# menu entry, icons, metainfo, manual pages (English and Czech), changelog and copyright, depends on the Qt 6
# libraries and the fonts; the program is built hardened, answers its command line, and
# maps its 800 x 600 window in a private X server. LICENSE is the project's licence, which
# the copyright file must carry.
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

package_dir=$1 app_id=$2 with_x=$3 license=$4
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
grep -qE '^[^<>]+ <[^@ ]+@[^@ ]+\.[a-z]+>$' <<<"$(field Maintainer)" || fail "Maintainer: $(field Maintainer)"
# The extended description, as the control file holds it: at most 80 characters a line.
# dpkg-deb -I indents each line by one space more.
long=$(awk '/^ Description:/ { d = 1; next } d && /^  / { if (length($0) > 81) print; next } { d = 0 }' <<<"$info")
[[ -z $long ]] || fail "description lines longer than 80 characters: $long"
version=$(field Version)

# Contents: these files and nothing else.
expected=(
    usr/bin/orrery
    "usr/share/applications/$app_id.desktop"
    "usr/share/metainfo/$app_id.metainfo.xml"
    usr/share/man/man1/orrery.1.gz
    usr/share/man/cs/man1/orrery.1.gz
    usr/share/doc/orrery/changelog.gz
    usr/share/doc/orrery/copyright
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

# Hardened as Debian builds: position-independent, relocations read-only and bound at start,
# fortified libc calls, stack protector; no search path of its own; no compiler notes.
binary=$root/usr/bin/orrery
dynamic=$(readelf -dW "$binary")
grep -Eq 'RPATH|RUNPATH' <<<"$dynamic" && fail "the binary has a search path: $(grep -E 'RPATH|RUNPATH' <<<"$dynamic")"
grep -Eq '\(FLAGS_1\).* NOW' <<<"$dynamic" || fail "the binary is not linked with -z now (BIND_NOW)"
grep -Eq '\(FLAGS_1\).* PIE' <<<"$dynamic" || fail "the binary is not a position-independent executable"
readelf -lW "$binary" | grep -q GNU_RELRO || fail "the binary has no read-only relocations (RELRO)"
symbols=$(readelf -sW --dyn-syms "$binary")
grep -Eq ' __[a-z]+_chk(@|$)' <<<"$symbols" || fail "the binary calls no fortified libc function (_FORTIFY_SOURCE)"
grep -q ' __stack_chk_fail' <<<"$symbols" || fail "the binary has no stack protector"
readelf -SW "$binary" | grep -q ' \.comment ' && fail "the binary keeps its .comment section"

# The manual pages, English and Czech (UTF-8): each renders without warnings, has its name line
# and tells every option the program's help names in that language. The Czech one has the
# English one's sections, items and paragraphs, in the same order: it says the same.
manual=$root/usr/share/man/man1/orrery.1.gz
czech_manual=$root/usr/share/man/cs/man1/orrery.1.gz
check_manual() { # PAGE NAME_HEADING LOCALE
    local page
    page=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --nh --nj --warnings -E UTF-8 -l "$1" 2>"$root/man.err") || fail "man cannot render $1"
    [[ -s $root/man.err ]] && fail "man warns about $1: $(<"$root/man.err")"
    grep -q "^$2\$" <<<"$page" && grep -q '^ *orrery - ' <<<"$page" || fail "$1 has no $2 line for orrery"
    help=$(env -u DISPLAY -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG="$3" "$binary" --help) || fail "orrery --help failed"
    for option in $(grep -oE '(^|[[ ,])--?[a-z]+' <<<"$help" | tr -d '[ ,' | sort -u); do
        grep -qE "(^|[^a-z-])$option([^a-z-]|$)" <<<"$page" || fail "$1 does not tell $option, which --help names"
    done
}
check_manual "$manual" NAME C.UTF-8
check_manual "$czech_manual" JMÉNO cs_CZ.UTF-8
gunzip -c "$czech_manual" | iconv -f UTF-8 -t UTF-8 >/dev/null || fail "$czech_manual is not UTF-8"
skeleton() { gunzip -c "$1" | grep -oE '^\.(SH|TP|PP)'; }
diff <(skeleton "$manual") <(skeleton "$czech_manual") >/dev/null \
    || fail "the Czech manual page's sections and items differ from the English one's"

# Compressed as Debian wants: gzip -9 (extra flags 2), no name or time stored (gzip -n).
for gz in "$manual" "$czech_manual" "$root/usr/share/doc/orrery/changelog.gz"; do
    read -r -a header < <(od -An -tu1 -N10 "$gz")
    [[ ${header[3]} -eq 0 ]] || fail "$gz stores a file name or other extras (flags ${header[3]})"
    [[ "${header[*]:4:4}" == "0 0 0 0" ]] || fail "$gz stores a time"
    [[ ${header[8]} -eq 2 ]] || fail "$gz is not compressed at the highest level"
done

# The changelog is Debian's format, and its newest entry is the package's version.
gunzip -c "$root/usr/share/doc/orrery/changelog.gz" >"$root/changelog"
changelog_version=$(dpkg-parsechangelog -l "$root/changelog" -S Version)
[[ $changelog_version == "$version" ]] || fail "changelog's newest version $changelog_version, package $version"

# The copyright file is machine-readable (DEP-5): its header names the format, every Files
# paragraph gives a copyright and a licence, and each licence it names is spelled out, as the
# project's own licence.
copyright=$root/usr/share/doc/orrery/copyright
head -n1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
    || fail "copyright: not DEP-5: $(head -n1 "$copyright")"
problems=$(awk -v RS= '
    /(^|\n)Files:/ {
        if ($0 !~ /\nCopyright: [^\n]*[0-9]/) print "a Files paragraph without a Copyright year"
        if (match($0, /\nLicense: [^\n]+/)) used[substr($0, RSTART + 10, RLENGTH - 10)] = 1
        else print "a Files paragraph without a License"
        next
    }
    /^License: [^\n]+\n / { text[substr($0, 10, index($0, "\n") - 10)] = 1 }
    END {
        for (name in used) if (!(name in text)) print "licence " name " is named but not spelled out"
    }' "$copyright")
[[ -z $problems ]] || fail "copyright: $problems"
grep -qx 'Files: \*' "$copyright" || fail "copyright: no paragraph for all files"
# The spelled-out text, its paragraph marks (" .") as blank lines, against the licence's own
# text from its first paragraph on.
spelled=$(awk -v RS= '/^License: / && /\n /' "$copyright" | sed '1d; s/^ //; s/^\.$//')
own=$(sed -n '/^Permission/,$p' "$license")
[[ "$spelled" == "$own" ]] || fail "copyright's licence text differs from $license: $(diff <(echo "$spelled") <(echo "$own"))"

# The command line, on the unpacked program.
"$(dirname "$0")/tst_commandline.sh" "$binary" "${version%%-*}" || fail "the unpacked program's command line"

# The installed tree as a software centre reads it: metainfo, its desktop entry and icon.
desktop-file-validate "$root/usr/share/applications/$app_id.desktop"
appstreamcli validate-tree --no-net "$root"

"$with_x" "$0" --window "$root/usr/bin/orrery" "$root/usr/share/applications/$app_id.desktop"
