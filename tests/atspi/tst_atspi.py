#!/usr/bin/python3
"""The real program as a screen reader meets it over AT-SPI (pyatspi): every object in its
tree has a name, the title strip's caption is no object of its own, the greeting's text is in
the tree once; after the greeting the clock has the focus, and reads through the text interface
each number after what it is, afresh each time; no text change is announced, neither while the
clock runs nor when the user switches the scale, whose new choice is heard as the checked one;
the message is dismissed with Enter and with Escape, the close-up left with Escape; Tab takes the
focus round the main window's controls, the time scale one stop, the reader hearing each by its
name, Enter opens the close-up from its icon, and Ctrl+Q ends the program, all from the keyboard
alone.

Usage: tst_atspi.py PROGRAM [--dump]. Runs in a screen reader's session (with-atspi.sh, through
tst_atspi.sh); --dump prints the tree as the reader sees it, at start and with the close-up open."""
import re
import subprocess
import sys
import time

import pyatspi

from atspiwait import LIMIT, Failure, descendants, wait_for


CLOCK = "Date and time"
READING = re.compile(r"hour (\d+), minute (\d+), second (\d+), day (\d+), month (\d+), year (\d+)")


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


def clock(app):
    """The clock's numbers, hours to year, as its text reads them now."""
    text = find(app, CLOCK).queryText().getText(0, -1)
    match = READING.fullmatch(text)
    if not match:
        raise Failure(f"the clock reads {text!r}")
    return [int(n) for n in match.groups()]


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


# In Tab order from the clock, where the main window starts; the time scale is one stop, its
# checked choice.
MAIN_CONTROLS = ["1 day per tick", "Show the welcome message", "Close-up of the fourth planet", "Minimise",
                 "Quit Orrery", CLOCK]


class Announcements:
    """The text changes the program announces (it should announce none), with the time each
    arrived, and the choices it says became checked."""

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
    greeting = [line for line in tree if "TOP SECRET" in line] + (["description"] if "TOP SECRET" in message.description else [])
    if len(greeting) != 1:
        raise Failure(f"the greeting's text is given {len(greeting)} times: {greeting}")
    print("PASS: every object named, the caption only the window's name, the greeting's text once", flush=True)

    moves = FocusMoves()
    key("Return")
    wait_for(lambda: not showing(message), "the message gone after Enter")
    wait_for(lambda: CLOCK in moves.names, "the clock focused after the greeting")
    print("PASS: Enter dismisses the message, and the clock has the focus", flush=True)

    # The clock reads afresh each time it is asked; nothing of its changes is announced.
    start = clock(app)
    wait_for(lambda: clock(app)[3] != start[3], "the day changing")
    wait_for(lambda: clock(app)[3] not in (start[3], (start[3] % 30) + 1), "the day changing again")
    if announcements.seen:
        raise Failure(f"text changes announced while the clock ran: {announcements.seen[:5]}")
    print(f"PASS: the clock reads {start}, then {clock(app)}, and announces nothing", flush=True)

    # A switch of scale resets the finer fields: the reader hears the new checked choice, and
    # the clock, asked, reads the reset fields. The minutes count up for a minute and a half at
    # ten seconds a tick.
    press(app, "10 seconds per tick")
    wait_for(lambda: clock(app)[1] != 0, "the minutes counting")
    announcements.checked.clear()
    press(app, "1 day per tick")
    wait_for(lambda: announcements.checked == ["1 day per tick"], "the new scale heard as the checked choice")
    wait_for(lambda: clock(app)[:3] == [0, 0, 0], "the finer fields reset")
    if announcements.seen:
        raise Failure(f"text changes announced at a switch of scale: {announcements.seen[:5]}")
    print("PASS: a switch of scale heard as the checked choice, the reset read when asked", flush=True)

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
    heard = moves.after(["Tab"] * (len(MAIN_CONTROLS) + 1))
    if heard != MAIN_CONTROLS + MAIN_CONTROLS[:1]:
        raise Failure(f"Tab took the focus through {heard}")
    heard = moves.after(["shift+Tab", "shift+Tab"])
    if heard != MAIN_CONTROLS[-1:] + MAIN_CONTROLS[-2:-1]:
        raise Failure(f"Shift+Tab from the time scale went to {heard}")
    focused = [obj.name for obj in descendants(main_window) if obj.getState().contains(pyatspi.STATE_FOCUSED)]
    if focused != MAIN_CONTROLS[-2:-1]:
        raise Failure(f"the objects in the focused state: {focused}")
    heard = moves.after(["shift+Tab", "shift+Tab"])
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
