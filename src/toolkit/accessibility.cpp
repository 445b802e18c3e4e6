#include "accessibility.h"
#include "label.h"
#include "panel.h"
#include "window.h"

#include <QAccessibleObject>
#include <QAccessibleWidget>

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

std::vector<Element *> accessibleElements(const Container &container)
{
    std::vector<Element *> out;
    collect(container, out);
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
    return !e->window()->isEnabled();
}

bool hasAction(const Element *e)
{
    return e->clickHandler() || e->doubleClickHandler();
}

class ElementAccessible : public QAccessibleObject, public QAccessibleActionInterface
{
public:
    explicit ElementAccessible(Element *element) : QAccessibleObject(element) {}

    Element *element() const { return static_cast<Element *>(object()); }
    const Panel *panel() const { return qobject_cast<const Panel *>(object()); }

    QWindow *window() const override { return element()->window()->windowHandle(); }
    QAccessibleInterface *parent() const override
    {
        for (Container *c = element()->container();;) {
            auto *panel = dynamic_cast<Panel *>(c);
            if (!panel)
                return QAccessible::queryAccessibleInterface(c->window());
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
        if (t == QAccessible::Value) {
            if (const auto *label = qobject_cast<const Label *>(object()))
                return label->text();
        }
        return {};
    }
    QAccessible::Role role() const override { return element()->accessibleRole(); }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        const Element *e = element();
        const Window *w = e->window();
        s.invisible = !e->isVisible() || !w->isVisible();
        s.offscreen = s.invisible;
        if (const Element *mark = e->checkMark()) {
            s.checkable = true;
            s.checked = mark->isVisible();
        }
        if (hasAction(e) && blocked(e))
            s.disabled = true;
        return s;
    }
    QRect rect() const override
    {
        const Element *e = element();
        const Window *w = e->window();
        const QPoint topLeft = w->clientRect().topLeft() + e->container()->clientOffset() + e->pos();
        return {w->mapToGlobal(topLeft), e->size()};
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }
    // The action is the mouse gesture the element answers, through the window's own routing,
    // so that it runs the same handler through the same dispatcher.
    QStringList actionNames() const override
    {
        const Element *e = element();
        return hasAction(e) && !blocked(e) ? QStringList{pressAction()} : QStringList{};
    }
    void doAction(const QString &actionName) override
    {
        Element *e = element();
        if (actionName == pressAction() && hasAction(e) && !blocked(e))
            e->window()->click(e, !e->clickHandler());
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }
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

} // namespace

void installAccessibility()
{
    static bool installed = false;
    if (!installed)
        QAccessible::installFactory(createInterface);
    installed = true;
}

} // namespace toolkit
