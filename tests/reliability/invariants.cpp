/*
 * Checks a running main window from outside and describes the first broken rule as text, an empty
 * string meaning that all holds. A probe looks up its widgets once by object name, then compares
 * what they show with the window's time scale and orbit table at each call. Fixed arrays tie
 * widgets, table rows and names together by index, so their orders must agree. The free functions
 * stand apart from the probe: they compare orbit ratios taken before and after a step, check the
 * visible modal windows and read the process's memory.
 */
#include "invariants.h"
#include "closeupwindow.h"
#include "messagewindow.h"

#include <QApplication>
#include <QRegularExpression>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <unistd.h>

namespace {

constexpr double OnOrbit = 1e-6; // px, beyond the single-precision rounding

template <class T>
const T *child(const QObject *parent, const char *name)
{
    const T *found = parent->findChild<const T *>(QLatin1String(name));
    Q_ASSERT(found);
    return found;
}

// The distance between a float and its neighbour next to a value: the most a
// conversion to single precision may move that value, twice over.
double floatStep(double value)
{
    // The magnitude is used, so the step is the same on both sides of zero. For 300 it is 2^-15,
    // about 0.00003.
    const float f = float(std::fabs(value));
    return double(std::nextafter(f, INFINITY) - f);
}

} // namespace

// The probe keeps plain pointers and owns nothing, so the window and its named children must
// outlive it.
MainProbe::MainProbe(const MainWindow *main) : m_main(main)
{
    // This order is shared with the forms and names in clockFault(), and clock() splits it after
    // the third label.
    const char *labels[] = {"hrs", "min", "sec", "day", "month", "year"};
    for (size_t n = 0; n < m_labels.size(); ++n)
        m_labels[n] = child<toolkit::Label>(main, labels[n]);
    // Outline n belongs to time scale value n + 1; scaleFault() relies on it.
    const char *outlines[] = {"secb", "minb", "dayb"};
    for (size_t n = 0; n < m_outlines.size(); ++n)
        m_outlines[n] = child<toolkit::Shape>(main, outlines[n]);
    const char *bodies[] = {"pl1", "pl2", "pl3", "pl4", "pl5"};
    for (size_t n = 0; n < m_bodies.size(); ++n)
        m_bodies[n] = child<toolkit::Element>(main, bodies[n]);
    m_sun = child<toolkit::Element>(main, "sun");
}

// The order matters: once scaleFault() has passed, every period is known to be nonzero, and
// placementFault() divides by it.
QString MainProbe::fault() const
{
    QString found = clockFault();
    if (found.isEmpty())
        found = scaleFault();
    if (found.isEmpty())
        found = placementFault();
    return found;
}

QString MainProbe::clock() const
{
    QStringList texts;
    for (const toolkit::Label *label : m_labels)
        texts << label->text();
    return texts.mid(0, 3).join(u' ') + QStringLiteral(" / ") + texts.mid(3).join(u' ');
}

QString MainProbe::clockFault() const
{
    // Midnight is a lone "0" while other hours have two digits, so "00" fails. Seconds move in
    // tens: "30" passes, "35" fails. Days stop at 30 in every month, and years start at 4000.
    static const QRegularExpression forms[6] = {
        QRegularExpression(QStringLiteral("^(0|0[1-9]|1[0-9]|2[0-3])$")),
        QRegularExpression(QStringLiteral("^[0-5][0-9]$")),
        QRegularExpression(QStringLiteral("^[0-5]0$")),
        QRegularExpression(QStringLiteral("^([1-9]|[12][0-9]|30)$")),
        QRegularExpression(QStringLiteral("^([1-9]|1[0-2])$")),
        QRegularExpression(QStringLiteral("^([4-9][0-9]{3}|[1-9][0-9]{4,})$")),
    };
    const char *names[] = {"hrs", "min", "sec", "day", "month", "year"};
    for (size_t n = 0; n < m_labels.size(); ++n) {
        if (!forms[n].match(m_labels[n]->text()).hasMatch())
            return QStringLiteral("clock field %1 out of form: %2").arg(QLatin1String(names[n]), clock());
    }
    return {};
}

// A body with a Days period of -200 gets -144000 at Minutes and -8640000 at Seconds. Zero answers
// a value outside the enumeration, which scaleFault() rejects before it calls here.
double periodFactor(TimeScale scale)
{
    switch (scale) {
    case TimeScale::Seconds:
        return 43200;
    case TimeScale::Minutes:
        return 720;
    case TimeScale::Days:
        return 1;
    }
    return 0;
}

QString MainProbe::scaleFault() const
{
    const TimeScale scale = m_main->timeScale();
    const int value = int(scale);
    if (value < 1 || value > 3)
        return QStringLiteral("time scale %1").arg(value);
    for (int n = 0; n < 3; ++n) {
        const bool shown = m_outlines[size_t(n)]->isVisible();
        // Exactly one outline may show: at value 2 the second must be visible and the other two
        // hidden.
        if (shown != (n + 1 == value))
            return QStringLiteral("time scale %1 but outline %2 %3")
                .arg(value)
                .arg(m_outlines[size_t(n)]->objectName(), shown ? QStringLiteral("shown") : QStringLiteral("hidden"));
    }
    const OrbitTable &table = m_main->orbits();
    for (size_t n = 0; n < table.size(); ++n) {
        // Both factors are whole numbers and the product is far below 2^53, so it is exact and can
        // be compared without a tolerance.
        const double expected = DaysPeriods[n] * periodFactor(scale);
        if (table[n].period != expected)
            return QStringLiteral("body %1: period %2 at scale %3, expected %4")
                .arg(n + 1)
                .arg(table[n].period, 0, 'g', 17)
                .arg(value)
                .arg(expected, 0, 'g', 17);
    }
    return {};
}

