// Orrery: creates the application and the main window, and runs.
#include "accessibility.h"
#include "application.h"
#include "commandline.h"
#include "mainwindow.h"
#include "pictures.h"
#include "translation.h"

int main(int argc, char **argv)
{
    toolkit::installTranslations(QStringLiteral("orrery")); // first: the command line's answers too
    const CommandLine commandLine = readCommandLine(argc, argv);
    if (commandLine.exitCode)
        return *commandLine.exitCode;
    toolkit::Application app(argc, argv, QStringLiteral("io.github.orrery.Orrery"));
    toolkit::installAccessibility();
    app.setWindowIcon(pictures::applicationIcon()); // every window's
    MainWindow window;
    toolkit::dispatch([&] { window.show(); });
    return app.run();
}
