#pragma once
// The close-up window of the fourth body: a turning planet and a shaded strip of its surface.
// A double-click on its legend icon, or Escape, returns to the main window.
#include "toolkit.h"

#include <array>
#include <cstdint>

class CloseUpWindow : public toolkit::Window
{
    Q_OBJECT
public:
    explicit CloseUpWindow(Window *owner = nullptr);

    std::uint8_t frame() const { return m_frame; }

    // Handlers, public so that tests drive the real code paths.
    void Timer1_Timer();
    void pl4i_DblClick();
    void Image1_Click();
    void Image2_Click();

private:
    toolkit::Picture *Image1, *Image2, *anim;
    toolkit::Element *pl4i;
    std::array<toolkit::Picture *, 4> m_frames; // i1 to i4, hidden holders of the planet's frames
    toolkit::Timer *Timer1;
    std::uint8_t m_frame = 0; // the planet's animation step, 0 to 4
};