// Where each body stands, against facts of the circle rather than the orbit maths: its placed
// point (the element's top-left corner) lies at its radius from the sun's centre, and it has
// turned clockwise from straight above that centre by its counter's share of a revolution (the
// period is negative), so that every tick turns it clockwise by 1 / |period| of a turn. Each
// coordinate is held in single precision; the element stands at the nearest pixel.
QString MainProbe::placementFault() const
{
    const double centreX = double(m_sun->width()) / 2 + double(m_sun->left());
    const double centreY = double(m_sun->height()) / 2 + double(m_sun->top());
    const OrbitTable &table = m_main->orbits();
    for (size_t n = 0; n < table.size(); ++n) {
        const OrbitBody &body = table[n];
        const toolkit::Element *element = m_bodies[n];
        const double left = element->left();
        const double top = element->top();
        // Rounding in either coordinate can shift the point, so both steps count. At left 300 and
        // top 200 the slack is about 0.00005 px.
        const double slack = floatStep(left) + floatStep(top) + OnOrbit; // px
        const double distance = std::hypot(left - centreX, top - centreY);
        // The screen's y grows downwards: clockwise from the top is atan2(right, up).
        const double turned = std::atan2(left - centreX, centreY - top);
        // Counter 50 with period -200 gives 0.25, a quarter turn: the body stands directly right
        // of the centre. Whole revolutions drop out.
        const double share = std::fmod(body.counter / -body.period, 1.0);
        // atan2 answers within half a turn either way, while the share runs up to a full one. At
        // share 0.75 they give -π/2 and 3π/2; remainder folds that difference of a full turn to
        // zero. The radius turns the angle into pixels, comparable with the slack.
        const double along = std::remainder(turned - 2 * std::numbers::pi * share, 2 * std::numbers::pi) * body.radius;
        auto report = [&](const char *what) {
            return QStringLiteral("body %1 %2: counter %3 period %4, placed (%5, %6), %7 px from the centre for "
                                  "radius %8, %9 px along its circle from where its counter puts it")
                .arg(n + 1)
                .arg(QLatin1String(what))
                .arg(body.counter, 0, 'g', 17)
                .arg(body.period, 0, 'g', 17)
                .arg(left, 0, 'f', 7)
                .arg(top, 0, 'f', 7)
                .arg(distance, 0, 'f', 9)
                .arg(body.radius)
                .arg(along, 0, 'g', 3);
        };
        if (std::fabs(distance - body.radius) > slack)
            return report("off its orbit");
        if (std::fabs(along) > slack)
            return report("not turned by its counter's share");
        if (element->pos() != QPoint(int(std::lround(left)), int(std::lround(top))))
            return report("element not at the nearest pixel");
    }
    return {};
}

// When a scale switch multiplies a period, the counter must follow: 50 / -200 and 36000 / -144000
// are both -0.25.
Ratios ratiosOf(const OrbitTable &table)
{
    Ratios ratios{};
    for (size_t n = 0; n < table.size(); ++n)
        ratios[n] = table[n].counter / table[n].period;
    return ratios;
}

QString ratioFault(const Ratios &before, const Ratios &after)
{
    for (size_t n = 0; n < before.size(); ++n) {
        // The tolerance scales with the old ratio, so a ratio of zero must stay exactly zero.
        if (std::fabs(after[n] - before[n]) > 1e-12 * std::fabs(before[n]))
            return QStringLiteral("body %1: counter/period %2 became %3")
                .arg(n + 1)
                .arg(before[n], 0, 'g', 17)
                .arg(after[n], 0, 'g', 17);
    }
    return {};
}

QString modalFault()
{
    const MessageWindow *msg = nullptr;
    const CloseUpWindow *zoom = nullptr;
    // The list holds hidden windows too, hence the visibility tests below. A window not yet
    // created stays null and counts as not up.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (!msg)
            msg = qobject_cast<const MessageWindow *>(widget);
        if (!zoom)
            zoom = qobject_cast<const CloseUpWindow *>(widget);
    }
    const bool msgUp = msg && msg->isVisible();
    const bool zoomUp = zoom && zoom->isVisible();
    const QWidget *active = toolkit::modality::front();
    if (msgUp && !toolkit::modality::isShowing(*msg))
        return QStringLiteral("message window visible outside its modal show");
    if (zoomUp && !toolkit::modality::isShowing(*zoom))
        return QStringLiteral("close-up window visible outside its modal show");
    // Two windows up is settled here, because the comparison further down expects one at most.
    if (msgUp && zoomUp) {
        if (active != msg)
            return QStringLiteral("message and close-up both up, the message not the active modal widget");
        return {};
    }
    // With neither window up this is null, so a modal show still active without its visible window
    // is reported as well.
    const QWidget *up = msgUp ? static_cast<const QWidget *>(msg) : zoomUp ? zoom : nullptr;
    if (active != up)
        return QStringLiteral("active modal widget %1, visible modal window %2")
            .arg(active ? active->metaObject()->className() : "none", up ? up->metaObject()->className() : "none");
    return {};
}

// Returns -1 if the file can't be opened or parsed. The second field counts pages: 2500 pages of
// 4096 bytes make 10240000.
long residentBytes()
{
    std::FILE *file = std::fopen("/proc/self/statm", "r");
    if (!file)
        return -1;
    long size = 0;
    long resident = -1;
    if (std::fscanf(file, "%ld %ld", &size, &resident) != 2)
        resident = -1;
    std::fclose(file);
    return resident < 0 ? -1 : resident * sysconf(_SC_PAGESIZE);
}
