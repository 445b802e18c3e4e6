#include "ending.h"

#include <QApplication>
#include <QWidget>

#include <cstdio>

namespace toolkit {
namespace {
// Per process: the program ends once. Nothing resets it; a test that ends the program runs
// last in its test process.
bool g_ending = false;
int g_exitCode = 0;
} // namespace

void endProgram(int code)
{
    if (g_ending)
        return;
    g_ending = true;
    g_exitCode = code;
    for (QWidget *w : QApplication::topLevelWidgets())
        w->hide();
    QCoreApplication::exit(code); // leaves every running event loop, nested ones included
}

bool isEnding()
{
    return g_ending;
}

int exitCode()
{
    return g_exitCode;
}

void printError(const QString &why)
{
    std::fprintf(stderr, "orrery: %s\n", why.toLocal8Bit().constData());
    std::fflush(stderr);
}

} // namespace toolkit
