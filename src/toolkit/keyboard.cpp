#include "keyboard.h"
#include "changes.h"
#include "ending.h"
#include "focusmark.h"

#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

#include <algorithm>

namespace toolkit {

namespace {

// The user drives the program with keys: from a key that acts to the next mouse press. A
// window that comes up meanwhile shows its mark at once, as the one it came from does.
// Per process, as the user's one keyboard and mouse serve every window; nothing resets it
// between tests: a test that reads the mark begins with the key or the press that sets it.
bool g_keysInUse = false;

// Where the last key went down, and when the last one came up: per process, for a repeat may
// go down in another window than it came up in; the next key overwrites them, in tests too.
struct KeyRecord {
    int key = 0;
    quint64 time = 0;
    QPointer<QWidget> window;
};
KeyRecord g_lastPress;   // its window
KeyRecord g_lastRelease; // its time

// A key held down repeats. Qt marks a repeat as such, but an X server sends each one as a
// release and a press with one time stamp, and when the key has just opened a window the
// release may reach the window it went down in and the press the new one, where Qt cannot
// pair them: a press in another window than the key went down in, at the time of its
// release, is a repeat too. So a key that opened a window does not act in it until released.
bool isRepeat(const QKeyEvent &event, const QWidget *window)
{
    return event.isAutoRepeat()
           || (event.timestamp() != 0 && event.key() == g_lastRelease.key && event.timestamp() == g_lastRelease.time
               && event.key() == g_lastPress.key && g_lastPress.window != window);
}

bool isActivation(int key)
{
    return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
}

// +1 for the next choice of a group, -1 for the previous one, 0 for no arrow.
int arrowStep(int key)
{
    switch (key) {
    case Qt::Key_Down:
    case Qt::Key_Right:
        return 1;
    case Qt::Key_Up:
    case Qt::Key_Left:
        return -1;
    default:
        return 0;
    }
}

std::ptrdiff_t indexOf(const std::vector<Element *> &list, const Element *item)
{
    return std::find(list.begin(), list.end(), item) - list.begin();
}

// Ctrl+Q itself, and whatever else the platform binds to quitting.
bool endsProgram(const QKeyEvent &event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    return (event.key() == Qt::Key_Q && modifiers == Qt::ControlModifier) || event.matches(QKeySequence::Quit);
}

} // namespace

void Keyboard::setFocusOrder(std::vector<Element *> order, Element *start)
{
    m_order.assign(order.begin(), order.end());
    m_start = start;
    m_focus = start;
}

std::vector<Element *> Keyboard::focusOrder() const
{
    std::vector<Element *> live;
    for (Element *control : m_order) {
        if (control)
            live.push_back(control);
    }
    return live;
}

void Keyboard::setChoiceGroup(std::vector<Element *> group, const QString &name)
{
    delete m_choiceGroup;
    m_choiceGroup = new ChoiceGroup(m_window, std::move(group), name);
}

const std::vector<Element *> &Keyboard::group() const
{
    static const std::vector<Element *> none;
    return m_choiceGroup ? m_choiceGroup->choices() : none;
}

// Ctrl+Q ends the program, as the close glyphs do. Other keys act without modifiers (but the
// keypad's) and once however long they are held: the window's own keys, then Space and Enter
// on the focused control, then the arrows in a group of choices.
Keyboard::Action Keyboard::keyPressed(const QKeyEvent &event)
{
    if (endsProgram(event))
        return {Action::Kind::EndProgram};
    if (isRepeat(event, m_window))
        return {};
    g_lastPress = {event.key(), event.timestamp(), m_window};
    if (event.modifiers() & ~Qt::KeypadModifier)
        return {};
    Action action;
    const auto found = m_keys.find(Qt::Key(event.key()));
    if (found != m_keys.end()) {
        action = {Action::Kind::RunHandler, nullptr, found->second};
    } else {
        const std::vector<Element *> &choices = group();
        const auto inGroup = indexOf(choices, m_focus);
        const int step = arrowStep(event.key());
        if (m_focus && isActivation(event.key())) {
            action = {Action::Kind::Activate, m_focus};
        } else if (step != 0 && inGroup < std::ptrdiff_t(choices.size())) {
            const auto count = std::ptrdiff_t(choices.size());
            action = {Action::Kind::Activate, choices[size_t((inGroup + step + count) % count)]};
            focusOn(action.control);
        } else {
            return {};
        }
    }
    g_keysInUse = true;
    showMark();
    return action;
}

void Keyboard::keyReleased(const QKeyEvent &event)
{
    g_lastRelease = {event.key(), event.timestamp(), m_window};
}

// A group of choices is one stop, as radio buttons are in Qt and GTK: its checked choice (its
// first, if none is); Tab from inside the group leaves it.
bool Keyboard::isTabStop(const Element *element, bool fromGroup) const
{
    const std::vector<Element *> &choices = group();
    if (indexOf(choices, element) == std::ptrdiff_t(choices.size()))
        return true;
    if (fromGroup)
        return false;
    const auto checked = std::find_if(choices.begin(), choices.end(), [](const Element *choice) {
        return choice->checkMark() && choice->checkMark()->isVisible();
    });
    return element == (checked != choices.end() ? *checked : choices.front());
}

// Without a focus yet, Tab comes to the first control and Shift+Tab to the last.
bool Keyboard::moveFocus(bool next)
{
    const std::vector<Element *> order = focusOrder();
    const auto count = std::ptrdiff_t(order.size());
    if (count == 0)
        return false;
    const std::ptrdiff_t at = indexOf(order, m_focus);
    const std::vector<Element *> &choices = group();
    const bool fromGroup = indexOf(choices, m_focus) < std::ptrdiff_t(choices.size());
    std::ptrdiff_t to = at;
    for (std::ptrdiff_t tries = 0; tries < count; ++tries) {
        to = to == count ? (next ? 0 : count - 1) : (to + (next ? 1 : count - 1)) % count;
        if (isTabStop(order[size_t(to)], fromGroup))
            break;
    }
    focusOn(order[size_t(to)]);
    g_keysInUse = true;
    showMark();
    return true;
}

void Keyboard::shown()
{
    m_focus = m_start;
    if (g_keysInUse)
        showMark();
    else if (m_mark)
        m_mark->hide();
}

void Keyboard::mousePressed()
{
    g_keysInUse = false;
    if (m_mark)
        m_mark->hide();
}

void Keyboard::focusOn(Element *element)
{
    m_focus = element;
    announceFocus();
}

// Assistive tools follow the focus while the window is active, and go to it when the
// window becomes active.
void Keyboard::announceFocus() const
{
    if (m_focus && m_window->isActiveWindow())
        tell(m_focus, Change::Focus);
}

void Keyboard::showMark()
{
    if (!m_focus) {
        if (m_mark)
            m_mark->hide();
        return;
    }
    if (!m_mark)
        m_mark = new FocusMark(m_elements);
    m_mark->surround(*m_focus, QRect(QPoint(), m_window->contentsRect().size()));
    m_mark->show();
}

} // namespace toolkit
