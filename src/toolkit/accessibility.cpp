#include "accessibility.h"
#include "element.h"
#include "label.h"
#include "panel.h"
#include "window.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QMouseEvent>
#include <QPointer>


namespace toolkit {

namespace {

enum class Action { None, Click, DoubleClick };

struct Description {
    const char *window;  // class name of the element's top-level window
    const char *element; // object name; "" for the window itself
    const char *name;    // fixed name, or nullptr when nameFrom gives it
    QAccessible::Role role;
    Action action = Action::None;
    const char *checkedBy = nullptr; // a sibling that is shown exactly while this choice is current
    const char *nameFrom = nullptr;  // a label of the window whose text is the name
    QString (*description)(const QWidget *window) = nullptr;
};

QString labelText(const QWidget *window, const char *name)
{
    const Label *label = window->findChild<const Label *>(QLatin1String(name));
    return label ? label->text() : QString();
}

QString clockReading(const QWidget *window)
{
    return QStringLiteral("Time %1:%2:%3, day %4, month %5, year %6")
        .arg(labelText(window, "hrs"), labelText(window, "min"), labelText(window, "sec"),
             labelText(window, "day"), labelText(window, "month"), labelText(window, "year"));
}

QString messageText(const QWidget *window)
{
    return labelText(window, "txt");
}

using R = QAccessible::Role;

// English names of every control, readout and meaningful picture.
const Description Descriptions[] = {
    {"MainWindow", "", "Orrery", R::Window, Action::None, nullptr, nullptr, clockReading},
    {"MainWindow", "seca", "10 seconds per tick", R::RadioButton, Action::Click, "secb"},
    {"MainWindow", "mina", "10 minutes per tick", R::RadioButton, Action::Click, "minb"},
    {"MainWindow", "daya", "1 day per tick", R::RadioButton, Action::Click, "dayb"},
    {"MainWindow", "Image1", "Close", R::Button, Action::Click},
    {"MainWindow", "Image2", "Minimise", R::Button, Action::Click},
    {"MainWindow", "Image3", "Show the welcome message", R::Button, Action::Click},
    {"MainWindow", "pl4i", "Close-up of the fourth planet", R::Button, Action::DoubleClick},
    {"MainWindow", "hrs", "Hours", R::StaticText},
    {"MainWindow", "min", "Minutes", R::StaticText},
    {"MainWindow", "sec", "Seconds", R::StaticText},
    {"MainWindow", "day", "Day", R::StaticText},
    {"MainWindow", "month", "Month", R::StaticText},
    {"MainWindow", "year", "Year", R::StaticText},
    {"MainWindow", "sun", "Sun", R::Graphic},
    {"MainWindow", "pl1", "First planet", R::Graphic},
    {"MainWindow", "pl2", "Second planet", R::Graphic},
    {"MainWindow", "pl3", "Third planet", R::Graphic},
    {"MainWindow", "pl4", "Fourth planet", R::Graphic},
    {"MainWindow", "pl5", "Fifth planet", R::Graphic},

    {"MessageWindow", "", nullptr, R::AlertMessage, Action::None, nullptr, "cpt", messageText},
    {"MessageWindow", "Image2", "OK", R::Button, Action::Click},
    {"MessageWindow", "Image1", "Close", R::Button, Action::Click},
    {"MessageWindow", "Image3", nullptr, R::TitleBar, Action::None, nullptr, "cpt"},
    {"MessageWindow", "cpt", nullptr, R::StaticText, Action::None, nullptr, "cpt"},
    {"MessageWindow", "txt", nullptr, R::StaticText, Action::None, nullptr, "txt"},
    {"MessageWindow", "i", "Warning sign", R::Animation},

    {"CloseUpWindow", "", "Close-up of the fourth planet", R::Window},
    {"CloseUpWindow", "Image1", "Close", R::Button, Action::Click},
    {"CloseUpWindow", "Image2", "Minimise", R::Button, Action::Click},
    {"CloseUpWindow", "pl4i", "Back", R::Button, Action::DoubleClick},
    {"CloseUpWindow", "anim", "Turning fourth planet", R::Animation},
    {"CloseUpWindow", "Picture1", "Surface of the fourth planet", R::Graphic},
};

// The toolkit's windows, elements and panels.
class ToolkitAccessible : public QAccessibleWidget
{
public:
    explicit ToolkitAccessible(QWidget *widget) : QAccessibleWidget(widget) {}

