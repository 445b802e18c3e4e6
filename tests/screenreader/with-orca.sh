#!/bin/bash
# with-orca.sh COMMAND [ARGS...]: runs COMMAND beside Debian's own screen reader, Orca, in a
# screen reader's session (tests/atspi/with-atspi.sh: a private session bus, X server and
# accessibility bus). Orca speaks through speech-dispatcher, whose only voice writes each
# utterance to a file instead of a sound card: COMMAND finds that file, a line for each line of
# speech, in ORRERY_ORCA_SPOKEN, and Orca's debug file in ORRERY_ORCA_LOG (written in blocks:
# it shows what happened after the fact, not as it happens). Exits 77 when a tool it needs is
# not installed.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
if [[ -z ${ORRERY_ORCA_SESSION:-} ]]; then
    missing=()
    command -v orca >/dev/null || missing+=(orca)
    command -v speech-dispatcher >/dev/null || missing+=(speech-dispatcher)
    [[ -x /usr/lib/speech-dispatcher-modules/sd_generic ]] || missing+=(speech-dispatcher)
    /usr/bin/python3 -c 'import speechd, pyatspi' 2>/dev/null || missing+=(python3-speechd python3-pyatspi)
    command -v xdotool >/dev/null || missing+=(xdotool)
    if [[ ${#missing[@]} -gt 0 ]]; then
        echo "with-orca: SKIPPED: not installed: ${missing[*]} (tools/install-deps.sh test installs them)" >&2
        exit 77
    fi
    export ORRERY_ORCA_SESSION=1
    exec "$here/../atspi/with-atspi.sh" "$0" "$@"
fi

# A private home: Orca's settings, speech-dispatcher's configuration and its voice, and ALSA's
# null device as the default sound card (without a sound card speech-dispatcher loads no output
# module, and Orca waits for its speech for ever).
tmp=$(mktemp -d)
orca_pid=
cleanup() {
    if [[ -n $orca_pid ]]; then
        kill "$orca_pid" 2>/dev/null || true
        wait "$orca_pid" 2>/dev/null || true
    fi
    # The speech server that Orca's speech library started in this session, by its pid file.
    local pidfile=$tmp/runtime/speech-dispatcher/pid/speech-dispatcher.pid
    [[ -f $pidfile ]] && kill "$(cat "$pidfile")" 2>/dev/null || true
    # ORRERY_ORCA_KEEP=DIR keeps Orca's debug file and the spoken lines, to see what happened.
    [[ -n ${ORRERY_ORCA_KEEP:-} ]] && cp "$tmp/orca-debug.txt" "$tmp/spoken.txt" "$ORRERY_ORCA_KEEP/" 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 143' TERM INT

export HOME=$tmp/home XDG_CONFIG_HOME=$tmp/config XDG_RUNTIME_DIR=$tmp/runtime XDG_CACHE_HOME=$tmp/cache
export XDG_DATA_HOME=$tmp/data
mkdir -p "$HOME" "$XDG_CONFIG_HOME/speech-dispatcher/modules" "$XDG_RUNTIME_DIR" "$tmp/orca"
chmod 700 "$XDG_RUNTIME_DIR"
echo 'pcm.!default { type null }' >"$HOME/.asoundrc"
spoken=$tmp/spoken.txt
log=$tmp/orca-debug.txt
: >"$spoken"
cat >"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf" <<EOF
AudioOutputMethod "alsa"
AddModule "file" "sd_generic" "file.conf"
DefaultModule file
LanguageDefaultModule "en" "file"
LanguageDefaultModule "cs" "file"
EOF
cat >"$XDG_CONFIG_HOME/speech-dispatcher/modules/file.conf" <<EOF
GenericExecuteSynth "echo \\'\$DATA\\' >>$spoken"
GenericLanguage "en" "en" "utf-8"
GenericLanguage "cs" "cs" "utf-8"
AddVoice "en" "MALE1" "en"
AddVoice "cs" "MALE1" "cs"
EOF

# Orca's settings: its own defaults, less braille (there is no braille display, and Orca can
# hang while it looks for one) and the echo of keys (so that what it says is what the program
# made it say).
/usr/bin/python3 - "$tmp/orca/user-settings.conf" <<'EOF'
import json
import sys

from orca import settings

profile = ["Default", "default"]
general = {name: getattr(settings, name) for name in settings.userCustomizableSettings}
general.update(enableBraille=False, enableKeyEcho=False, activeProfile=profile, startingProfile=profile)
with open(sys.argv[1], "w") as out:
    json.dump({"general": general, "pronunciations": {}, "keybindings": {},
               "profiles": {"default": {"profile": profile, "pronunciations": {}, "keybindings": {}}}}, out)
EOF

# Orca as a user starts it, with settings of its own and its debug file. Qt programs in the
# session talk to the accessibility bus.
orca -u "$tmp/orca" --debug-file "$log" >"$tmp/orca-out.txt" 2>&1 &
orca_pid=$!
export ORRERY_ORCA_LOG=$log ORRERY_ORCA_SPOKEN=$spoken
export QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
# Ready once it has said so.
for _ in $(seq 600); do
    grep -q "Screen reader on" "$spoken" && break
    kill -0 "$orca_pid" 2>/dev/null || { echo "with-orca: Orca ended at start:" >&2; cat "$tmp/orca-out.txt" >&2; exit 1; }
    sleep 0.1
done
grep -q "Screen reader on" "$spoken" || { echo "with-orca: Orca never spoke:" >&2; cat "$tmp/orca-out.txt" >&2; tail -20 "$log" >&2; exit 1; }
"$@"
