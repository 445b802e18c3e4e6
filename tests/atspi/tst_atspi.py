#!/usr/bin/python3
"""The real program as a screen reader meets it over AT-SPI (pyatspi): every object in its
tree has a name, the title strip's caption is no object of its own, the clock fields give
their values as numbers through the text interface and announce changes at most about once
a second, at once after the user switches the scale, with the new scale as the checked choice; the message is dismissed with Enter and
with Escape, the close-up left with Escape; Tab takes the focus round the main window's controls,
the reader hearing each by its name, Enter opens the close-up from its icon, and Ctrl+Q ends the
program, all from the keyboard alone.

Usage: tst_atspi.py PROGRAM [--dump]. Runs in a screen reader's session (with-atspi.sh, through
tst_atspi.sh); --dump prints the tree as the reader sees it, at start and with the close-up open."""
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

LIMIT = 60.0  # s: how long a condition may take on a busy machine
COALESCED = 0.5  # s: the least gap between two announcements of a ticking field that passes
AT_ONCE = 0.6  # s: how soon the announcement of a user's switch must come

FIELDS = ["Hours", "Minutes", "Seconds", "Day", "Month", "Year"]


class Failure(Exception):
    pass


def pump():
    context = GLib.MainContext.default()
    while context.iteration(False):
        pass


def wait_for(condition, what, limit=LIMIT):
    """Polls CONDITION, keeping AT-SPI events flowing, until it gives something true."""
    deadline = time.monotonic() + limit
    while True:
        pump()
        try:
            value = condition()
        except (GLib.GError, LookupError, RuntimeError):
            value = None  # the tree is still being built, or changes under us
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure("never happened: " + what)
        time.sleep(0.02)


def descendants(obj):
    for child in obj:
        if child is None:
            continue
        yield child
        yield from descendants(child)


def find(root, name, role=None):
    for obj in descendants(root):
        if obj.name == name and (role is None or obj.getRoleName() == role):
            return obj
    raise LookupError(name)


def showing(obj):
    return obj.getState().contains(pyatspi.STATE_SHOWING)


def describe(obj, indent=""):
    """The tree below OBJ as a reader sees it, a line an object: role, name, text, states."""
    lines = []
    for child in obj:
        states = child.getState()
        marks = [mark for mark, state in (("focused", pyatspi.STATE_FOCUSED), ("checked", pyatspi.STATE_CHECKED))
                 if states.contains(state)]
        if not states.contains(pyatspi.STATE_SENSITIVE) and child.getRoleName() in ("push button", "radio button"):
            marks.append("disabled")
        if not states.contains(pyatspi.STATE_SHOWING):
            marks.append("hidden")
        text = ""
        if "Text" in pyatspi.utils.listInterfaces(child):
            text = " = " + repr(child.queryText().getText(0, -1))
        marked = " [" + ", ".join(marks) + "]" if marks else ""
        lines.append(f"{indent}{child.getRoleName()}: {child.name!r}{text}{marked}")
        lines += describe(child, indent + "  ")
    return lines


def field_value(app, name):
    text = find(app, name).queryText().getText(0, -1)
    try:
        return int(text)
    except ValueError:
        raise Failure(f"the {name} field reads {text!r}, not a number")


def press(app, name):
    action = find(app, name).queryAction()
    for i in range(action.nActions):
        if action.getName(i) == "Press":
            action.doAction(i)
            return
    raise Failure(f"{name} has no Press action")


def key(name):
    """A key press and release as the keyboard sends it, to whichever window has the focus."""
    subprocess.run(["xdotool", "key", name], check=True)


class FocusMoves:
    """The names of the objects the program says took the focus, in order."""

    def __init__(self):
        self.names = []
        pyatspi.Registry.registerEventListener(self.on_focused, "object:state-changed:focused")

    def on_focused(self, event):
        if event.detail1:
            self.names.append(event.source.name)

    def after(self, keys):
        """The names heard as each of KEYS is pressed, one focus move a key."""
        for name in keys:
            heard = len(self.names)
            key(name)
            wait_for(lambda: len(self.names) > heard, f"a focus move after {name}")
        return self.names[-len(keys):]


