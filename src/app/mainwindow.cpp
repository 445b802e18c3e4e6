#include "mainwindow.h"
#include "legend.h"
#include "pictures.h"
#include "timescale.h"

using toolkit::Label;
using toolkit::Picture;
using toolkit::Shape;

namespace {

constexpr QSize ClientSize(798, 598);
constexpr int ClockTickMs = 250;
constexpr int WelcomeTickMs = 1;
constexpr int OrbitTickMs = 50;

constexpr QColor White(0xff, 0xff, 0xff);
constexpr QColor Black(0x00, 0x00, 0x00);
constexpr QColor LabelGrey(0xc0, 0xc0, 0xc0);
constexpr QColor SunOutline(0x40, 0x40, 0x00);

QFont clockFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(19); // 14.25 pt
    font.setBold(true);
    return font;
}

// A place on the skin that a screen reader reads as one thing: it draws nothing, and the mouse
// passes through it to what lies under it.
class ReadArea : public toolkit::Element
{
public:
    using Element::Element;
    Element *hitTest(QPoint) override { return nullptr; }
};

template <class T>
T *named(T *element, const char *name)
{
    element->setObjectName(QLatin1String(name));
    return element;
}

} // namespace

MainWindow::MainWindow()
    : Window(QStringLiteral("Orrery"), ClientSize, Frame::Single, TaskBar::Entry)
{
    setBackground(Black, pictures::load(pictures::main::Skin));
    setEndsProgramOnClose(true);
    Window *c = this;
    // The bodies look as their legend icons do.
    const QPixmap planet1 = pictures::load(legend::Looks[0].picture);
    const QPixmap planet4 = pictures::load(legend::Looks[3].picture);
    const QColor body2 = legend::Looks[1].fill, body3 = legend::Looks[2].fill, body5 = legend::Looks[4].fill;
    const QFont font = clockFont();
    auto label = [&](const QRect &r, const char *text, const char *name) {
        return named(new Label(c, r, QString::fromLatin1(text), font, LabelGrey, Qt::AlignHCenter), name);
    };
    auto circle = [&](const QRect &r, const QColor &fill, const char *name) {
        return named(new Shape(c, r, Shape::Kind::Circle, Black, fill), name);
    };
    auto outline = [&](const QRect &r, const char *name) {
        return named(new Shape(c, r, Shape::Kind::RoundedRectangle, White), name);
    };
    auto hotspot = [&](const QRect &r, const char *name) { return named(new Picture(c, r), name); };
    auto picture = [&](const QRect &r, const QPixmap &p, Picture::Fit fit, const char *name) {
        auto *element = named(new Picture(c, r, fit), name);
        element->setPicture(p);
        return element;
    };

    // In declaration order. Nothing visible overlaps, so the stacking shows nowhere.
    Image5 = picture({526, 62, 257, 84}, pictures::load(pictures::main::Image5), Picture::Fit::Natural, "Image5");
    Image4 = picture({11, 11, 96, 87}, pictures::load(pictures::main::Image4), Picture::Fit::Natural, "Image4");
    // What a screen reader meets instead of the moving bodies and the six fields: the porthole's
    // opening as one picture, and the clock's boxes as one readout.
    porthole = named(new ReadArea(c, {72, 77, 452, 452}), "porthole");
    clock = named(new ReadArea(c, {593, 275, 137, 56}), "clock");
    daya = hotspot({733, 315, 55, 16}, "daya");
    mina = hotspot({733, 296, 55, 16}, "mina");
    seca = hotspot({733, 277, 55, 16}, "seca");
    dayb = outline({733, 315, 55, 16}, "dayb");
    minb = outline({733, 296, 55, 16}, "minb");
    secb = outline({733, 277, 55, 16}, "secb");
    secb->hide();
    year = label({684, 307, 44, 21}, "4000", "year");
    month = label({640, 307, 33, 21}, "1", "month");
    day = label({596, 307, 33, 21}, "1", "day");
    sec = label({689, 278, 33, 21}, "00", "sec");
    min = label({639, 278, 33, 21}, "00", "min");
    hrs = label({596, 278, 33, 21}, "0", "hrs");
    m_fields = {hrs, min, sec, day, month, year};
    pl4i = legend::addIcon(c, 4);
    pl4 = picture({290, 130, 20, 20}, planet4, Picture::Fit::Stretch, "pl4");
    pl1 = picture({293, 256, 10, 10}, planet1, Picture::Fit::Stretch, "pl1");
    pl1i = legend::addIcon(c, 1);
    Image3 = picture({-1, 517, 95, 82}, pictures::load(pictures::main::Image3), Picture::Fit::Natural, "Image3");
    pl5i = legend::addIcon(c, 5);
    pl3i = legend::addIcon(c, 3);
    pl2i = legend::addIcon(c, 2);
    Image2 = hotspot({765, 6, 14, 13}, "Image2");
    pl5 = circle({288, 96, 8, 8}, body5, "pl5");
    pl3 = circle({292, 186, 14, 14}, body3, "pl3");
    pl2 = circle({293, 224, 10, 10}, body2, "pl2");
    Image1 = hotspot({779, 0, 20, 18}, "Image1");
    sun = named(new Shape(c, {284, 291, 28, 29}, Shape::Kind::Circle, SunOutline), "sun");
    m_bodies = {pl1, pl2, pl3, pl4, pl5};

    daya->setClickHandler([this] { daya_Click(); });
    mina->setClickHandler([this] { mina_Click(); });
    seca->setClickHandler([this] { seca_Click(); });
    pl4i->setDoubleClickHandler([this] { pl4i_DblClick(); });
    Image3->setClickHandler([this] { Image3_Click(); });
    Image2->setClickHandler([this] { Image2_Click(); });
    Image1->setClickHandler([this] { Image1_Click(); });
    // The controls in reading order; the keyboard acts on them as the mouse does. The clock is
    // a stop too, where the keyboard starts, so that a screen reader can read it on demand. The
    // scale buttons make one choice: one stop, whose arrow keys go round them as round radio
    // buttons.
    keyboard().setFocusOrder({Image2, Image1, clock, seca, mina, daya, Image3, pl4i}, clock);
    keyboard().setChoiceGroup({seca, mina, daya},
                              //: The group of the three time-scale buttons.
                              tr("Time step"));
    setReadingOrder({porthole});

    // What a screen reader says of the controls, the clock and the porthole; the skin's
    // pictures, the bodies, the clock's fields and the legend's icons are decoration.
    using R = QAccessible::Role;
    //: A time-scale button: how much simulated time one step of the clock covers.
    seca->setAccessible(R::RadioButton, tr("10 seconds per tick"));
    mina->setAccessible(R::RadioButton, tr("10 minutes per tick"));
    daya->setAccessible(R::RadioButton, tr("1 day per tick"));
    seca->setCheckMark(secb);
    mina->setCheckMark(minb);
    daya->setCheckMark(dayb);
    //: The close box, which ends the program.
    Image1->setAccessible(R::Button, tr("Quit Orrery"));
    Image2->setAccessible(R::Button, tr("Minimise"));
    Image3->setAccessible(R::Button, tr("Show the welcome message"));
    pl4i->setAccessible(R::Button, tr("Close-up of the fourth planet"));
    clock->setAccessible(R::EditableText, tr("Date and time")); // read-only, as a clock's field
    clock->setAccessibleText([this] { return clockReading(); });
    porthole->setAccessible(R::Graphic, tr("Porthole: the sun and five planets on their orbits"));

    time = addTimer(ClockTickMs, [this] { time_Timer(); });
    welcome = addTimer(WelcomeTickMs, [this] { welcome_Timer(); });
    Timer1 = addTimer(OrbitTickMs, [this] { Timer1_Timer(); });
    time->setObjectName(QStringLiteral("time"));
    welcome->setObjectName(QStringLiteral("welcome"));
    Timer1->setObjectName(QStringLiteral("Timer1"));

    setLoadHandler([this] { Form_Load(); });
}

