#!/usr/bin/python3
"""The real program as a blind user hears it through Orca, in English and in Czech, from the
keyboard alone: the greeting's text is said once; after the greeting a control has the focus;
nothing is said while the clock runs and nobody asks; the time step is one group that the reader
names on entering it; where-am-I on the clock says the date and time with what each number is;
flat review reads the clock as a line of its own and the porthole as one picture; the close boxes
are named for what they do.

Usage: tst_orca.py PROGRAM. Runs beside Orca (with-orca.sh), which tells it where the speech
goes (ORRERY_ORCA_SPOKEN). Keys go to the focused window through xdotool, as a keyboard's do;
the program's tree, through pyatspi, only tells the test when the program is ready and what the
clock shows."""
import os
import re
import subprocess
import sys
import time

import pyatspi

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "atspi"))
from atspiwait import LIMIT, Failure, descendants, wait_for  # noqa: E402

QUIET = 2.0  # s: speech that has stopped for this long has ended
TICKS_OF_SILENCE = 6  # clock ticks, four a second, that must pass in silence

# What the program says, by language: the names of its controls and the words of its clock.
LANGUAGES = {
    "English": {
        "env": {"LANG": "C.UTF-8"},
        "quit": "Quit Orrery",
        "close message": "Close the message",
        "group": "Time step",
        "clock": "Date and time",
        "units": ["hour", "minute", "second", "day", "month", "year"],
        "porthole": "Porthole: the sun and five planets on their orbits",
        "bodies": ["Sun", "planet"],
        "day step": "1 day per tick",
        "minute step": "10 minutes per tick",
        "step": "per tick",
        "welcome": "Show the welcome message",
    },
    "Czech": {
        "env": {"LANG": "cs_CZ.UTF-8"},
        "quit": "Ukončit Orrery",
        "close message": "Zavřít zprávu",
        "group": "Krok času",
        "clock": "Datum a čas",
        "units": ["hodina", "minuta", "sekunda", "den", "měsíc", "rok"],
        "porthole": "Průzor: slunce a pět planet na svých drahách",
        "bodies": ["Slunce", "planeta"],
        "day step": "1 den na krok",
        "minute step": "10 minut na krok",
        "step": "na krok",
        "welcome": "Zobrazit uvítací zprávu",
    },
}
GREETING = "TOP SECRET"  # a piece of the greeting's text, the same in every language


def key(name):
    """A key press and release as the keyboard sends it, to whichever window has the focus."""
    subprocess.run(["xdotool", "key", name], check=True)


class Speech:
    """What the user hears: the lines the speech server's voice has written, one utterance a
    line (or more, for text of several lines)."""

    def __init__(self, path):
        self.path = path
        self.mark = 0

    def all(self):
        with open(self.path, encoding="utf-8", errors="replace") as spoken:
            return [line.rstrip("\n") for line in spoken if line.strip()]

    def since_mark(self):
        return self.all()[self.mark:]

    def set_mark(self):
        self.mark = len(self.all())

    def settled(self):
        """What has been said since the mark, once Orca has said nothing more for QUIET."""
        said, since = None, time.monotonic()
        while True:
            now = self.since_mark()
            if now != said:
                said, since = now, time.monotonic()
            elif time.monotonic() - since >= QUIET:
                return said
            time.sleep(0.05)

    def after(self, keys, until, what):
        """Presses KEYS, then waits for an utterance that holds UNTIL, and for Orca to finish;
        gives what it said meanwhile."""
        self.set_mark()
        for name in keys:
            key(name)
        try:
            wait_for(lambda: any(until in line for line in self.since_mark()), what)
        except Failure as failure:
            raise Failure(f"{failure} (heard {self.since_mark()})")
        return self.settled()


def app_of(process):
    desktop = pyatspi.Registry.getDesktop(0)
    return wait_for(lambda: next((a for a in desktop if a is not None and a.get_process_id() == process.pid), None),
                    "the program on the accessibility bus")


def clock_text(app, name):
    clock = next(o for o in descendants(app) if o.name == name)
    return clock.queryText().getText(0, -1)


def check(condition, message):
    if not condition:
        raise Failure(message)


def says_clock(words, said):
    """Whether SAID holds the clock's reading: each unit in order, a number after each."""
    joined = " ".join(said)
    pattern = r"\D*".join(re.escape(unit) + r"\D*\d+" for unit in words["units"])
    return re.search(pattern, joined) is not None


