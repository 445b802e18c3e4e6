#pragma once
// What must hold for the main window between any two events, read from the real window:
// the clock forms, the time scale with its outline and periods, and the bodies on their orbits.
#include "mainwindow.h"

#include <QString>

#include <array>

class MainProbe
{
public:
    explicit MainProbe(const MainWindow *main);

    // Empty while everything holds, else the first fault found.
    QString fault() const;
    QString clockFault() const;
    QString scaleFault() const;
    QString placementFault() const;

    // hrs min sec / day month year, as shown.
    QString clock() const;

private:
    const MainWindow *m_main;
    std::array<const toolkit::Label *, 6> m_labels; // in calendar::Field order
    std::array<const toolkit::Shape *, 3> m_outlines; // secb, minb, dayb
    std::array<const toolkit::Element *, 5> m_bodies;
    const toolkit::Element *m_sun;
};

// The periods of the load step, at the Days scale.
inline constexpr std::array<double, 5> DaysPeriods = {-200, -400, -600, -800, -1000};
// What a period is at each scale, as a multiple of its Days value.
double periodFactor(TimeScale scale);

using Ratios = std::array<double, 5>;
Ratios ratiosOf(const OrbitTable &table); // counter / period of every body
// Empty if every ratio is unchanged to a relative 1e-12.
QString ratioFault(const Ratios &before, const Ratios &after);

// The modal windows shown: at most one, the application's active modal widget. The one
// stacking allowed is a message over the close-up window: the welcome timer, enabled just
// before the close-up was opened, ticks in the close-up's nested loop.
QString modalFault();

// Resident memory of this process, from /proc/self/statm.
long residentBytes();
