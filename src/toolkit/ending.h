#pragma once
// How the program ends: cleanly, or with one line on stderr that says why.
class QString;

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

} // namespace toolkit
