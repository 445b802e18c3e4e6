// The real program meeting outside faults: termination signals in each state it can be
// in, and the X server going away under it.
#include "layout.h"
#include "pictures.h"
#include "programdriver.h"
#include "xdriver.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <memory>

namespace {

using namespace layout;

constexpr int Generous = ProgramDriver::WaitTimeoutMs;

// An X server of the test's own, on a display number Xvfb picks itself, so that the
// test can take it away while the program uses it.
class PrivateServer
{
public:
    ~PrivateServer()
    {
        if (m_server.state() != QProcess::NotRunning) {
            m_server.kill();
            m_server.waitForFinished(Generous);
        }
    }

    bool start()
    {
        if (!m_dir.isValid())
            return false;
        const QString displayFile = m_dir.filePath(QStringLiteral("display"));
        // The shell only opens the descriptor Xvfb writes the display number to.
        m_server.start(QStringLiteral("sh"),
                       {QStringLiteral("-c"),
                        QStringLiteral("exec Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>\"$0\""),
                        displayFile});
        if (!m_server.waitForStarted(Generous))
            return false;
        return xdriver::waitFor(
            [&] {
                QFile file(displayFile);
                if (m_server.state() != QProcess::Running || !file.open(QIODevice::ReadOnly))
                    return m_server.state() != QProcess::Running;
                const QByteArray number = file.readLine().trimmed();
                if (!number.isEmpty())
                    m_display = QStringLiteral(":") + QString::fromLatin1(number);
                return !number.isEmpty();
            },
            Generous)
               && !m_display.isEmpty();
    }

    QString display() const { return m_display; }
    QProcess &process() { return m_server; }

    // Runs a helper command (xdotool) against this server.
    xdriver::CommandResult run(const QString &program, const QStringList &args)
    {
        const QByteArray saved = qgetenv("DISPLAY");
        qputenv("DISPLAY", m_display.toLocal8Bit());
        xdriver::CommandResult result = xdriver::runCommand(program, args);
        qputenv("DISPLAY", saved);
        return result;
    }

    // The mapped windows of a process, by the pid the program sets on them.
    int visibleWindows(qint64 pid)
    {
        const xdriver::CommandResult r =
            run(QStringLiteral("xdotool"),
                {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"), QString::number(pid)});
        return r.finished ? r.out.count('\n') : 0;
    }

private:
    QTemporaryDir m_dir;
    QProcess m_server;
    QString m_display;
};

// Its state, once the program has ended.
struct Ending {
    bool ended = false;
    QProcess::ExitStatus status = QProcess::CrashExit;
    int code = -1;
    QByteArray out;
    QByteArray err;
};

Ending waitForEnd(QProcess &program)
{
    Ending e;
    e.ended = program.state() == QProcess::NotRunning || program.waitForFinished(Generous);
    if (!e.ended) {
        program.kill();
        program.waitForFinished(Generous);
        return e;
    }
    e.status = program.exitStatus();
    e.code = program.exitCode();
    e.out = program.readAllStandardOutput();
    e.err = program.readAllStandardError();
    return e;
}

} // namespace

class FaultsE2E : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void signalEndsProgramCleanly_data();
    void signalEndsProgramCleanly();
    void lostDisplayEndsWithOneLine_data();
    void lostDisplayEndsWithOneLine();

private:
    QImage m_skin;
    std::unique_ptr<ProgramDriver> m_program;
};

void FaultsE2E::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QVERIFY2(QFileInfo(QStringLiteral(ORRERY_BINARY)).isExecutable(), ORRERY_BINARY);
    m_skin = pictures::load(pictures::main::Skin).toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(m_skin.size(), QSize(800, 600));
}

void FaultsE2E::cleanup()
{
    m_program.reset(); // kills the program if a test left it running
}

void FaultsE2E::signalEndsProgramCleanly_data()
{
    QTest::addColumn<int>("signal");
    // "message": the welcome message is up, its modal loop nested in a timer handler;
    // "closeUp": the close-up window is up, opened from a double-click handler;
    // "running": the main window alone.
    QTest::addColumn<QString>("state");
    for (const auto &[signal, name] : {std::pair{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}}) {
        for (const char *state : {"message", "closeUp", "running"})
            QTest::addRow("%s, %s", name, state) << signal << QString::fromLatin1(state);
    }
}