MainWindow::~MainWindow() = default;

void MainWindow::Form_Load()
{
    initorbits();
    secb->hide();
    minb->hide();
    dayb->show();
    m_timeScale = TimeScale::Days;
}

void MainWindow::initorbits()
{
    m_orbits = orbit::initialTable();
}

void MainWindow::Image1_Click()
{
    toolkit::endProgram(0);
}

void MainWindow::Image2_Click()
{
    minimize();
}

void MainWindow::Timer1_Timer()
{
    for (size_t i = 0; i < m_bodies.size(); ++i) {
        OrbitBody &body = m_orbits[i];
        orbit::stepCounter(body);
        const orbit::Offset offset = orbit::offset(body, orbit::phase(body));
        // The centre is read afresh for every coordinate: moving the sun moves every orbit.
        const double width = sun->width();
        const double left = sun->left();
        m_bodies[i]->setLeft(orbit::placeLeft(width, left, offset.dx));
        const double height = sun->height();
        const double top = sun->top();
        m_bodies[i]->setTop(orbit::placeTop(height, top, offset.dy));
    }
}

void MainWindow::time_Timer()
{
    calendar::tick(*this, m_timeScale);
}

void MainWindow::seca_Click()
{
    switchTo(TimeScale::Seconds);
}

void MainWindow::mina_Click()
{
    switchTo(TimeScale::Minutes);
}

