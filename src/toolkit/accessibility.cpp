#include "accessibility.h"
#include "changes.h"
#include "ending.h"
#include "label.h"
#include "modality.h"
#include "panel.h"
#include "window.h"

#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QPointer>

#include <algorithm>
#include <utility>
#include <vector>

namespace toolkit {

namespace {

// The elements of CONTAINER that assistive tools see, in order: those with a role; a panel
// without one gives way to its own.
void collect(const Container &container, std::vector<Element *> &out)
{
    for (Element *e : container.elements()) {
        if (e->accessibleRole() != QAccessible::NoRole)
            out.push_back(e);
        else if (const auto *panel = qobject_cast<const Panel *>(e))
            collect(*panel, out);
    }
}

// A window's in reading order: its controls in their focus order, then the elements it
// names, then the others as declared; a group of choices stands where its first choice would.
std::vector<QObject *> accessibleChildren(const Container &container)
{
    std::vector<Element *> declared;
    collect(container, declared);
    const auto *window = dynamic_cast<const Window *>(&container);
    if (!window)
        return {declared.begin(), declared.end()};
    std::vector<Element *> ordered;
    const auto take = [&](const std::vector<Element *> &order) {
        for (Element *e : order) {
            const auto at = std::find(declared.begin(), declared.end(), e);
            if (at != declared.end()) {
                ordered.push_back(e);
                declared.erase(at);
            }
        }
    };
    take(window->keyboard().focusOrder());
    take(window->readingOrder());
    ordered.insert(ordered.end(), declared.begin(), declared.end());
    const ChoiceGroup *group = window->keyboard().choiceGroup();
    std::vector<QObject *> out;
    bool groupPlaced = false;
    for (Element *e : ordered) {
        if (group && std::find(group->choices().begin(), group->choices().end(), e) != group->choices().end()) {
            if (!std::exchange(groupPlaced, true))
                out.push_back(const_cast<ChoiceGroup *>(group));
        } else {
            out.push_back(e);
        }
    }
    return out;
}

// A group's choices that assistive tools see.
std::vector<QObject *> accessibleChildren(const ChoiceGroup &group)
{
    std::vector<QObject *> out;
    for (Element *e : group.choices()) {
        if (e->accessibleRole() != QAccessible::NoRole)
            out.push_back(e);
    }
    return out;
}

// The children part of an interface, over a list of objects made afresh for each question.
template <class Source>
struct Children
{
    static int count(const Source &s) { return int(accessibleChildren(s).size()); }
    static QAccessibleInterface *at(const Source &s, int index)
    {
        const std::vector<QObject *> all = accessibleChildren(s);
        return index >= 0 && index < int(all.size()) ? QAccessible::queryAccessibleInterface(all[size_t(index)])
                                                     : nullptr;
    }
    static int indexOf(const Source &s, const QAccessibleInterface *child)
    {
        const std::vector<QObject *> all = accessibleChildren(s);
        for (size_t i = 0; i < all.size(); ++i) {
            if (child && child->object() == all[i])
                return int(i);
        }
        return -1;
    }
    // The topmost shown one whose bounds hold the screen point.
    static QAccessibleInterface *at(const Source &s, int x, int y)
    {
        const std::vector<QObject *> all = accessibleChildren(s);
        for (auto it = all.rbegin(); it != all.rend(); ++it) {
            QAccessibleInterface *child = QAccessible::queryAccessibleInterface(*it);
            if (child && !child->state().invisible && child->rect().contains(x, y))
                return child;
        }
        return nullptr;
    }
};

// The group of choices that ELEMENT belongs to in its window, if any.
const ChoiceGroup *groupOf(Element *element)
{
    const ChoiceGroup *group = element->hostWindow()->keyboard().choiceGroup();
    if (!group || std::find(group->choices().begin(), group->choices().end(), element) == group->choices().end())
        return nullptr;
    return group;
}

// A modal window takes the input of every other window; it takes their actions too.
bool blocked(const Element *e)
{
    return modality::isBlocked(e->hostWindow());
}

class ElementAccessible : public QAccessibleObject,
                          public QAccessibleActionInterface,
                          public QAccessibleTextInterface
{
public:
    explicit ElementAccessible(Element *element) : QAccessibleObject(element) {}

    Element *element() const { return static_cast<Element *>(object()); }
    const Panel *panel() const { return qobject_cast<const Panel *>(object()); }
    const Label *label() const { return qobject_cast<const Label *>(object()); }

    QWindow *window() const override { return element()->hostWindow()->windowHandle(); }
    QAccessibleInterface *parent() const override
    {
        if (const ChoiceGroup *group = groupOf(element()))
            return QAccessible::queryAccessibleInterface(const_cast<ChoiceGroup *>(group));
        for (Container *c = element()->container();;) {
            auto *panel = dynamic_cast<Panel *>(c);
            if (!panel)
                return QAccessible::queryAccessibleInterface(c->hostWindow());
            if (panel->accessibleRole() != QAccessible::NoRole)
                return QAccessible::queryAccessibleInterface(panel);
            c = panel->Element::container();
        }
    }
    int childCount() const override { return panel() ? Children<Container>::count(*panel()) : 0; }
    QAccessibleInterface *child(int index) const override { return panel() ? Children<Container>::at(*panel(), index) : nullptr; }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return panel() ? Children<Container>::indexOf(*panel(), child) : -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override { return panel() ? Children<Container>::at(*panel(), x, y) : nullptr; }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return element()->accessibleName();
        if (t == QAccessible::Value && element()->hasAccessibleText())
            return element()->accessibleText();
        return {};
    }
    QAccessible::Role role() const override { return element()->accessibleRole(); }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        const Element *e = element();
        const Window *w = e->hostWindow();
        s.invisible = !e->isVisible() || !w->isVisible();
        s.offscreen = s.invisible;
        if (const Element *mark = e->checkMark()) {
            s.checkable = true;
            s.checked = mark->isVisible();
        }
        if (e->hasAction() && blocked(e))
            s.disabled = true;
        s.readOnly = e->hasAccessibleText();
        const std::vector<Element *> &order = w->keyboard().focusOrder();
        if (std::find(order.begin(), order.end(), e) != order.end()) {
            s.focusable = true;
            s.focused = w->keyboard().focus() == e && w->isActiveWindow() && !modality::isBlocked(w);
        }
        return s;
    }
    QRect rect() const override
    {
        const Element *e = element();
        const Window *w = e->hostWindow();
        const QPoint topLeft = w->clientRect().topLeft() + e->clientGeometry().topLeft();
        return {w->mapToGlobal(topLeft), e->size()};
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface *>(this);
        if (type == QAccessible::TextInterface && element()->hasAccessibleText())
            return static_cast<QAccessibleTextInterface *>(this);
        return nullptr;
    }
    // The action is what the keyboard does to the element (Window::activate). It runs from the
    // event loop: the caller's request returns at once, even when the handler shows a modal
    // window (a screen reader would otherwise hang until that window closes).
    QStringList actionNames() const override
    {
        const Element *e = element();
        return e->hasAction() && !blocked(e) ? QStringList{pressAction()} : QStringList{};
    }
    void doAction(const QString &actionName) override
    {
        Element *e = element();
        if (actionName != pressAction() || !e->hasAction() || blocked(e))
            return;
        QMetaObject::invokeMethod(
            e->hostWindow(),
            [e = QPointer<Element>(e)] {
                if (e && e->hasAction() && !blocked(e) && !isEnding())
                    e->hostWindow()->activate(e);
            },
            Qt::QueuedConnection);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

    // Its text, read-only: no selection, the caret at its start. A label's characters stand
    // where it paints them; a text that is only read stands over the whole element.
    void selection(int, int *startOffset, int *endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override
    {
        const QString all = element()->accessibleText();
        if (endOffset < 0 || endOffset > all.size())
            endOffset = int(all.size());
        startOffset = qBound(0, startOffset, endOffset);
        return all.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(element()->accessibleText().size()); }
    QRect characterRect(int offset) const override
    {
        if (!label())
            return offset >= 0 && offset < characterCount() ? rect() : QRect();
        const QRect local = label()->characterRect(offset);
        return local.isNull() ? QRect() : local.translated(rect().topLeft());
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        if (!label())
            return rect().contains(point) && characterCount() > 0 ? 0 : -1;
        return label()->characterAt(point - rect().topLeft());
    }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int *startOffset, int *endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }
};

// A group of choices: a named group box round its choices, as Qt's own group boxes hold radio
// buttons; readers say its name when the focus comes into it.
class GroupAccessible : public QAccessibleObject
{
public:
    explicit GroupAccessible(ChoiceGroup *group) : QAccessibleObject(group) {}

