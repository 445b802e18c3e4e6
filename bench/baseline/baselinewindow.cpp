/*
 * Draws two plain windows that change only with their timers. A tick handler logs its timer,
 * advances its state, then moves child widgets or requests updates of small rectangles; the
 * drawing follows in paintEvent, limited to the requested area. The constructors already start the
 * timers, so ticks arrive once an event loop runs, unless stopTimers() leaves the main window's
 * handlers to be called directly.
 */
#include "baselinewindow.h"
#include "floororbits.h"
#include "ticklog.h"

#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace baseline {

namespace {

class Body : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(Qt::gray);
        p.setPen(Qt::black);
        // The pen is centred on the path, so half a pixel inwards keeps the outline inside the
        // widget.
        p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
};

void startPrecise(QTimer &timer, const char *name, int ms)
{
    timer.setObjectName(QLatin1String(name)); // its name in the tick report, the program's timer's
    timer.setTimerType(Qt::PreciseTimer);
    timer.start(ms);
}

} // namespace

MessageWindow::MessageWindow()
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::Tool), m_font(floortext::messageFont()),
      m_line(floortext::messageLine())
{
    setFixedSize(300, 100);
    // Qt no longer erases the background first, so paintEvent must fill the whole requested area
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
    startPrecise(m_timer, "p", 100);
}

void MessageWindow::tick()
{
    toolkit::ticklog::write(&m_timer);
    m_frame = (m_frame + 1) % 4;
    update(0, 0, 70, 100);
}

void MessageWindow::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    p.fillRect(event->rect(), Fill);
    // Frame 0 is 50 wide from x = 10, frame 3 is 20 wide from x = 25: the bar narrows about x =
    // 35.
    p.fillRect(QRect(10 + m_frame * 5, 20, 50 - m_frame * 10, 60) & event->rect(), Qt::yellow);
    // A tick's update ends short of x = 70 and the text box starts at 71, so ticks draw no text.
    if (event->rect().intersects(floortext::MessageBox)) {
        p.setFont(m_font);
        p.setPen(floortext::Grey);
        p.drawText(floortext::MessageBox, floortext::MessageFlags, m_line);
    }
}

MainWindow::MainWindow() : QWidget(nullptr, Qt::FramelessWindowHint), m_font(floortext::clockFont())
{
    setFixedSize(800, 600);
    setAttribute(Qt::WA_OpaquePaintEvent);
    for (size_t i = 0; i < m_bodies.size(); ++i) {
        m_bodies[i] = new Body(this);
        // Counter 0 stands straight above the centre: the first body starts at (292, 259).
        m_bodies[i]->setGeometry(int(floororbits::Centre.x()) - 6, int(floororbits::Centre.y() - floororbits::Radii[i]) - 6,
                                 12, 12);
    }
    connect(&m_orbit, &QTimer::timeout, this, [this] { orbitTick(); });
    connect(&m_clock, &QTimer::timeout, this, [this] { clockTick(); });
    startPrecise(m_orbit, "Timer1", 50);
    startPrecise(m_clock, "time", 250);
}

void MainWindow::orbitTick()
{
    toolkit::ticklog::write(&m_orbit);
    for (size_t i = 0; i < m_bodies.size(); ++i) {
        const QPointF centre = floororbits::step(m_counters, i);
        m_bodies[i]->move(int(std::lround(centre.x())) - 6, int(std::lround(centre.y())) - 6);
    }
}

void MainWindow::stopTimers()
{
    m_orbit.stop();
    m_clock.stop();
}

void MainWindow::clockTick()
{
    toolkit::ticklog::write(&m_clock);
    m_time.tick();
    for (const QRect &box : floortext::ClockBoxes)
        update(box);
}

void MainWindow::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    p.fillRect(event->rect(), Fill);
    p.setFont(m_font);
    p.setPen(floortext::Grey);
    for (int i = 0; i < floortext::FieldCount; ++i) {
        const QRect &box = floortext::ClockBoxes[size_t(i)];
        // Bodies reach x = 484 at most and the boxes start at 596, so an orbit tick's repaint
        // skips them all.
        if (event->region().intersects(box))
            p.drawText(box, floortext::ClockFlags, m_time.text(i));
    }
}

} // namespace baseline
