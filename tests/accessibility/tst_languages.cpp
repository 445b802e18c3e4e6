// The program speaks the user's language as Qt reads it from the locale: Czech where the
// locale asks for it, English elsewhere. What a screen reader says of the windows follows it;
// the window titles and the skin's own texts (the time-scale captions and the message's "ok",
// drawn in the pictures, the greeting and its caption) stay the same in every language.
// Qt reads the locale once per process: each locale is played by a child process, which
// starts as main() does, the catalogue installed before the application is made.
#include "accessibility.h"
#include "childprocess.h"
#include "closeupwindow.h"
#include "messagewindow.h"
#include "modalsteps.h"
#include "offscreen.h"
#include "pictures.h"
#include "quietmainwindow.h"
#include "translation.h"

#include <QAccessible>
#include <QCryptographicHash>
#include <QTest>

#include <cstdio>

using Names = QMap<QString, QString>; // what is said of a window or element, by its object name

namespace {

// What assistive tools hear of the objects below IFACE: their names, and the text of one that
// is read for its text (the clock). A group of choices has no object name of its own.
void spokenBelow(const QString &which, QAccessibleInterface *iface, Names &names)
{
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface *child = iface->child(i);
        const QString name = child->object()->objectName();
        const QString key = which + u'/' + (name.isEmpty() ? QStringLiteral("group") : name);
        names.insert(key, child->text(QAccessible::Name));
        if (child->role() == QAccessible::EditableText)
            names.insert(key + QStringLiteral(" text"), child->textInterface()->text(0, -1));
        spokenBelow(which, child, names);
    }
}

// What assistive tools hear of a window: its name and every element's.
Names spoken(const QString &which, QWidget *window)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(window);
    Names names{{which, iface->text(QAccessible::Name)}};
    spokenBelow(which, iface, names);
    return names;
}

// The decoded picture's pixels, to compare across processes.
QString digest(const char *picture)
{
    const QImage image = pictures::load(picture).toImage();
    const QByteArray pixels(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes());
    return QString::fromLatin1(QCryptographicHash::hash(pixels, QCryptographicHash::Sha1).toHex());
}

const QString Greeting = QStringLiteral("Toto je TOP SECRET pracovní verze, spousta věcí nefunguje!\n"
                                        "Grafika a engine: vývojáři Orrery, 2026");

const Names English = {
    {"main/daya", "1 day per tick"},
    {"main/mina", "10 minutes per tick"},
    {"main/seca", "10 seconds per tick"},
    {"main/group", "Time step"},
    {"main/clock", "Date and time"},
    {"main/clock text", "hour 0, minute 0, second 0, day 1, month 1, year 4000"},
    {"main/pl4i", "Close-up of the fourth planet"},
    {"main/porthole", "Porthole: the sun and five planets on their orbits"},
    {"main/Image3", "Show the welcome message"},
    {"main/Image2", "Minimise"},
    {"main/Image1", "Quit Orrery"},
    {"zoom", "Close-up of the fourth planet"},
    {"zoom/Image1", "Quit Orrery"},
    {"zoom/Image2", "Minimise"},
    {"zoom/pl4i", "Back"},
    {"zoom/anim", "Turning fourth planet"},
    {"zoom/Picture1", "Surface of the fourth planet"},
    {"msg/i", "Warning sign"},
    {"msg/Image1", "Close the message"},
};

const Names Czech = {
    {"main/daya", "1 den na krok"},
    {"main/mina", "10 minut na krok"},
    {"main/seca", "10 sekund na krok"},
    {"main/group", "Krok času"},
    {"main/clock", "Datum a čas"},
    {"main/clock text", "hodina 0, minuta 0, sekunda 0, den 1, měsíc 1, rok 4000"},
    {"main/pl4i", "Detail čtvrté planety"},
    {"main/porthole", "Průzor: slunce a pět planet na svých drahách"},
    {"main/Image3", "Zobrazit uvítací zprávu"},
    {"main/Image2", "Minimalizovat"},
    {"main/Image1", "Ukončit Orrery"},
    {"zoom", "Detail čtvrté planety"},
    {"zoom/Image1", "Ukončit Orrery"},
    {"zoom/Image2", "Minimalizovat"},
    {"zoom/pl4i", "Zpět"},
    {"zoom/anim", "Otáčející se čtvrtá planeta"},
    {"zoom/Picture1", "Povrch čtvrté planety"},
    {"msg/i", "Výstražná značka"},
    {"msg/Image1", "Zavřít zprávu"},
};

