#pragma once
// What the toolkit does differently under a Wayland compositor, which lets a client neither
// place nor raise its windows, only ask: every Wayland note of the program is here. Every
// function does nothing on any other platform.
#include <functional>

namespace toolkit {
class Window;
}

namespace toolkit::wayland {

// The program runs as a Wayland client.
bool running();

// Before the application exists: sets what Qt's Wayland platform reads as it starts.
void configure();

// Brings WINDOW to the front with the keyboard, where the compositor lets it. ASK_NOW: the
// window that took the input has the keyboard, and a request may come from it now; else the
// request waits for that. REMAP_IF_REFUSED: where the compositor refuses, map the window
// afresh. Nothing happens once STILL_WANTED says no.
void bringForward(Window &window, bool askNow, bool remapIfRefused, std::function<bool()> stillWanted);
// WINDOW got the keyboard.
void activated(Window &window);

} // namespace toolkit::wayland
