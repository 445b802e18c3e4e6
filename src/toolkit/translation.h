#pragma once
// The program's texts in the user's language, through Qt's translation system. Catalogues are
// embedded as ":/i18n/<name>_<language>.qm". The user's languages are Qt's reading of the
// locale (QLocale::system().uiLanguages(): LANGUAGE, else LC_ALL, LC_MESSAGES, LANG), in the
// order of preference; the first that has a catalogue is spoken. English, the language the
// texts are written in, needs none: where it comes first, the search ends there.
#include <QString>

namespace toolkit {

// Loads the catalogue called NAME for the user's languages, if one fits, and installs it into
// the application, at once or as soon as the application is made. Call it first thing, before
// anything is said: Qt reads the locale once. Later calls change nothing.
void installTranslations(const QString &name);

// SOURCE, of CONTEXT, in the user's language; also before the application exists, where Qt's
// tr() has no catalogue yet: for what the command line and the start-up print.
QString translate(const char *context, const char *source);

} // namespace toolkit