// The same in every language.
Names skin()
{
    return {
        {"main", "Orrery"},
        {"main title", "Orrery"},
        {"zoom title", "Orrery"},
        {"msg", "TELVARO"},
        {"msg title", "TELVARO"},
        {"msg caption", "TELVARO"},
        {"msg/Image2", "OK"},
        {"msg/txt", Greeting},
        {"picture main", digest(pictures::main::Skin)},      // 10sec, 10min, 1den
        {"picture msg", digest(pictures::msg::Background)}, // ok
    };
}

// In the child: says every name, one "key=value" line each, line breaks as \n.
int speak(int argc, char **argv)
{
    toolkit::installTranslations(QStringLiteral("orrery")); // as main() does
    QApplication app(argc, argv);
    dropRaiseWarnings();
    toolkit::installAccessibility();
    QAccessible::setActive(true);
    QuietMainWindow main(QuietMainWindow::Ticks::ByHand);
    CloseUpWindow zoom;
    Names names = spoken(QStringLiteral("main"), &main);
    names.insert(spoken(QStringLiteral("zoom"), &zoom));
    names.insert(QStringLiteral("main title"), main.windowTitle());
    names.insert(QStringLiteral("zoom title"), zoom.windowTitle());
    childprocess::when(
        [] { return topLevel<MessageWindow>() && topLevel<MessageWindow>()->isVisible(); },
        [&] {
            MessageWindow *msg = topLevel<MessageWindow>();
            names.insert(spoken(QStringLiteral("msg"), msg));
            names.insert(QStringLiteral("msg title"), msg->windowTitle());
            names.insert(QStringLiteral("msg caption"), msg->cpt()->text());
            msg->hide();
        });
    main.welcome_Timer(); // the greeting as it comes at start; returns once it is hidden
    names.insert(QStringLiteral("picture main"), digest(pictures::main::Skin));
    names.insert(QStringLiteral("picture msg"), digest(pictures::msg::Background));
    for (auto it = names.cbegin(); it != names.cend(); ++it) {
        const QString line = it.key() + u'=' + QString(it.value()).replace(u'\n', QLatin1String("\\n"));
        std::printf("%s\n", line.toLocal8Bit().constData());
    }
    return 0;
}

} // namespace

class TestLanguages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { dropRaiseWarnings(); }
    void namesFollowTheLocaleAndTheSkinStays_data();
    void namesFollowTheLocaleAndTheSkinStays();
};

void TestLanguages::namesFollowTheLocaleAndTheSkinStays_data()
{
    QTest::addColumn<QStringList>("locale"); // the child's settings, over none at all
    QTest::addColumn<Names>("names");
    QTest::newRow("Czech") << QStringList{"LANG=cs_CZ.UTF-8"} << Czech;
    QTest::newRow("C") << QStringList{"LANG=C"} << English;
    QTest::newRow("German") << QStringList{"LANG=de_DE.UTF-8"} << English;
    QTest::newRow("LC_ALL over a Czech LANG") << QStringList{"LANG=cs_CZ.UTF-8", "LC_ALL=C"} << English;
    QTest::newRow("Czech LC_MESSAGES over LANG") << QStringList{"LANG=en_GB.UTF-8", "LC_MESSAGES=cs_CZ.UTF-8"}
                                                 << Czech;
    // LANGUAGE lists the user's languages in order: the first with a catalogue is spoken, and
    // English, which has none, ends the search.
    QTest::newRow("LANGUAGE German, then Czech") << QStringList{"LANG=de_DE.UTF-8", "LANGUAGE=de:cs"} << Czech;
    QTest::newRow("LANGUAGE English, then Czech") << QStringList{"LANG=cs_CZ.UTF-8", "LANGUAGE=en:cs"} << English;
}

void TestLanguages::namesFollowTheLocaleAndTheSkinStays()
{
    QFETCH(QStringList, locale);
    QFETCH(Names, names);
    const QStringList none{"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    const childprocess::Ending ending = childprocess::run(QStringLiteral("speak"), none + locale);
    QVERIFY2(ending.ended && ending.exitCode == 0, qPrintable(ending.transcript()));

    Names heard;
    for (const QString &line : ending.out) {
        const qsizetype equals = line.indexOf(u'=');
        heard.insert(line.left(equals), line.mid(equals + 1).replace(QLatin1String("\\n"), QLatin1String("\n")));
    }
    names.insert(skin());
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        QCOMPARE(it.key() + u'=' + heard.value(it.key()), it.key() + u'=' + it.value());
    QCOMPARE(heard.keys(), names.keys()); // nothing said that is not listed here
}

int main(int argc, char **argv)
{
    if (const QByteArray scenario = childprocess::scenario(argc, argv); scenario == "speak")
        return speak(argc, argv);
    QApplication app(argc, argv);
    TestLanguages test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_languages.moc"
