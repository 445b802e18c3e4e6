#pragma once
// The one entry into every handler.
#include "ending.h"

#include <exception>
#include <utility>

namespace toolkit {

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
