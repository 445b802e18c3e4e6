#include "translation.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

namespace toolkit {
namespace {

QTranslator &catalogue()
{
    static QTranslator translator;
    return translator;
}

void installIntoApplication()
{
    QCoreApplication::installTranslator(&catalogue());
}

// QTranslator::load(QLocale::system(), ...) alone would skip an English that comes first and
// take a later language's catalogue: English, the source, has no file to find.
bool load(const QString &name)
{
    for (const QString &language : QLocale::system().uiLanguages()) {
        const QLocale locale(language);
        if (locale.language() == QLocale::English)
            return false;
        if (catalogue().load(locale, name, QStringLiteral("_"), QStringLiteral(":/i18n")))
            return true;
    }
    return false;
}

} // namespace

void installTranslations(const QString &name)
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    // Qt runs the routine now if the application exists, else from its constructor.
    if (load(name))
        qAddPreRoutine(installIntoApplication);
}

QString translate(const char *context, const char *source)
{
    const QString text = catalogue().translate(context, source);
    return text.isEmpty() ? QString::fromUtf8(source) : text;
}

} // namespace toolkit