MAIN_CONTROLS = ["Minimise", "Close", "10 seconds per tick", "10 minutes per tick", "1 day per tick",
                 "Show the welcome message", "Close-up of the fourth planet"]


class Announcements:
    """The text changes the program announces, with the time each arrived, and the choices it
    says became checked."""

    def __init__(self):
        self.seen = []  # (time, field name, inserted text)
        self.checked = []  # names
        pyatspi.Registry.registerEventListener(self.on_text, "object:text-changed:insert")
        pyatspi.Registry.registerEventListener(self.on_checked, "object:state-changed:checked")

    def on_text(self, event):
        self.seen.append((time.monotonic(), event.source.name, event.any_data))

    def on_checked(self, event):
        if event.detail1:
            self.checked.append(event.source.name)

    def of(self, name, after=0.0):
        return [(t, text) for t, source, text in self.seen if source == name and t > after]


def main():
    program = sys.argv[1]
    dump = "--dump" in sys.argv[2:]
    process = subprocess.Popen([program])
    try:
        run(process, dump)
    finally:
        process.terminate()
        process.wait(timeout=LIMIT)


def run(process, dump):
    desktop = pyatspi.Registry.getDesktop(0)
    app = wait_for(lambda: next((a for a in desktop if a is not None and a.get_process_id() == process.pid), None),
                   "the program on the accessibility bus")
    announcements = Announcements()

    # The welcome message comes up in front, with the keyboard on its "ok".
    message = wait_for(lambda: showing(find(app, "TELVARO", "alert")) and find(app, "TELVARO", "alert"),
                       "the welcome message")
    ok = find(message, "OK", "push button")
    wait_for(lambda: ok.getState().contains(pyatspi.STATE_FOCUSED), "the message's ok focused")
    tree = describe(app)
    if dump:
        print("The tree at start, the welcome message up:\n" + "\n".join(tree), flush=True)
    unnamed = [line for line in tree if ": ''" in line]
    if unnamed:
        raise Failure("unnamed objects:\n" + "\n".join(unnamed))
    names = [obj.name for obj in descendants(app)]
    if names.count("TELVARO") != 1:
        raise Failure(f"'TELVARO' names {names.count('TELVARO')} objects, not only the message window")
    print("PASS: every object named, the caption only the window's name", flush=True)

    key("Return")
    wait_for(lambda: not showing(message), "the message gone after Enter")
    print("PASS: Enter dismisses the message", flush=True)

    # The clock: six numbers; the day goes on four times a second, announced about once a second.
    values = {name: field_value(app, name) for name in FIELDS}
    print(f"clock: {values}", flush=True)
    wait_for(lambda: field_value(app, "Day") != values["Day"], "the Day field changing")
    day_events = wait_for(lambda: len(announcements.of("Day")) >= 4 and announcements.of("Day"),
                          "four announcements of the Day field")
    gaps = [later[0] - earlier[0] for earlier, later in zip(day_events, day_events[1:])]
    if min(gaps) < COALESCED:
        raise Failure(f"the Day field announced too often: gaps {gaps}")
    for _, text in day_events:
        int(text)
    print(f"PASS: the Day field reads as a number and is announced at gaps of {[round(g, 2) for g in gaps]} s",
          flush=True)

    # A switch of scale resets the finer fields: heard at once, not with the next round. The
    # minutes count up for a minute and a half at ten seconds a tick.
    press(app, "10 seconds per tick")
    wait_for(lambda: field_value(app, "Minutes") != 0, "the minutes counting")
    ticking = wait_for(lambda: announcements.of("Minutes"), "the Minutes field announced")
    last = wait_for(lambda: announcements.of("Seconds", ticking[-1][0]), "another announcement")[-1][0]
    pressed = time.monotonic()
    announcements.checked.clear()
    press(app, "1 day per tick")
    reset = wait_for(lambda: [e for e in announcements.of("Minutes", pressed) if e[1] == "00"], "the reset heard")
    delay = reset[0][0] - pressed
    if delay > AT_ONCE:
        raise Failure(f"the reset was heard {delay:.2f} s after the switch ({pressed - last:.2f} s after "
                      "the last announcement)")
    wait_for(lambda: announcements.checked == ["1 day per tick"], "the new scale heard as the checked choice")
    print(f"PASS: a switch of scale heard {delay * 1000:.0f} ms after it, "
          f"{(pressed - last) * 1000:.0f} ms after the last announcement", flush=True)

    # The message again, from its button; Escape dismisses it.
    press(app, "Show the welcome message")
    wait_for(lambda: showing(message), "the message back")
    wait_for(lambda: ok.getState().contains(pyatspi.STATE_FOCUSED), "the message's ok focused again")
    key("Escape")
    wait_for(lambda: not showing(message), "the message gone after Escape")
    print("PASS: Escape dismisses the message", flush=True)

    # The close-up, opened from the legend, left with Escape.
    press(app, "Close-up of the fourth planet")
    closeup = wait_for(lambda: next((w for w in app if w.name == "Close-up of the fourth planet" and showing(w)), None),
                       "the close-up")
    wait_for(lambda: closeup.getState().contains(pyatspi.STATE_ACTIVE), "the close-up active")
    if dump:
        print("The tree with the close-up open:\n" + "\n".join(describe(app)), flush=True)
    key("Escape")
    wait_for(lambda: not showing(closeup), "the close-up gone after Escape")
    wait_for(lambda: find(app, "1 day per tick").getState().contains(pyatspi.STATE_SENSITIVE),
             "the main window taking input again")
    print("PASS: Escape leaves the close-up", flush=True)

    # The keyboard alone: Tab goes round the main window's controls in reading order, and the
    # reader hears each as it takes the focus.
    main_window = next(w for w in app if w.name == "Orrery" and showing(w))
    wait_for(lambda: main_window.getState().contains(pyatspi.STATE_ACTIVE), "the main window active")
    moves = FocusMoves()
    heard = moves.after(["Tab"] * (len(MAIN_CONTROLS) + 1))
    if heard != MAIN_CONTROLS + MAIN_CONTROLS[:1]:
        raise Failure(f"Tab took the focus through {heard}")
    heard = moves.after(["shift+Tab"])
    if heard != MAIN_CONTROLS[-1:]:
        raise Failure(f"Shift+Tab from the first control went to {heard}")
    focused = [obj.name for obj in descendants(main_window) if obj.getState().contains(pyatspi.STATE_FOCUSED)]
    if focused != MAIN_CONTROLS[-1:]:
        raise Failure(f"the objects in the focused state: {focused}")
    print("PASS: Tab and Shift+Tab take the focus round the controls, heard by their names", flush=True)

    # Enter on the planet's icon opens the close-up, whose "Back" has the focus; Ctrl+Q there
    # ends the program as its close control does.
    heard = moves.after(["Return"])
    if heard != ["Back"]:
        raise Failure(f"Enter on the planet's icon moved the focus to {heard}")
    key("ctrl+q")
    try:
        status = process.wait(timeout=LIMIT)
    except subprocess.TimeoutExpired:
        raise Failure("the program still runs after Ctrl+Q")
    if status != 0:
        raise Failure(f"Ctrl+Q ended the program with status {status}")
    print("PASS: Enter opens the close-up with its Back focused; Ctrl+Q ends the program with 0", flush=True)


if __name__ == "__main__":
    try:
        main()
    except Failure as failure:
        print("FAIL: " + str(failure), flush=True)
        sys.exit(1)
