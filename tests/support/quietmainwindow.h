#pragma once
// The real main window with some of its timers held, for the tests that must say what
// happens when.
#include "mainwindow.h"

class QuietMainWindow : public MainWindow
{
public:
    enum class Ticks {
        Run,    // the orbit and clock timers run; the welcome timer never ticks, so that only
                // the test opens the secondary windows
        ByHand, // every timer is off: only the test's calls of the handlers tick the window
    };

    explicit QuietMainWindow(Ticks ticks = Ticks::Run)
    {
        if (ticks == Ticks::Run) {
            findChild<toolkit::Timer *>(QStringLiteral("welcome"))->setEnabled(false);
            return;
        }
        for (toolkit::Timer *timer : findChildren<toolkit::Timer *>())
            timer->setEnabled(false);
    }
};
