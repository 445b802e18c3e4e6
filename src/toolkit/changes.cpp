#include "changes.h"

namespace toolkit {

namespace {
// Per process: assistive tools are one listener for all windows, installed once and kept,
// across tests too.
ChangeListener g_listener = nullptr;
} // namespace

void listenToChanges(ChangeListener listener)
{
    g_listener = listener;
}

void tell(QObject *object, Change change)
{
    if (g_listener)
        g_listener(object, change);
}

} // namespace toolkit
