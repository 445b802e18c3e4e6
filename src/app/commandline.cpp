#include "commandline.h"
#include "ending.h"
#include "translation.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The texts come from the catalogue itself (toolkit::translate): no application exists yet,
// whose tr() would know the user's language.
QString usage()
{
    //: The options themselves stay as they are; the descriptions line up with spaces.
    return toolkit::translate("CommandLine",
                              "Usage: orrery [--help | --version]\n"
                              "Planets circle a sun beside a calendar clock; use the mouse or the keyboard.\n"
                              "\n"
                              "  -h, --help   show this help and exit\n"
                              "  --version    show the version and exit\n"
                              "\n"
                              "Qt's -platform NAME, -display NAME and -session ID are passed on to Qt.\n"
                              "See orrery(1).\n");
}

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
CommandLine answer(const QString &text)
{
    if (std::fputs(text.toLocal8Bit().constData(), stdout) >= 0 && std::fflush(stdout) == 0)
        return {.exitCode = 0};
    const int error = errno;
    toolkit::printError(toolkit::translate("CommandLine", "cannot write to standard output: %1")
                    .arg(QString::fromLocal8Bit(std::strerror(error))));
    return {.exitCode = 1};
}

// WHY holds %1, where the argument goes.
CommandLine refuse(const QString &why, std::string_view argument)
{
    toolkit::printError(why.arg(QString::fromLocal8Bit(argument.data(), qsizetype(argument.size()))));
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
            return answer(usage());
        if (argument == "--version")
            return answer(QStringLiteral("orrery " ORRERY_VERSION "\n"));
        if (!isQtOption(argument)) {
            return refuse(argument.starts_with('-')
                              ? toolkit::translate("CommandLine", "unknown option '%1'; try 'orrery --help'")
                              : toolkit::translate("CommandLine", "unexpected argument '%1'; try 'orrery --help'"),
                          argument);
        }
        if (i + 1 == argc)
            return refuse(toolkit::translate("CommandLine", "missing value after '%1'; try 'orrery --help'"), argument);
        const std::string_view value = argv[++i];
        if (argument == "-platform")
            result.platform = value;
        else if (argument == "-display")
            result.display = value;
    }
    if (!hasDisplay(result.platform, result.display)) {
        toolkit::printError(toolkit::translate("CommandLine", "no display: DISPLAY is not set"));
        result.exitCode = 1;
    }
    return result;
}
