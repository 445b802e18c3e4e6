#pragma once
// A window's keyboard: the controls that Tab and Shift+Tab go round, the focused one that
// Space and Enter act on, groups of choices that the arrow keys move through, the window's
// own keys, and the focus mark, shown while the keyboard is what the user drives the window
// with. Ctrl+Q ends the program from any window.
#include <QAccessible>
#include <QObject>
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

// A group of choices as assistive tools meet it: one object, named by its window, that holds
// the choices (as a group box holds its radio buttons).
class ChoiceGroup : public QObject
{
    Q_OBJECT
public:
    ChoiceGroup(QObject *parent, std::vector<Element *> choices, const QString &name)
        : QObject(parent), m_choices(std::move(choices)), m_name(name) {}
    const std::vector<Element *> &choices() const { return m_choices; }
    QString name() const { return m_name; }

private:
    std::vector<Element *> m_choices;
    QString m_name;
};

class Keyboard
{
public:
    explicit Keyboard(Window *window) : m_window(window) {}

    // The controls in reading order, and the one focused at each showing (a default button).
    void setFocusOrder(std::vector<Element *> order, Element *start);
    const std::vector<Element *> &focusOrder() const { return m_order; }
    Element *focus() const { return m_focus; }
    // Controls of the focus order that make one choice (radio buttons), named NAME: one stop
    // for Tab, the checked one; with the focus on it, the arrow keys move the focus to the
    // previous or next, round again, and choose it.
    void setChoiceGroup(std::vector<Element *> group, const QString &name);
    const ChoiceGroup *choiceGroup() const { return m_choiceGroup; }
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
    bool isTabStop(const Element *element, bool fromGroup) const;

    Window *m_window;
    std::vector<Element *> m_order;
    std::vector<Element *> m_group;
    ChoiceGroup *m_choiceGroup = nullptr; // the window's child
    Element *m_start = nullptr;
    Element *m_focus = nullptr;
    std::map<Qt::Key, std::function<void()>> m_keys;
    FocusMark *m_mark = nullptr; // made when it first shows (a key, or a showing while keys are in use)
};

} // namespace toolkit