// A termination signal ends the program as its close control does: exit code 0, no
// signal status, nothing on stderr, whatever windows and nested loops are up.
void FaultsE2E::signalEndsProgramCleanly()
{
    QFETCH(int, signal);
    QFETCH(QString, state);

    m_program = std::make_unique<ProgramDriver>(QStringLiteral(ORRERY_BINARY));
    if (state == u"message") {
        QVERIFY2(m_program->start(MainSize, MainFrame), qPrintable(m_program->error()));
        QVERIFY2(m_program->waitForMessage().isValid(), "no message window came up");
    } else {
        QVERIFY2(m_program->startPastWelcome(m_skin), qPrintable(m_program->error()));
    }
    if (state == u"closeUp") {
        const QList<xdriver::WindowId> before = xdriver::visibleWindows(m_program->pid());
        QVERIFY(m_program->doubleClick(m_program->mainWindow(), Planet4Icon));
        QVERIFY2(m_program->waitForNewWindow(MainSize, MainFrame, before).isValid(), "no close-up window came up");
    }

    QCOMPARE(::kill(pid_t(m_program->pid()), signal), 0);
    const Ending end = waitForEnd(m_program->process());
    QVERIFY2(end.ended, "the program still runs after the signal");
    QCOMPARE(end.status, QProcess::NormalExit);
    QCOMPARE(end.code, 0);
    QVERIFY2(end.err.isEmpty(), end.err.constData());
}

void FaultsE2E::lostDisplayEndsWithOneLine_data()
{
    QTest::addColumn<int>("serverSignal");
    QTest::addColumn<bool>("dismissMessage"); // or leave the program in the message's modal loop

    QTest::newRow("server killed, message up") << int(SIGKILL) << false;
    QTest::newRow("server terminated, message up") << int(SIGTERM) << false;
    QTest::newRow("server killed, main window running") << int(SIGKILL) << true;
}

// The X server goes away under the running program: it ends at once with one line of its
// own on stderr and a failure exit code, not by a signal (no abort, no core).
void FaultsE2E::lostDisplayEndsWithOneLine()
{
    QFETCH(int, serverSignal);
    QFETCH(bool, dismissMessage);

    PrivateServer server;
    QVERIFY2(server.start(), "cannot start a private Xvfb");

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("DISPLAY"), server.display());
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(ORRERY_BINARY), {});
    QVERIFY(program.waitForStarted(Generous));
    const auto stop = qScopeGuard([&] {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(Generous);
        }
    });

    // The main window and the message window are mapped: the program is in its event loops.
    int shown = 0;
    QVERIFY2(xdriver::waitFor([&] { return (shown = server.visibleWindows(program.processId())) == 2; }, Generous),
             qPrintable(QStringLiteral("the program showed %1 windows, not two (%2; stderr: %3)")
                            .arg(shown)
                            .arg(program.state() == QProcess::Running ? QStringLiteral("running")
                                                                      : QStringLiteral("ended"))
                            .arg(QString::fromLocal8Bit(program.readAllStandardError()))));
    if (dismissMessage) {
        // No window manager here: the message stands where the program centred it.
        const QPoint ok = QPoint((1280 - MessageSize.width()) / 2, (1024 - MessageSize.height()) / 2) + MessageOk;
        QVERIFY(server.run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(ok.x()),
                                                       QString::number(ok.y()), QStringLiteral("click"),
                                                       QStringLiteral("1")})
                    .ok());
        QVERIFY2(xdriver::waitFor([&] { return server.visibleWindows(program.processId()) == 1; }, Generous),
                 "the message window stayed up");
    }

    QCOMPARE(::kill(pid_t(server.process().processId()), serverSignal), 0);
    QVERIFY(server.process().waitForFinished(Generous));

    const Ending end = waitForEnd(program);
    QVERIFY2(end.ended, "the program outlives its display");
    QCOMPARE(end.status, QProcess::NormalExit);
    QVERIFY(end.code != 0);
    QCOMPARE(end.err, QByteArray("orrery: the display connection was lost\n"));
    QCOMPARE(end.out, QByteArray());
}

QTEST_MAIN(FaultsE2E)
#include "tst_e2e_faults.moc"
