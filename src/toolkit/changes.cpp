#include "changes.h"

#include <QString>

namespace toolkit {

namespace {
ChangeListener g_listener = nullptr;
} // namespace

void listenToChanges(ChangeListener listener)
{
    g_listener = listener;
}

void tell(Element *element, Change change)
{
    if (g_listener)
        g_listener(element, change, QString());
}

void tell(Element *element, Change change, const QString &old)
{
    if (g_listener)
        g_listener(element, change, old);
}

} // namespace toolkit
