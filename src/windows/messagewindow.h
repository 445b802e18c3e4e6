#pragma once
// The message window: a caption and a text beside an animated warning sign,
// dismissed with its close cross or its "ok" button (or Enter, Escape, Space), dragged by its
// title strip.
#include "toolkit.h"

#include <array>
#include <cstdint>

class MessageWindow : public toolkit::Window
{
    Q_OBJECT
public:
    explicit MessageWindow(Window *owner = nullptr);

    // The two labels the caller fills before showing the window.
    toolkit::Label *txt() const { return m_txt; }
    toolkit::Label *cpt() const { return m_cpt; }
    std::uint8_t frame() const { return m_frame; }

    // Shown, the window is titled by its caption: what task switchers and screen readers name.
    void setVisible(bool visible) override;

    // Handlers, public so that tests drive the real code paths.
    void Form_MouseDown();
    void Image3_MouseDown();
    void Image1_Click();
    void Image2_Click();
    void p_Timer();

private:
    toolkit::Picture *Image3, *Image2, *Image1, *i;
    toolkit::Label *m_txt, *m_cpt;
    std::array<toolkit::Picture *, 4> m_frames; // p1 to p4, hidden holders of the sign's frames
    toolkit::Timer *p;
    std::uint8_t m_frame = 0; // the sign's animation step, 0 to 4
};
