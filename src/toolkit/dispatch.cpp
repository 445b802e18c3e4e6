#include "dispatch.h"
#include "translation.h"

#include <QString>

namespace toolkit {

void reportRunTimeError(const char *what)
{
    // The cause is the model's own words, English as the exception gives them.
    printError(translate("Application", "run-time error: %1").arg(QString::fromUtf8(what)));
    endProgram(1);
}

} // namespace toolkit
