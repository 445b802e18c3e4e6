"""What the screen-reader tests share: waiting on a condition while AT-SPI's events flow, and
walking the tree."""
import time

from gi.repository import GLib

LIMIT = 60.0  # s: how long a condition may take on a busy machine


class Failure(Exception):
    pass


def pump():
    context = GLib.MainContext.default()
    while context.iteration(False):
        pass


def wait_for(condition, what, limit=LIMIT, step=0.02):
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
        time.sleep(step)


def descendants(obj):
    for child in obj:
        if child is None:
            continue
        yield child
        yield from descendants(child)
