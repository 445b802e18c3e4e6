#include "accessibility.h"
#include "changes.h"
#include "ending.h"
#include "label.h"
#include "modality.h"
#include "panel.h"
#include "window.h"

#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QBasicTimer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimerEvent>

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
// names, then the others as declared.
std::vector<Element *> accessibleElements(const Container &container)
{
    std::vector<Element *> declared;
    collect(container, declared);
    const auto *window = dynamic_cast<const Window *>(&container);
    if (!window)
        return declared;
    std::vector<Element *> out;
    const auto take = [&](const std::vector<Element *> &order) {
        for (Element *e : order) {
            const auto at = std::find(declared.begin(), declared.end(), e);
            if (at != declared.end()) {
                out.push_back(e);
                declared.erase(at);
            }
        }
    };
    take(window->keyboard().focusOrder());
    take(window->readingOrder());
    out.insert(out.end(), declared.begin(), declared.end());
    return out;
}

// The children part of an interface, over a container's accessible elements.
struct Children
{
    static int count(const Container &c) { return int(accessibleElements(c).size()); }
    static QAccessibleInterface *at(const Container &c, int index)
    {
        const std::vector<Element *> all = accessibleElements(c);
        return index >= 0 && index < int(all.size()) ? QAccessible::queryAccessibleInterface(all[size_t(index)])
                                                     : nullptr;
    }
    static int indexOf(const Container &c, const QAccessibleInterface *child)
    {
        const std::vector<Element *> all = accessibleElements(c);
        for (size_t i = 0; i < all.size(); ++i) {
            if (child && child->object() == all[i])
                return int(i);
        }
        return -1;
    }
    // The topmost visible one whose bounds hold the screen point.
    static QAccessibleInterface *at(const Container &c, int x, int y)
    {
        const std::vector<Element *> all = accessibleElements(c);
        for (auto it = all.rbegin(); it != all.rend(); ++it) {
            QAccessibleInterface *child = QAccessible::queryAccessibleInterface(*it);
            if ((*it)->isVisible() && child && child->rect().contains(x, y))
                return child;
        }
        return nullptr;
    }
};

// A modal window takes the input of every other window; it takes their actions too.
bool blocked(const Element *e)
{
    return modality::isBlocked(e->hostWindow());
}

