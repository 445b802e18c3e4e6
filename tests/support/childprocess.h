#pragma once
// The end of the program, tested in a child process: the test executable starts itself
// again to play one named scenario with real windows in a real event loop, up to the
// program's end, and reads how the child ended and what it wrote. Also for what a process
// reads once at its start, as the locale.
//
// In the test executable's main():
//     if (const QByteArray scenario = childprocess::scenario(argc, argv); !scenario.isEmpty())
//         return play(scenario, argc, argv); // the test's own: builds the windows, then endOfProgram()
#include <QByteArray>
#include <QProcess>
#include <QStringList>

#include <cstdio>
#include <functional>

class QApplication;

namespace childprocess {

// The scenario this process is to play, if it was started by run(); else empty.
QByteArray scenario(int argc, char **argv);

// How a child ended, and its lines on stdout and stderr.
struct Ending {
    bool ended = false; // by itself, within the limit; one that overran it was killed
    QProcess::ExitStatus exitStatus = QProcess::CrashExit;
    int exitCode = -1;
    QStringList out;
    QStringList err;
    // Everything it wrote, for a failure message.
    QString transcript() const;
};

// Plays the scenario in a child of this executable, on the offscreen platform. ENVIRONMENT
// changes the child's: NAME=VALUE sets a variable, a bare NAME removes it.
Ending run(const QString &scenario, const QStringList &environment = {});

// ---- In the child -----------------------------------------------------------------------

// Writes a line at once.
void say(std::FILE *stream, const char *line);

// Acts once, from the event loop, as soon as ready holds.
void when(std::function<bool()> ready, std::function<void()> act);

// Runs the application until the program ends, then lets timers come due for a while, so
// that a handler that still ran would be heard, and says on stdout what is left:
// "after the end: <n> visible windows, ending=<0|1>". Returns the program's exit code.
int endOfProgram(QApplication &app);
// What it says when the program has ended as it should.
inline constexpr char AfterTheEnd[] = "after the end: 0 visible windows, ending=1";

} // namespace childprocess
