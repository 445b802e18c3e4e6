#pragma once
// A window's keyboard: the controls that Tab and Shift+Tab go round, the focused one that
// Space and Enter act on, groups of choices that the arrow keys move through, the window's
// own keys, and the focus mark, shown while the keyboard is what the user drives the window
// with. Ctrl+Q ends the program from any window.
#include "choicegroup.h"

#include <QPointer>
#include <Qt>

#include <functional>
#include <map>
#include <vector>

class QKeyEvent;
class QWidget;

namespace toolkit {

class Container;
class Element;
class FocusMark;

class Keyboard
{
public:
    // What a key press means to the window, which acts on it.
    struct Action {
        enum class Kind { None, EndProgram, Activate, RunHandler } kind = Kind::None;
        Element *control = nullptr;      // Activate: the control to act on
        std::function<void()> handler{}; // RunHandler: a copy of the window's key handler, which
                                         // may register its key afresh as it runs
    };

    // WINDOW's keyboard, whose focus mark is one of ELEMENTS (the window's client area).
    Keyboard(QWidget *window, Container *elements) : m_window(window), m_elements(elements) {}

    // The controls in reading order, and the one focused at each showing (a default button).
    // A control deleted before the window leaves them.
    void setFocusOrder(std::vector<Element *> order, Element *start);
    std::vector<Element *> focusOrder() const;
    Element *focus() const { return m_focus; }
    // Controls of the focus order that make one choice (radio buttons), named NAME: one stop
    // for Tab, the checked one; with the focus on it, the arrow keys move the focus to the
    // previous or next, round again, and choose it.
    void setChoiceGroup(std::vector<Element *> group, const QString &name);
    const ChoiceGroup *choiceGroup() const { return m_choiceGroup; }
    // A press of KEY without any modifier but the keypad's.
    void setKeyHandler(Qt::Key key, std::function<void()> handler) { m_keys[key] = std::move(handler); }

    // A key press the window takes: what the window is to do with it (None: nothing here).
    Action keyPressed(const QKeyEvent &event);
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
    bool isTabStop(const Element *element, bool fromGroup) const;
    const std::vector<Element *> &group() const;

    QWidget *m_window;
    Container *m_elements;
    // The window deletes its elements after its keyboard, but a handler may delete one sooner.
    std::vector<QPointer<Element>> m_order;
    ChoiceGroup *m_choiceGroup = nullptr; // the window's child
    QPointer<Element> m_start;
    QPointer<Element> m_focus;
    std::map<Qt::Key, std::function<void()>> m_keys;
    FocusMark *m_mark = nullptr; // made when it first shows (a key, or a showing while keys are in use)
};

} // namespace toolkit