def run(program, language, words, speech):
    env = dict(os.environ, LANGUAGE="", LC_ALL="", LC_MESSAGES="", **words["env"])
    speech.set_mark()
    process = subprocess.Popen([program], env=env)
    try:
        app = app_of(process)
        heard = lambda what: lambda: any(what in line for line in speech.since_mark())

        # The greeting: its text once, then its button.
        wait_for(heard("OK"), "the greeting's OK button heard")
        said = speech.settled()
        times = sum(line.count(GREETING) for line in said)
        check(times == 1, f"the greeting's text was said {times} times: {said}")
        print(f"PASS [{language}]: the greeting's text said once: {said}", flush=True)

        # Enter answers it; a control of the main window has the focus, and the reader says it:
        # the clock, which where-am-I reads again, each number with what it is.
        said = speech.after(["Return"], words["clock"], "the main window's focused control")
        check(says_clock(words, said), f"the focused clock heard without its reading: {said}")
        # The main window, no longer blocked, is not heard as unavailable.
        check(not any("grayed" in line for line in said), f"the main window heard as unavailable: {said}")
        print(f"PASS [{language}]: after the greeting the reader says {said}", flush=True)
        said = speech.after(["KP_Enter"], words["clock"], "where-am-I on the clock")
        check(says_clock(words, said), f"where-am-I on the clock said {said}")
        print(f"PASS [{language}]: where-am-I on the clock says {said}", flush=True)

        # Nothing is said while the clock runs and nobody asks.
        speech.set_mark()
        seen = [clock_text(app, words["clock"])]

        def ticked():
            now = clock_text(app, words["clock"])
            if now != seen[-1]:
                seen.append(now)
            return len(seen) > TICKS_OF_SILENCE

        wait_for(ticked, f"{TICKS_OF_SILENCE} clock ticks")
        check(speech.since_mark() == [], f"said while the clock ran: {speech.since_mark()}")
        print(f"PASS [{language}]: silence over {len(seen) - 1} clock ticks", flush=True)

        # Flat review from the clock: its line reads the clock whole, with no button in it, and
        # the porthole as one picture, none of its bodies.
        said = speech.after(["KP_Up"], words["units"][-1], "flat review's line of the clock")
        check(says_clock(words, said), f"flat review's line of the clock: {said}")
        check(not any(words["step"] in line for line in said), f"a time step in the clock's line: {said}")
        check(words["porthole"] in " ".join(said) or not any(b in " ".join(said) for b in words["bodies"]),
              f"a moving body in the clock's line: {said}")
        print(f"PASS [{language}]: flat review reads the clock's line as {said}", flush=True)

        # The time step: one Tab stop, its checked button, which the reader names with its group
        # on entering; the arrows choose inside it, and Tab leaves it.
        said = speech.after(["Tab"], words["day step"], "Tab into the time step")
        check(any(words["group"] in line for line in said), f"entering the time step, no group name: {said}")
        print(f"PASS [{language}]: entering the time step the reader says {said}", flush=True)
        speech.after(["Up"], words["minute step"], "Up in the time step")
        said = speech.after(["Tab"], words["welcome"], "Tab out of the time step")
        check(not any(words["step"] in line for line in said), f"Tab stayed in the time step: {said}")
        print(f"PASS [{language}]: Tab leaves the time step for {said}", flush=True)

        # The close boxes, named for what they do: the main window's ends the program, the
        # message's closes the message.
        said = speech.after(["shift+Tab"] * 3, words["quit"], "the main window's close box")
        print(f"PASS [{language}]: the main window's close box is heard as {said}", flush=True)
        speech.after(["Tab"] * 3, words["welcome"], "the welcome message's button")
        speech.after(["Return"], "OK", "the greeting again")
        said = speech.after(["shift+Tab"], words["close message"], "the message's close box")
        print(f"PASS [{language}]: the message's close box is heard as {said}", flush=True)

        key("ctrl+q")
        status = process.wait(timeout=LIMIT)
        check(status == 0, f"Ctrl+Q ended the program with status {status}")
    finally:
        if process.poll() is None:
            process.terminate()
            process.wait(timeout=LIMIT)


def main():
    program = sys.argv[1]
    speech = Speech(os.environ["ORRERY_ORCA_SPOKEN"])
    for language, words in LANGUAGES.items():
        run(program, language, words, speech)


if __name__ == "__main__":
    try:
        main()
    except Failure as failure:
        print("FAIL: " + str(failure), flush=True)
        sys.exit(1)
