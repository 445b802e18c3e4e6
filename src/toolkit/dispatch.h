#pragma once
// The one entry into every handler, and the end of the program.
#include <QString>

#include <exception>
#include <utility>

namespace toolkit {

// Thrown out of a modal show when the program ends inside it, so that the
// handler waiting in the show stops at once; dispatch() swallows it.
struct ProgramEnd {};

// Ends the program: every window closes, every event loop (nested ones too)
// returns, and no further handler runs. The exit code is the program's.
void endProgram(int exitCode = 0);
bool isEnding();
int exitCode();

// Writes "orrery: WHY" as one line on stderr: every error the program reports takes this form.
void printError(const QString &why);

// The unhandled run-time error: one line on stderr, then endProgram with a non-zero code.
void reportRunTimeError(const char *what);

// Runs one handler. Errors it throws end the program with the report above.
template <class Handler>
void dispatch(Handler &&handler)
{
    if (isEnding())
        return;
    try {
        std::forward<Handler>(handler)();
    } catch (const ProgramEnd &) {
    } catch (const std::exception &e) {
        reportRunTimeError(e.what());
    } catch (...) {
        reportRunTimeError("unknown error");
    }
}

} // namespace toolkit
