#pragma once
// Mouse input at a point of a window's client area (the layout's coordinates), through the
// platform, so that the window finds the element under the pointer itself.
#include "toolkit.h"

#include <QTest>
#include <QWindow>

inline QPoint inWindow(const toolkit::Window *window, QPoint client)
{
    return client + window->clientRect().topLeft();
}

inline void click(toolkit::Window *window, QPoint client, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mouseClick(window->windowHandle(), button, {}, inWindow(window, client));
}

inline void doubleClick(toolkit::Window *window, QPoint client)
{
    QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {}, inWindow(window, client));
}
