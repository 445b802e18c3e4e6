#include "changes.h"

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
        g_listener(element, change);
}

} // namespace toolkit
