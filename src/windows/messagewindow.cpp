#include "messagewindow.h"
#include "framecycle.h"
#include "pictures.h"

using toolkit::Label;
using toolkit::Picture;

namespace {

constexpr QSize ClientSize(300, 100);
constexpr int SignTickMs = 100;
constexpr QColor TextGrey(0xc0, 0xc0, 0xc0);

QFont messageFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(11); // 8.25 pt
    return font;
}

} // namespace

MessageWindow::MessageWindow(Window *owner)
    : Window(QStringLiteral("Orrery"), ClientSize, Frame::None, TaskBar::NoEntry, owner)
{
    setBackground(Qt::black, pictures::load(pictures::msg::Background));
    Window *c = this;
    const QFont font = messageFont();
    // A picture element, without a picture until one is set: a hotspot, or a frame's holder.
    auto picture = [&](const QRect &r, const char *name) {
        auto *element = new Picture(c, r);
        element->setObjectName(QLatin1String(name));
        return element;
    };

    // Bottom of the stack first: a later sibling lies over an earlier one.
    i = picture({0, 0, 70, 100}, "i");
    const char *holders[] = {"p1", "p2", "p3", "p4"};
    for (size_t n = 0; n < m_frames.size(); ++n) {
        m_frames[n] = picture({0, 0, 70, 100}, holders[n]);
        m_frames[n]->setPicture(pictures::load(pictures::msg::Frames[n]));
        m_frames[n]->hide();
    }
    Image1 = picture({284, 2, 16, 14}, "Image1");
    Image2 = picture({93, 76, 110, 21}, "Image2");
    m_cpt = new Label(c, {15, 2, 270, 13}, QStringLiteral("cpt"), font, TextGrey, Qt::AlignHCenter);
    m_cpt->setObjectName(QStringLiteral("cpt"));
    m_txt = new Label(c, {71, 20, 221, 55}, QStringLiteral("txt"), font, TextGrey, Qt::AlignLeft);
    m_txt->setObjectName(QStringLiteral("txt"));
    Image3 = picture({0, 0, 285, 21}, "Image3");

    Image1->setClickHandler([this] { Image1_Click(); });
    Image2->setClickHandler([this] { Image2_Click(); });
    Image3->setMouseDownHandler([this] { Image3_MouseDown(); });
    setMouseDownHandler([this] { Form_MouseDown(); });
    // The keys of a message box: "ok" has the focus, Escape answers it wherever the focus is.
    keyboard().setFocusOrder({Image1, Image2}, Image2);
    keyboard().setKeyHandler(Qt::Key_Escape, [this] { Image2_Click(); });

    // The window's title is its caption: the caption strip is decoration to a screen reader.
    // The button is named by its caption in the skin, the same in every language.
    setAccessibleRole(QAccessible::AlertMessage);
    Image2->setAccessible(QAccessible::Button, QStringLiteral("OK"));
    Image1->setAccessible(QAccessible::Button, tr("Close the message"));
    m_txt->setAccessible(QAccessible::StaticText);
    i->setAccessible(QAccessible::Animation, tr("Warning sign"));

    p = addTimer(SignTickMs, [this] { p_Timer(); });
    p->setObjectName(QStringLiteral("p"));
}

void MessageWindow::setVisible(bool visible)
{
    if (visible)
        setWindowTitle(m_cpt->text().isEmpty() ? QStringLiteral("Orrery") : m_cpt->text());
    Window::setVisible(visible);
}

void MessageWindow::Form_MouseDown()
{
    beginDrag();
}

void MessageWindow::Image3_MouseDown()
{
    beginDrag();
}

void MessageWindow::Image1_Click()
{
    hide();
}

void MessageWindow::Image2_Click()
{
    hide();
}

void MessageWindow::p_Timer()
{
    showNextFrame(m_frame, m_frames, i);
}