bool hasAction(const Element *e)
{
    return e->clickHandler() || e->doubleClickHandler();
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
        for (Container *c = element()->container();;) {
            auto *panel = dynamic_cast<Panel *>(c);
            if (!panel)
                return QAccessible::queryAccessibleInterface(c->hostWindow());
            if (panel->accessibleRole() != QAccessible::NoRole)
                return QAccessible::queryAccessibleInterface(panel);
            c = panel->Element::container();
        }
    }
    int childCount() const override { return panel() ? Children::count(*panel()) : 0; }
    QAccessibleInterface *child(int index) const override { return panel() ? Children::at(*panel(), index) : nullptr; }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return panel() ? Children::indexOf(*panel(), child) : -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override { return panel() ? Children::at(*panel(), x, y) : nullptr; }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return element()->accessibleName();
        if (t == QAccessible::Value && label())
            return label()->text();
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
        if (hasAction(e) && blocked(e))
            s.disabled = true;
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
        if (type == QAccessible::TextInterface && label())
            return static_cast<QAccessibleTextInterface *>(this);
        return nullptr;
    }
    // The action is what the keyboard does to the element (Window::activate). It runs from the
    // event loop: the caller's request returns at once, even when the handler shows a modal
    // window (a screen reader would otherwise hang until that window closes).
    QStringList actionNames() const override
    {
        const Element *e = element();
        return hasAction(e) && !blocked(e) ? QStringList{pressAction()} : QStringList{};
    }
    void doAction(const QString &actionName) override
    {
        Element *e = element();
        if (actionName != pressAction() || !hasAction(e) || blocked(e))
            return;
        QMetaObject::invokeMethod(
            e->hostWindow(),
            [e = QPointer<Element>(e)] {
                if (e && hasAction(e) && !blocked(e) && !isEnding())
                    e->hostWindow()->activate(e);
            },
            Qt::QueuedConnection);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

    // A label's text, read-only: no selection, the caret at its start.
    void selection(int, int *startOffset, int *endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override
    {
        const QString all = label()->text();
        if (endOffset < 0 || endOffset > all.size())
            endOffset = int(all.size());
        startOffset = qBound(0, startOffset, endOffset);
        return all.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(label()->text().size()); }
    QRect characterRect(int offset) const override
    {
        const QRect local = label()->characterRect(offset);
        return local.isNull() ? QRect() : local.translated(rect().topLeft());
    }
    int offsetAtPoint(const QPoint &point) const override
    {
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

class WindowAccessible : public QAccessibleWidget
{
public:
    explicit WindowAccessible(Window *window) : QAccessibleWidget(window) {}

    const Window &toolkitWindow() const { return *static_cast<const Window *>(widget()); }

    QAccessible::Role role() const override { return toolkitWindow().accessibleRole(); }
    int childCount() const override { return Children::count(toolkitWindow()); }
    QAccessibleInterface *child(int index) const override { return Children::at(toolkitWindow(), index); }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return Children::indexOf(toolkitWindow(), child);
    }
    QAccessibleInterface *childAt(int x, int y) const override { return Children::at(toolkitWindow(), x, y); }
};

QAccessibleInterface *createInterface(const QString &, QObject *object)
{
    if (auto *window = qobject_cast<Window *>(object))
        return new WindowAccessible(window);
    auto *element = qobject_cast<Element *>(object);
    if (element && element->accessibleRole() != QAccessible::NoRole)
        return new ElementAccessible(element);
    return nullptr;
}

constexpr int AnnouncementGapMs = 1000; // the least time between two announcements

// Collects label changes and announces them together, each label's as one change from the
// text last announced to its text now. Its timer runs only while a change waits.
class Announcer : public QObject
{
public:
    using QObject::QObject;

    void changed(Label *label, const QString &old)
    {
        const bool known = std::any_of(m_pending.begin(), m_pending.end(),
                                       [label](const Pending &p) { return p.label == label; });
        if (!known)
            m_pending.push_back({label, old});
        if (m_timer.isActive())
            return;
        const qint64 since = m_last.isValid() ? m_last.elapsed() : AnnouncementGapMs;
        if (since >= AnnouncementGapMs)
            announce();
        else
            m_timer.start(int(AnnouncementGapMs - since), this);
    }

    void announce()
    {
        m_timer.stop();
        bool said = false;
        for (const Pending &p : std::exchange(m_pending, {})) {
            Label *label = p.label;
            // A hidden window's labels are read when it shows; a change back is no change.
            if (!label || p.announced == label->text() || !label->isVisible() || !label->hostWindow()->isVisible())
                continue;
            QAccessibleTextUpdateEvent event(label, 0, p.announced, label->text());
            QAccessible::updateAccessibility(&event);
            said = true;
        }
        if (said)
            m_last.start();
    }

    int pending() const { return int(m_pending.size()); }

protected:
    void timerEvent(QTimerEvent *event) override
    {
        if (event->timerId() == m_timer.timerId())
            announce();
    }

private:
    struct Pending {
        QPointer<Label> label;
        QString announced; // the text assistive tools last heard of
    };
    std::vector<Pending> m_pending;
    QBasicTimer m_timer;
    QElapsedTimer m_last; // since the last announcement
};

QPointer<Announcer> g_announcer; // made at the first change that assistive tools hear of

bool g_listening = false;

// Qt's accessibility tells its observers when the platform's bridge to assistive tools, or a
// test, turns it on or off.
class ListeningWatch : public QAccessible::ActivationObserver
{
public:
    void accessibilityActiveChanged(bool active) override { g_listening = active; }
};

// What assistive tools hear of the elements' changes, while they listen.
void changed(Element *element, Change change, const QString &old)
{
    if (!g_listening)
        return;
    switch (change) {
    case Change::Shown:
    case Change::Hidden: {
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
    case Change::Text:
        if (element->accessibleRole() != QAccessible::NoRole) {
            if (!g_announcer)
                g_announcer = new Announcer(QCoreApplication::instance());
            g_announcer->changed(qobject_cast<Label *>(element), old);
        }
        break;
    case Change::Focus: {
        QAccessibleEvent focus(element, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
        break;
    }
    case Change::InputHandled:
        if (g_announcer)
            g_announcer->announce();
        break;
    }
}

} // namespace

bool assistiveToolsListen()
{
    return g_listening;
}

// For the tests (tests/support/announcementprobe.h): label changes that wait for their announcement.
int pendingAnnouncements()
{
    return g_announcer ? g_announcer->pending() : 0;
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
