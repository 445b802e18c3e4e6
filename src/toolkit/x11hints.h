#pragma once
// What the toolkit tells an X11 window manager that Qt has no word for. Does nothing
// on any other platform.
class QWidget;

namespace toolkit::x11 {

// Keeps the window out of task bars and pagers. Must be called before every showing:
// the window manager forgets the hint when the window is hidden.
void skipTaskBar(QWidget *window);

} // namespace toolkit::x11