void MainWindow::daya_Click()
{
    switchTo(TimeScale::Days);
}

void MainWindow::switchTo(TimeScale scale)
{
    calendar::switchScale(m_timeScale, scale, m_orbits, *this);
    secb->setVisible(scale == TimeScale::Seconds);
    minb->setVisible(scale == TimeScale::Minutes);
    dayb->setVisible(scale == TimeScale::Days);
    m_timeScale = scale;
}

void MainWindow::welcome_Timer()
{
    // The greeting and its caption belong to the skin, like the buttons' captions: the same
    // in every language, never translated.
    const QString text = QStringLiteral("Toto je TOP SECRET pracovní verze, spousta věcí nefunguje!") + QChar(10)
                         + QStringLiteral("Grafika a engine: vývojáři Orrery, 2026");
    mymsg(QStringLiteral("TELVARO"), text);
    welcome->setEnabled(false);
}

void MainWindow::Image3_Click()
{
    welcome->setEnabled(true);
}

void MainWindow::pl4i_DblClick()
{
    if (!m_zoom)
        m_zoom = std::make_unique<CloseUpWindow>(this);
    m_zoom->showModal();
}

void MainWindow::mymsg(const QString &caption, const QString &text)
{
    if (!m_msg)
        m_msg = std::make_unique<MessageWindow>(this);
    m_msg->txt()->setText(text);
    m_msg->cpt()->setText(caption);
    m_msg->showModal();
}

// The clock as a screen reader says it: each number after what it is, the time first.
QString MainWindow::clockReading() const
{
    QStringList numbers; // without the fields' leading zeros, which a reader would say
    for (const Label *field : m_fields)
        numbers.append(field == year ? field->text() : QString::number(field->text().toInt()));
    //: The clock read aloud, each number after what it is.
    return tr("hour %1, minute %2, second %3, day %4, month %5, year %6")
        .arg(numbers[0], numbers[1], numbers[2], numbers[3], numbers[4], numbers[5]);
}

std::string MainWindow::text(calendar::Field field) const
{
    return m_fields[size_t(field)]->text().toStdString();
}

void MainWindow::setText(calendar::Field field, const std::string &text)
{
    m_fields[size_t(field)]->setText(QString::fromStdString(text));
}
