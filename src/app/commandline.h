// What the command line asks of the program before any window exists. Orrery has no options
// of its own beyond --help and --version; of Qt's, those that choose where the windows go
// (and the session manager's restart argument) pass through to Qt.
#pragma once

#include <optional>
#include <string_view>

struct CommandLine
{
    std::optional<int> exitCode; // set when the program ends at once: 0 after --help or --version, 2 after a wrong argument, 1 without a display
    std::string_view platform{}; // -platform's value: Qt's platform plugin, as QT_QPA_PLATFORM
    std::string_view display{};  // -display's value: the X display, as DISPLAY
};

// Reads argv[1..]; answers --help and --version on stdout and a wrong argument with one line
// on stderr, so that both work without a display; without any display, says so on stderr.
// It speaks the user's language once toolkit::installTranslations() has run.
CommandLine readCommandLine(int argc, const char *const *argv);
