#pragma once
// Which window is modal, what it blocks, and handing the input to it. While a modal showing
// runs, every other window is blocked: it goes on running and painting, but whatever way it
// is given the input (a press, a key, the desktop activating or restoring it) brings the
// modal window to the front, restored, with the keyboard; a key is not lost but acts there.
// Every native event of every window passes here first.
class QEvent;
class QWidget;

namespace toolkit {

class Window;

namespace modality {

// Shows WINDOW and returns once it is hidden, the other windows blocked meanwhile. A window
// that is already showing modally only comes to the front.
void run(Window &window);
// The window hides: its modal showing, if any, ends.
void hidden(Window &window);

// The window whose modal showing began last and still runs; null if none.
Window *front();
// Test seam: whether WINDOW's modal showing is still on the stack, its loop not yet returned
// (an ended showing too); the tests wait on it. The program asks front().
bool isShowing(const Window &window);
// The one answer to whether WINDOW is blocked: a modal showing of another window runs.
bool isBlocked(const QWidget *window);

// Whether WINDOW's native EVENT is taken here (input for a blocked window), before the
// window sees it.
bool intercept(Window &window, QEvent &event);

} // namespace modality
} // namespace toolkit
