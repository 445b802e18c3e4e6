#pragma once
// The one way into the main window's orbit table from outside: a test puts a fault in it and
// sees the handlers report it.
#include "mainwindow.h"

class OrbitFault
{
public:
    // The next orbit tick divides by this body's period, now zero.
    static void zeroPeriod(MainWindow &window, std::size_t body) { window.m_orbits.at(body).period = 0; }
};
