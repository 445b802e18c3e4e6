#pragma once
// What the toolkit does differently under a Wayland compositor, which lets a client neither
// place nor raise its windows, only ask: the platform's settings, and bringing a window to the
// front with the keyboard (the drag's Wayland notes are in windowdrag.cpp). Every function
// does nothing on any other platform.
#include <functional>

class QWidget;

namespace toolkit::wayland {

// The program runs as a Wayland client.
bool running();

// Before the application exists: sets what Qt's Wayland platform reads as it starts.
void configure();

// Brings WINDOW to the front with the keyboard, where the compositor lets it: asked for from
// INPUT_WINDOW, the window that took the input (null: any), once Qt has its keyboard focus.
// REMAP_IF_REFUSED: where the compositor refuses, map the window afresh. Nothing happens once
// STILL_WANTED says no.
void bringForward(QWidget &window, const QWidget *inputWindow, bool remapIfRefused,
                  std::function<bool()> stillWanted);
// WINDOW is about to be mapped afresh: coming up, it is put in front with the keyboard by the
// compositor, and the desktop's activating another window meanwhile asks nothing for it.
void mapping(QWidget &window);
// WINDOW, one of the program's, got the keyboard: the grant of its request, or the focus that
// a request waits for.
void focused(QWidget &window);

} // namespace toolkit::wayland
