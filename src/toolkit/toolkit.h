#pragma once
// The window toolkit over Qt 6 Widgets.
//
// Offers:
//  [x] Window: fixed client size, background colour and unscaled picture, optional one-pixel
//      frame, no title bar, task-bar entry or none, centred at first show; show, modal show
//      (nested loop, other windows blocked), hide keeping state, minimise, begin window drag
//      (the window manager's move, else following the pointer), load event, bare-area mouse-down.
//  [x] Picture (natural or stretched, a hotspot without picture), Label, Shape (circle, rounded
//      rectangle; never takes the mouse), Panel (clipping child with a picture).
//  [x] Events: click and double-click (left button), mouse-down (any button), timer tick.
//  [x] Timer: millisecond interval, ticks never overlap, enabling an enabled timer changes nothing.
//  [x] dispatch(): every handler's entry; an error ends the program with a one-line report.
//  [x] endProgram(): every window closes, every event loop returns, no further handler runs.
// Does not offer: keyboard input, resizing, layouts, persistence.
#include "dispatch.h"
#include "label.h"
#include "panel.h"
#include "picture.h"
#include "shape.h"
#include "timer.h"
#include "window.h"
