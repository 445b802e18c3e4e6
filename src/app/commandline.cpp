#include "commandline.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr char Usage[] =
    "Usage: orrery [--help | --version]\n"
    "Planets circle a sun beside a calendar clock, in a window driven with the mouse.\n"
    "\n"
    "  -h, --help   show this help and exit\n"
    "  --version    show the version and exit\n"
    "\n"
    "Qt's -platform NAME, -display NAME and -session ID are passed on to Qt.\n"
    "See orrery(1).\n";

// Qt's own options that Orrery lets through, each with one value: a developer's choice of
// platform or X display, and what a session manager adds to restore the program.
constexpr std::string_view QtOptions[] = {"-platform", "-display", "-session"};

bool isQtOption(std::string_view argument)
{
    for (std::string_view option : QtOptions) {
        if (argument == option)
            return true;
    }
    return false;
}

// A help or version text; a full disk or closed pipe is a failure, as for any program's output.
CommandLine answer(const char *text)
{
    if (std::fputs(text, stdout) >= 0 && std::fflush(stdout) == 0)
        return {.exitCode = 0};
    std::perror("orrery: cannot write to standard output");
    return {.exitCode = 1};
}

CommandLine refuse(const char *what, std::string_view argument)
{
    std::fprintf(stderr, "orrery: %s '%.*s'; try 'orrery --help'\n", what, int(argument.size()), argument.data());
    return {.exitCode = 2};
}

bool isSet(const char *variable)
{
    const char *value = std::getenv(variable);
    return value && *value;
}

// Without any, Qt's platform would abort; a platform other than X11 needs no DISPLAY.
bool hasDisplay(std::string_view platform, std::string_view display)
{
    if (platform.empty() && isSet("QT_QPA_PLATFORM"))
        platform = std::getenv("QT_QPA_PLATFORM");
    return !(platform.empty() || platform.starts_with("xcb")) || !display.empty() || isSet("DISPLAY")
           || isSet("WAYLAND_DISPLAY");
}

} // namespace

CommandLine readCommandLine(int argc, const char *const *argv)
{
    CommandLine result;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--help" || argument == "-h")
            return answer(Usage);
        if (argument == "--version")
            return answer("orrery " ORRERY_VERSION "\n");
        if (!isQtOption(argument))
            return refuse(argument.starts_with('-') ? "unknown option" : "unexpected argument", argument);
        if (i + 1 == argc)
            return refuse("missing value after", argument);
        const std::string_view value = argv[++i];
        if (argument == "-platform")
            result.platform = value;
        else if (argument == "-display")
            result.display = value;
    }
    if (!hasDisplay(result.platform, result.display)) {
        std::fputs("orrery: no display: DISPLAY is not set\n", stderr);
        result.exitCode = 1;
    }
    return result;
}
