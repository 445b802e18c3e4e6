#pragma once
#include <QObject>
#include <QString>

#include <vector>

namespace toolkit {

class Element;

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

} // namespace toolkit