    const ChoiceGroup &group() const { return *static_cast<const ChoiceGroup *>(object()); }
    QWidget *hostWindow() const { return group().window(); } // its choices may all be gone

    QWindow *window() const override { return hostWindow()->windowHandle(); }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(hostWindow()); }
    int childCount() const override { return Children<ChoiceGroup>::count(group()); }
    QAccessibleInterface *child(int index) const override { return Children<ChoiceGroup>::at(group(), index); }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return Children<ChoiceGroup>::indexOf(group(), child);
    }
    QAccessibleInterface *childAt(int x, int y) const override { return Children<ChoiceGroup>::at(group(), x, y); }
    QString text(QAccessible::Text t) const override { return t == QAccessible::Name ? group().name() : QString(); }
    QAccessible::Role role() const override { return QAccessible::Grouping; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.invisible = !hostWindow()->isVisible();
        s.offscreen = s.invisible;
        return s;
    }
    QRect rect() const override
    {
        QRect bounds;
        for (int i = 0; i < childCount(); ++i)
            bounds |= child(i)->rect();
        return bounds;
    }
};

class WindowAccessible : public QAccessibleWidget
{
public:
    explicit WindowAccessible(Window *window) : QAccessibleWidget(window) {}

    const Window &toolkitWindow() const { return *static_cast<const Window *>(widget()); }