    QString text(QAccessible::Text t) const override
    {
        const QWidget *w = widget();
        const Description *d = description();
        switch (t) {
        case QAccessible::Name:
            if (!w->accessibleName().isEmpty())
                return w->accessibleName();
            if (d && d->nameFrom)
                return labelText(w->window(), d->nameFrom);
            if (d && d->name)
                return QString::fromUtf8(d->name);
            if (auto *label = qobject_cast<const Label *>(w))
                return label->text();
            return w->isWindow() ? w->windowTitle() : QString();
        case QAccessible::Description:
            if (!w->accessibleDescription().isEmpty())
                return w->accessibleDescription();
            return d && d->description ? d->description(w) : QString();
        case QAccessible::Value:
            if (auto *label = qobject_cast<const Label *>(w))
                return label->text();
            return QString();
        default:
            return QAccessibleWidget::text(t);
        }
    }

    QAccessible::Role role() const override
    {
        if (const Description *d = description())
            return d->role;
        const QWidget *w = widget();
        if (w->isWindow())
            return QAccessible::Window;
        if (qobject_cast<const Label *>(w))
            return QAccessible::StaticText;
        return QAccessible::Graphic;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        const Description *d = description();
        if (d && d->checkedBy) {
            s.checkable = true;
            const QWidget *mark = widget()->parentWidget()->findChild<const QWidget *>(QLatin1String(d->checkedBy),
                                                                                       Qt::FindDirectChildrenOnly);
            s.checked = mark && !mark->isHidden();
        }
        if (d && d->action != Action::None && blockedByModal())
            s.disabled = true;
        return s;
    }

    QStringList actionNames() const override
    {
        const Description *d = description();
        if (!d || d->action == Action::None || blockedByModal())
            return {};
        return {pressAction()};
    }

    // The action is the mouse gesture the element answers, delivered to the element
    // itself, so that it runs the same handler through the same dispatcher.
    void doAction(const QString &actionName) override
    {
        const Description *d = description();
        if (actionName != pressAction() || !d || d->action == Action::None || blockedByModal())
            return;
        QPointer<QWidget> target = widget();
        send(target, QEvent::MouseButtonPress);
        send(target, QEvent::MouseButtonRelease);
        if (d->action == Action::DoubleClick) {
            send(target, QEvent::MouseButtonDblClick);
            send(target, QEvent::MouseButtonRelease);
        }
    }

    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    // Looked up at every use: object names are set after construction, and may change.
    const Description *description() const
    {
        const QWidget *w = widget();
        const QByteArray windowClass = w->window()->metaObject()->className();
        const QString element = w->isWindow() ? QString() : w->objectName();
        for (const Description &d : Descriptions) {
            if (windowClass == d.window && element == QLatin1String(d.element))
                return &d;
        }
        return nullptr;
    }

    // A modal window takes the input of every other window; it takes their actions too.
    bool blockedByModal() const
    {
        const Window *modal = Window::modal();
        return modal && modal != widget()->window();
    }

    static void send(const QPointer<QWidget> &target, QEvent::Type type)
    {
        if (!target)
            return;
        const QPointF centre = QRectF(target->rect()).center();
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, centre, target->mapToGlobal(centre), Qt::LeftButton, held, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &event);
    }
};

QAccessibleInterface *createInterface(const QString &, QObject *object)
{
    if (qobject_cast<Element *>(object) || qobject_cast<Panel *>(object) || qobject_cast<Window *>(object))
        return new ToolkitAccessible(static_cast<QWidget *>(object));
    return nullptr;
}

} // namespace

bool installAccessibility()
{
    QAccessible::installFactory(createInterface);
    return true;
}

} // namespace toolkit
