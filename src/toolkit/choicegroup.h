#pragma once
#include "element.h"

#include <QObject>
#include <QString>
#include <QWidget>

#include <vector>

namespace toolkit {

// A group of choices as assistive tools meet it: one object, named by its window, that holds
// the choices (as a group box holds its radio buttons).
class ChoiceGroup : public QObject
{
    Q_OBJECT
public:
    // A child of WINDOW. A choice may die first (the window deletes its elements before its
    // children, and a handler may delete one sooner): it leaves the group at once.
    ChoiceGroup(QWidget *window, std::vector<Element *> choices, const QString &name)
        : QObject(window), m_choices(std::move(choices)), m_name(name)
    {
        for (Element *choice : m_choices)
            connect(choice, &QObject::destroyed, this, [this, choice] { std::erase(m_choices, choice); });
    }
    QWidget *window() const { return static_cast<QWidget *>(parent()); }
    const std::vector<Element *> &choices() const { return m_choices; }
    QString name() const { return m_name; }

private:
    std::vector<Element *> m_choices;
    QString m_name;
};

} // namespace toolkit
