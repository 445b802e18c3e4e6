#pragma once
// The widget baseline of the benchmark: the least a Qt Widgets program can do for the same
// work as Orrery. A frameless 800 x 600 window whose five small children move every 50 ms and
// whose six clock fields, the program's text in its font, are redrawn every 250 ms; and a
// frameless 300 x 100 window above it with the greeting's line of Czech text, whose 70 x 100
// corner is repainted every 100 ms. Plain colours: nothing is decoded.
#include "floortext.h"

#include <QTimer>
#include <QWidget>

#include <array>

namespace baseline {

inline constexpr QColor Fill(0x40, 0x44, 0x4c); // a plain colour the benchmark can find on the screen

class MessageWindow : public QWidget
{
public:
    MessageWindow();
    void tick();

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QFont m_font;
    QString m_line;
    QTimer m_timer;
    int m_frame = 0;
};

class MainWindow : public QWidget
{
public:
    MainWindow();
    void orbitTick();
    void clockTick();
    void stopTimers();

protected:
    void paintEvent(QPaintEvent *) override;

private:
    std::array<QWidget *, 5> m_bodies{};
    std::array<double, 5> m_counters{}; // of floororbits::step
    QFont m_font;
    floortext::Clock m_time;
    QTimer m_orbit;
    QTimer m_clock;
};

} // namespace baseline