    QAccessible::Role role() const override { return toolkitWindow().accessibleRole(); }
    // A blocked window takes no input, as a disabled one takes none.
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.disabled = s.disabled || modality::isBlocked(widget());
        return s;
    }
    int childCount() const override { return Children<Container>::count(toolkitWindow()); }
    QAccessibleInterface *child(int index) const override { return Children<Container>::at(toolkitWindow(), index); }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return Children<Container>::indexOf(toolkitWindow(), child);
    }
    QAccessibleInterface *childAt(int x, int y) const override { return Children<Container>::at(toolkitWindow(), x, y); }
};

QAccessibleInterface *createInterface(const QString &, QObject *object)
{
    if (auto *window = qobject_cast<Window *>(object))
        return new WindowAccessible(window);
    if (auto *group = qobject_cast<ChoiceGroup *>(object); group && !group->choices().empty())
        return new GroupAccessible(group);
    auto *element = qobject_cast<Element *>(object);
    if (element && element->accessibleRole() != QAccessible::NoRole)
        return new ElementAccessible(element);
    return nullptr;
}

// Per process, as Qt's own switch is (QAccessible::isActive), which the observer below copies
// here as it changes; tests turn it with QAccessible::setActive.
bool g_listening = false;

// Qt's accessibility tells its observers when the platform's bridge to assistive tools, or a
// test, turns it on or off.
class ListeningWatch : public QAccessible::ActivationObserver
{
public:
    void accessibilityActiveChanged(bool active) override { g_listening = active; }
};

// What assistive tools hear of the elements' changes, while they listen. A text that changes is
// not among them: it is read on demand, for Orca presents a change only of the focused object
// or of a live region, and a running clock must not talk unasked.
void changed(QObject *object, Change change)
{
    if (!g_listening)
        return;
    switch (change) {
    case Change::Shown:
    case Change::Hidden: {
        auto *element = static_cast<Element *>(object);
        if (element->accessibleRole() != QAccessible::NoRole) {
            QAccessibleEvent event(element, change == Change::Shown ? QAccessible::ObjectShow : QAccessible::ObjectHide);
            QAccessible::updateAccessibility(&event);
        }
        // The choice whose check mark it is, if any, is checked or no more.
        for (Element *choice : element->container()->elements()) {
            if (choice->checkMark() == element) {
                QAccessible::State checked;
                checked.checked = true;
                QAccessibleStateChangeEvent event(choice, checked);
                QAccessible::updateAccessibility(&event);
            }
        }
        break;
    }
    case Change::Focus: {
        QAccessibleEvent focus(object, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
        break;
    }
    case Change::Blocked: {
        // A reader keeps the states it read: the window's "unavailable" would outlast its block.
        QAccessible::State disabled;
        disabled.disabled = true;
        QAccessibleStateChangeEvent event(object, disabled);
        QAccessible::updateAccessibility(&event);
        break;
    }
    }
}

} // namespace

bool assistiveToolsListen()
{
    return g_listening;
}

void installAccessibility()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(createInterface);
    listenToChanges(changed);
    static ListeningWatch watch; // outlives the application, whose end may still tell it
    QAccessible::installActivationObserver(&watch);
    g_listening = QAccessible::isActive();
}

} // namespace toolkit
