/*
 * Two fixed-size raster windows are driven by timers and drawn with QPainter alone. Each tick
 * first writes its line to the tick report, then changes a little state and marks the affected
 * rectangles with update(). Drawing happens only in the paint handlers, which rebuild the marked
 * area from that state, background first, so old pixels are covered.
 */
#include "widgetlesswindow.h"
#include "floororbits.h"
#include "pictures.h"
#include "ticklog.h"

#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace widgetless {

namespace {

constexpr QSize MainSize(800, 600);
constexpr int Frame = 1; // px, around the client area
constexpr QRect Client(Frame, Frame, 798, 598);
constexpr QColor FrameColour(0x5a, 0x5a, 0x5e);
constexpr QSize BodySize(12, 12);

void startPrecise(QTimer &timer, const char *name, int ms)
{
    timer.setObjectName(QLatin1String(name)); // its name in the tick report, the program's timer's
    // Qt's default coarse timer may be off by up to 5 % of the interval.
    timer.setTimerType(Qt::PreciseTimer);
    timer.start(ms);
}

void makeFixed(QWindow &window, QSize size)
{
    window.resize(size);
    window.setMinimumSize(size);
    window.setMaximumSize(size);
}

// Turns a centre in client coordinates into the body's box in window coordinates: a centre of
// (100.4, 50.6) rounds to (100, 51) and gives a top left of (95, 46).
QRect bodyAt(QPointF centre)
{
    return {QPoint(int(std::lround(centre.x())) - 6 + Frame, int(std::lround(centre.y())) - 6 + Frame), BodySize};
}

} // namespace

MessageWindow::MessageWindow() : m_font(floortext::messageFont()), m_line(floortext::messageLine())
{
    setFlags(Qt::Tool | Qt::FramelessWindowHint);
    makeFixed(*this, QSize(300, 100));
    connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
    startPrecise(m_timer, "p", 100);
}

void MessageWindow::tick()
{
    toolkit::ticklog::write(&m_timer);
    m_frame = (m_frame + 1) % 4;
    // Covers the bar at its widest, x 10 to 59, so each frame erases the last.
    update(QRect(0, 0, 70, 100));
}

void MessageWindow::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    p.fillRect(event->rect(), Fill);
    // The bar narrows about x = 35: frame 0 is 50 px wide from x = 10, frame 3 is 20 px wide from
    // x = 25.
    p.fillRect(QRect(10 + m_frame * 5, 20, 50 - m_frame * 10, 60) & event->rect(), Qt::yellow);
    if (event->rect().intersects(floortext::MessageBox)) {
        p.setFont(m_font);
        p.setPen(floortext::Grey);
        p.drawText(floortext::MessageBox, floortext::MessageFlags, m_line);
    }
}

MainWindow::MainWindow() : m_skin(QString::fromLatin1(pictures::main::Skin)), m_font(floortext::clockFont())
{
    setFlags(Qt::Window | Qt::FramelessWindowHint);
    makeFixed(*this, MainSize);
    // Bodies start straight above the centre, so a paint before the first tick has places to draw.
    for (size_t i = 0; i < m_bodies.size(); ++i)
        m_bodies[i] = bodyAt(floororbits::Centre - QPointF(0, floororbits::Radii[i]));
    connect(&m_orbit, &QTimer::timeout, this, [this] { orbitTick(); });
    connect(&m_clock, &QTimer::timeout, this, [this] { clockTick(); });
    startPrecise(m_orbit, "Timer1", 50);
    startPrecise(m_clock, "time", 250);
}

void MainWindow::orbitTick()
{
    toolkit::ticklog::write(&m_orbit);
    for (size_t i = 0; i < m_bodies.size(); ++i) {
        const QRect moved = bodyAt(floororbits::step(m_counters, i)); // in client coordinates
        // A body whose rounded place is unchanged costs no repaint; otherwise both the old and the
        // new box must be marked, or a trace stays behind.
        if (moved != m_bodies[i]) {
            update(m_bodies[i]);
            update(moved);
            m_bodies[i] = moved;
        }
    }
}

void MainWindow::clockTick()
{
    toolkit::ticklog::write(&m_clock);
    m_time.tick();
    for (const QRect &box : floortext::ClockBoxes)
        update(box.translated(Frame, Frame));
}

void MainWindow::stopTimers()
{
    m_orbit.stop();
    m_clock.stop();
}

void MainWindow::paintEvent(QPaintEvent *event)
{
    const QRegion &dirty = event->region();
    QPainter p(this);
    p.setClipRegion(dirty); // the bodies' round edges and the frame stay inside it too
    // Rectangle by rectangle: a tick dirties a few small ones far apart.
    for (const QRect &rect : dirty) {
        const QRect inside = rect & Client;
        // The skin starts inside the frame: window pixel (1, 1) shows skin pixel (0, 0).
        if (!inside.isEmpty())
            p.drawPixmap(inside, m_skin, inside.translated(-Frame, -Frame));
    }
    // Must come before the brush is set below, or drawRect would fill the whole client area grey.
    if (!Client.contains(dirty.boundingRect())) {
        p.setPen(FrameColour);
        p.drawRect(QRect(QPoint(), MainSize).adjusted(0, 0, -1, -1));
    }
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::gray);
    p.setPen(Qt::black);
    for (const QRect &body : m_bodies) {
        // The half-pixel inset keeps the 1 px outline within the 12 x 12 box that orbitTick marks.
        if (dirty.intersects(body))
            p.drawEllipse(QRectF(body).adjusted(0.5, 0.5, -0.5, -0.5));
    }
    p.setFont(m_font);
    p.setPen(floortext::Grey);
    for (int i = 0; i < floortext::FieldCount; ++i) {
        const QRect box = floortext::ClockBoxes[size_t(i)].translated(Frame, Frame);
        if (dirty.intersects(box))
            p.drawText(box, floortext::ClockFlags, m_time.text(i));
    }
}

} // namespace widgetless
