#pragma once
// The main window: the porthole with its five circling bodies, the calendar clock,
// the time-scale buttons, and the ways into the message and close-up windows.
#include "clock.h"
#include "closeupwindow.h"
#include "messagewindow.h"
#include "orbit.h"
#include "toolkit.h"

#include <array>
#include <memory>

class MainWindow : public toolkit::Window, private calendar::ClockFields
{
    Q_OBJECT
public:
    MainWindow();
    ~MainWindow() override;

    // Shows the message window modally; returns once it has been hidden.
    void mymsg(const QString &caption, const QString &text);

    // Handlers, public so that tests and benchmarks drive the real code paths.
    void Form_Load();
    void Image1_Click();
    void Image2_Click();
    void Image3_Click();
    void welcome_Timer();
    void pl4i_DblClick();
    void Timer1_Timer();
    void time_Timer();
    void seca_Click();
    void mina_Click();
    void daya_Click();

    void initorbits();

    const OrbitTable &orbits() const { return m_orbits; }
    TimeScale timeScale() const { return m_timeScale; }

private:
    friend class OrbitFault; // test seam: tests/support/orbitfault.h breaks the table

    std::string text(calendar::Field field) const override;
    void setText(calendar::Field field, const std::string &text) override;
    void switchTo(TimeScale scale);
    QString clockReading() const;

    // Elements, named as the window declares them (also their object names).
    toolkit::Picture *Image5, *Image4, *daya, *mina, *seca;
    toolkit::Element *porthole, *clock; // what a screen reader reads of the bodies and the fields
    toolkit::Shape *dayb, *minb, *secb;
    toolkit::Label *year, *month, *day, *sec, *min, *hrs;
    toolkit::Element *pl4i;
    toolkit::Picture *pl4, *pl1;
    toolkit::Element *pl1i;
    toolkit::Picture *Image3;
    toolkit::Element *pl5i, *pl3i, *pl2i;
    toolkit::Picture *Image2;
    toolkit::Shape *pl5, *pl3, *pl2;
    toolkit::Picture *Image1;
    toolkit::Shape *sun;

    toolkit::Timer *time, *welcome, *Timer1;

    // The secondary windows, each made on first use and kept, hidden, until the end.
    std::unique_ptr<MessageWindow> m_msg;
    std::unique_ptr<CloseUpWindow> m_zoom;

    std::array<toolkit::Element *, 5> m_bodies; // pl1 to pl5, in orbit order
    std::array<toolkit::Label *, 6> m_fields;   // by calendar::Field
    OrbitTable m_orbits;
    TimeScale m_timeScale = TimeScale::Days;
};
