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
// INPUT_WINDOW, the window that took the input (null: any of the program's), once Qt has its
// keyboard focus.
// Where the compositor refuses, REMAP (if any) maps the window afresh. Nothing happens once
// STILL_WANTED says no. A compositor that speaks GNOME's protocol (mutter) is told to present
// the window instead, at once.
void bringForward(QWidget &window, const QWidget *inputWindow, std::function<void()> remap,
                  std::function<bool()> stillWanted);
// WINDOW is about to be mapped afresh: coming up, it is put in front with the keyboard by the
// compositor, and the desktop's activating another window meanwhile asks nothing for it.
void mapping(QWidget &window);
// WINDOW has just been mapped afresh: its surface exists, and nothing is drawn on it yet.
// MODAL_DIALOG: it is the modal dialog of its transient parent, which a compositor that places
// such dialogs over their parent only when told (mutter) is told.
void mapped(QWidget &window, bool modalDialog);
// WINDOW is about to move or minimise on its own: a compositor that would keep a modal dialog
// with its parent, or not minimise it, is told that it is one no more.
void detach(QWidget &window);

} // namespace toolkit::wayland
