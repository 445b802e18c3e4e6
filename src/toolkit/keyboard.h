#pragma once
// A window's keyboard: the controls that Tab and Shift+Tab go round, the focused one that
// Space and Enter act on, groups of choices that the arrow keys move through, the window's
// own keys, and the focus mark, shown while the keyboard is what the user drives the window
// with. Ctrl+Q ends the program from any window.
#include <QAccessible>
#include <Qt>

#include <functional>
#include <map>
#include <vector>

class QKeyEvent;
class QRect;

namespace toolkit {

class Element;
class FocusMark;
class Window;

class Keyboard
{
public:
    explicit Keyboard(Window *window) : m_window(window) {}

    // The controls in reading order, and the one focused at each showing (a default button).
    void setFocusOrder(std::vector<Element *> order, Element *start);
    const std::vector<Element *> &focusOrder() const { return m_order; }
    Element *focus() const { return m_focus; }
    // Controls of the focus order that make one choice (radio buttons): with the focus on one
    // of them, the arrow keys move it to the previous or next, round again, and choose it.
    void setChoiceGroup(std::vector<Element *> group) { m_group = std::move(group); }
    // A press of KEY without any modifier but the keypad's.
    void setKeyHandler(Qt::Key key, std::function<void()> handler) { m_keys[key] = std::move(handler); }

    // A key press the window takes: true if it acted on it.
    bool keyPressed(const QKeyEvent &event);
    void keyReleased(const QKeyEvent &event);
    // Tab (NEXT) or Shift+Tab: true if the focus moved.
    bool moveFocus(bool next);
    // A new showing: the focus goes back to its start, marked at once if keys opened the window.
    void shown();
    // Any mouse press on the window: the mark goes until keys are used again.
    void mousePressed();
    // Tells assistive tools where the focus is, if the window is active.
    void announceFocus() const;

private:
    void focusOn(Element *element);
    void showMark();

    Window *m_window;
    std::vector<Element *> m_order;
    std::vector<Element *> m_group;
    Element *m_start = nullptr;
    Element *m_focus = nullptr;
    std::map<Qt::Key, std::function<void()>> m_keys;
    FocusMark *m_mark = nullptr; // made when it first shows (a key, or a showing while keys are in use)
};

} // namespace toolkit
