#pragma once
// The benchmark's second floor: the work of bench/baseline on Qt's GUI layer alone, no
// widgets, with the program's background picture. A frameless 800 x 600 window: a 1 px frame
// around the main skin, five 12 x 12 bodies that circle every 50 ms and repaint only the
// rectangles they leave and enter, the six clock fields' text redrawn every 250 ms; and a
// frameless 300 x 100 window above it with the greeting's line of Czech text, whose 70 x 100
// corner is repainted every 100 ms. Timers, positions, regions and text are those of
// bench/baseline.
#include "floororbits.h"
#include "floortext.h"

#include <QPixmap>
#include <QRasterWindow>
#include <QTimer>

#include <array>

namespace widgetless {

inline constexpr QColor Fill(0x40, 0x44, 0x4c); // the message window's colour, as the baseline's

class MessageWindow : public QRasterWindow
{
public:
    MessageWindow();
    void tick();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont m_font;
    QString m_line;
    QTimer m_timer;
    int m_frame = 0;
};

class MainWindow : public QRasterWindow
{
public:
    static constexpr int BodyCount = 5;

    MainWindow();
    void orbitTick();
    void clockTick();
    void stopTimers();
    // Where a body stands, in window coordinates.
    QRect body(int index) const { return m_bodies.at(size_t(index)); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_skin;
    std::array<QRect, BodyCount> m_bodies;
    std::array<double, floororbits::BodyCount> m_counters{};
    QFont m_font;
    floortext::Clock m_time;
    QTimer m_orbit;
    QTimer m_clock;
};

} // namespace widgetless
