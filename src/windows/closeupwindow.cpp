/*
 * Builds a fixed-size window with a turning planet, a shaded surface strip and a row of legend
 * icons, and ties its controls to their actions. Hidden pictures hold the planet's frames, and a
 * timer puts them into the visible one in turn. One control minimises the window, one ends the
 * program, and a double click on the legend's fourth icon or Escape hides it.
 */
#include "closeupwindow.h"
#include "framecycle.h"
#include "legend.h"
#include "pictures.h"

using toolkit::Picture;

namespace {

constexpr QSize ClientSize(798, 598);
constexpr int PlanetTickMs = 80;
constexpr QColor Black(0x00, 0x00, 0x00);

// The surface strip's columns c(0) to c(13): panel left and shading level (percent).
struct Column {
    int left;
    int level;
};
// Levels must be 0, 25, 50 or 75, since level / 25 indexes the shades unchecked. Each column is 50
// wide: the one at 400 reaches 450 and lies under the next, at 448, by two pixels. The last ends
// at 648 + 50 = 698, the panel's width.
constexpr Column Columns[14] = {{0, 75},   {50, 75},  {100, 75}, {150, 75}, {200, 50}, {250, 25}, {300, 0},
                                {350, 0},  {400, 0},  {448, 0},  {499, 0},  {548, 25}, {598, 50}, {648, 75}};

} // namespace

CloseUpWindow::CloseUpWindow(Window *owner)
    : Window(QStringLiteral("Orrery"), ClientSize, Frame::Single, TaskBar::Entry, owner)
{
    setBackground(Black, pictures::load(pictures::zoom::Background));
    Window *c = this;
    auto element = [](Picture *picture, const char *name) {
        picture->setObjectName(QLatin1String(name));
        return picture;
    };

    // Bottom of the stack first: a later sibling lies over an earlier one.
    Image1 = element(new Picture(c, {779, 0, 20, 18}), "Image1");
    Image2 = element(new Picture(c, {765, 6, 14, 13}), "Image2");
    legend::addIcon(c, 2);
    legend::addIcon(c, 3);
    legend::addIcon(c, 5);
    legend::addIcon(c, 1);
    // Added last, so it lies over the other icons. Its pointer alone is kept, for the handlers and
    // the focus order.
    pl4i = legend::addIcon(c, 4);
    anim = element(new Picture(c, {27, 391, 240, 180}), "anim");
    const char *planetHolders[] = {"i1", "i2", "i3", "i4"};
    // Each frame takes its name from planetHolders, so a larger m_frames needs more names there.
    for (size_t n = 0; n < m_frames.size(); ++n) {
        m_frames[n] = element(new Picture(c, {0, 0, 240, 180}), planetHolders[n]);
        m_frames[n]->setPicture(pictures::load(pictures::zoom::Frames[n]));
        m_frames[n]->hide();
    }
    // d1 to d4 hold the 75, 50, 25 and 0 percent levels; the columns show the same pictures.
    std::array<QPixmap, 4> shades; // by level / 25
    const char *shadeHolders[] = {"d1", "d2", "d3", "d4"};
    for (int n = 0; n < 4; ++n) {
        // Runs downwards: d1 gets level 3 (75 percent), d4 level 0.
        const int level = 3 - n;
        shades[size_t(level)] = pictures::load(pictures::zoom::Shade[level]);
        Picture *holder = element(new Picture(c, {0, 0, 50, 250}), shadeHolders[n]);
        holder->setPicture(shades[size_t(level)]);
        holder->hide();
    }
    auto *Picture1 = new toolkit::Panel(c, {51, 77, 698, 250}, pictures::load(pictures::zoom::Surface));
    Picture1->setObjectName(QStringLiteral("Picture1"));
    for (size_t n = 0; n < std::size(Columns); ++n) {
        const QString name = QStringLiteral("c(%1)").arg(n);
        // The panel is the parent, so the column's left counts from the panel's edge and not the
        // window's.
        auto *column = new Picture(Picture1, {Columns[n].left, 0, 50, 250});
        column->setObjectName(name);
        column->setPicture(shades[size_t(Columns[n].level / 25)]);
    }

    pl4i->setDoubleClickHandler([this] { pl4i_DblClick(); });
    // Escape, or the keys of the focused "back", return to the main window.
    keyboard().setFocusOrder({Image2, Image1, pl4i}, pl4i);
    keyboard().setKeyHandler(Qt::Key_Escape, [this] { pl4i_DblClick(); });
    Image2->setClickHandler([this] { Image2_Click(); });
    Image1->setClickHandler([this] { Image1_Click(); });

    setAccessibleName(tr("Close-up of the fourth planet"));
    //: The close box, which ends the program.
    Image1->setAccessible(QAccessible::Button, tr("Quit Orrery"));
    Image2->setAccessible(QAccessible::Button, tr("Minimise"));
    pl4i->setAccessible(QAccessible::Button, tr("Back"));
    anim->setAccessible(QAccessible::Animation, tr("Turning fourth planet"));
    Picture1->setAccessible(QAccessible::Graphic, tr("Surface of the fourth planet"));

    // 80 ms a tick is 12.5 frames a second.
    Timer1 = addTimer(PlanetTickMs, [this] { Timer1_Timer(); });
    Timer1->setObjectName(QStringLiteral("Timer1"));
}

void CloseUpWindow::Timer1_Timer()
{
    // m_frame carries the place in the cycle from one tick to the next.
    showNextFrame(m_frame, m_frames, anim);
}

void CloseUpWindow::pl4i_DblClick()
{
    // Hiding keeps the window and its state for another showing, and ends a modal one.
    hide();
}

void CloseUpWindow::Image2_Click()
{
    minimize();
}

void CloseUpWindow::Image1_Click()
{
    toolkit::endProgram(0);
}
