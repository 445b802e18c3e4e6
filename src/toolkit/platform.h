#pragma once
// Which of Qt's platforms the program runs on, where the toolkit must do things differently.
#include <QGuiApplication>

namespace toolkit {

// On Wayland a client can neither place nor raise its windows, only ask the compositor.
inline bool onWayland()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

} // namespace toolkit
