#pragma once
// The application object: Qt's, with the program's ways of ending. A termination signal
// (SIGTERM, SIGINT, SIGHUP) ends it as its close control does, with exit code 0; a platform
// that cannot start, a lost display or a fatal error ends it with one line on stderr and exit
// code 1, never an abort.
#include <QApplication>

namespace toolkit {

class Application : public QApplication
{
    Q_OBJECT
public:
    // DESKTOP_FILE_NAME names the menu entry that desktops match the windows to.
    Application(int &argc, char **argv, const QString &desktopFileName);

    // Runs until the program ends; the exit code is the program's. On Wayland the process
    // ends here, without tearing Qt's platform down (application.cpp says why).
    int run();
};

} // namespace toolkit
