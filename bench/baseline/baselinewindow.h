#pragma once
// The widget baseline of the benchmark: the least a Qt Widgets program can do for the same
// work as Orrery. A frameless 800 x 600 window whose five small children move every 50 ms, six
// small regions repainted every 250 ms, and a frameless 300 x 100 window above it whose
// 70 x 100 corner is repainted every 100 ms. Nothing is decoded, nothing else is drawn.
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
    int m_day = 0;
    QTimer m_orbit;
    QTimer m_clock;
};

} // namespace baseline
