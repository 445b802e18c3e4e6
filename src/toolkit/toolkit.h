#pragma once
// The window toolkit over Qt 6 Widgets.
//
// Offers:
//  [x] Application: Qt's, ended cleanly by termination signals, a lost display or a fatal error.
//  [x] Window: one widget per top-level window; fixed client size, background colour and
//      unscaled picture, optional one-pixel frame, no title bar, task-bar entry or none,
//      centred at first show; show, modal show, hide keeping state, minimise, begin window drag
//      (WindowDrag: the platform's move, else following the pointer), load event, bare-area
//      mouse-down; timers that tick from its first frame on.
//  [x] Modality (modality.h): a modal show blocks the other windows; every input a blocked
//      window gets (a press, a key, the desktop activating it) brings the modal window to the
//      front, restored, with the keyboard, and a key acts there.
//  [x] Elements, windowless and painted by their window in declaration order: Picture (natural
//      or stretched, a hotspot without picture), Label, Shape (circle, rounded rectangle; never
//      takes the mouse), Panel (clips its own elements, has a picture).
//  [x] Events: click and double-click (left button), mouse-down (any button), a window's keys
//      (no modifier, no repeat; the window takes the keyboard when shown), timer tick.
//  [x] Keyboard (keyboard.h): Tab and Shift+Tab round a window's controls, Space and Enter act on
//      the focused one as its click (or double-click) does, the arrows round a group of
//      choices, Ctrl+Q ends the program; a focus mark (FocusMark) while keys drive the program.
//  [x] Timer: millisecond interval, ticks never overlap, enabling an enabled timer changes nothing;
//      while its window is off the screen it runs its due ticks on whole-second wakeups.
//  [x] Accessibility: each window and each element given a role, with name, state, bounds and
//      its mouse gesture as an action, in reading order; the focused element; a label's text
//      through the text interface, read on demand (no change of it is announced), and nothing
//      spent while no assistive tool listens. Elements without a role are left out. The
//      elements tell their showing, hiding and focus (changes.h); accessibility listens.
//  [x] Platforms: every xcb call in x11.h; the Wayland hand-over of the keyboard, and what
//      GNOME's own protocol tells mutter of the modal windows, in wayland.h;
//      each desktop's note stands where the code it shapes is: the drag's in windowdrag.cpp,
//      the X server's key repeats in keyboard.cpp, the window managers' late restore in
//      modality.cpp, minimised windows mapped for overviews in window.cpp.
//  [x] Translations: the catalogue that fits the user's locale, embedded, for Qt's tr() and
//      for what is printed before the application exists.
//  [x] dispatch(): every handler's entry; an error ends the program with a one-line report.
//  [x] endProgram(): every window closes, every event loop returns, no further handler runs.
// Does not offer: text input, resizing, layouts, persistence.
#include "application.h"
#include "dispatch.h"
#include "ending.h"
#include "keyboard.h"
#include "label.h"
#include "modality.h"
#include "panel.h"
#include "picture.h"
#include "shape.h"
#include "timer.h"
#include "translation.h"
#include "window.h"
