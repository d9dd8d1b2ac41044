// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
//
// The real program on the display servers our users run, each started here for the test
// alone: an X server (Xvfb) with and without a window manager (openbox), a session manager
// of the X11 session protocol (tests/support/xsmp_manager.cpp), and a Wayland compositor
// (weston, headless). What is checked is what the user sees: the exit status and the
// settings file.

#include "project_facts.h"
#include "single_instance.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

constexpr int kStartMs = 20000; // generous: a loaded two-core machine starts servers slowly

// A server or helper that lives as long as the test needs it.
class Running
{
public:
    explicit Running(const QProcessEnvironment &env) { process.setProcessEnvironment(env); }
    ~Running() { stop(); }
    Running(const Running &) = delete;
    Running &operator=(const Running &) = delete;

    bool start(const QString &program, const QStringList &arguments)
    {
        process.start(program, arguments);
        return process.waitForStarted(kStartMs);
    }
    void stop()
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.terminate();
        if (!process.waitForFinished(5000)) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
    // Until the process has printed `line` as a whole line; the lines before it are dropped.
    bool waitForLine(const QByteArray &line, int withinMs = kStartMs)
    {
        return QTest::qWaitFor(
                   [&] {
                       m_out += process.readAllStandardOutput();
                       for (qsizetype end; (end = m_out.indexOf('\n')) >= 0;) {
                           const QByteArray got = m_out.left(end);
                           m_out.remove(0, end + 1);
                           if (got == line)
                               return true;
                       }
                       return process.state() == QProcess::NotRunning;
                   },
                   withinMs) &&
               process.state() != QProcess::NotRunning;
    }
    void send(const QByteArray &line)
    {
        process.write(line + '\n');
        process.waitForBytesWritten(kStartMs);
    }
    QByteArray firstLine()
    {
        (void)QTest::qWaitFor(
            [&] {
                m_out += process.readAllStandardOutput();
                return m_out.contains('\n') || process.state() == QProcess::NotRunning;
            },
            kStartMs);
        const qsizetype end = m_out.indexOf('\n');
        const QByteArray line = m_out.left(end);
        m_out.remove(0, end < 0 ? m_out.size() : end + 1);
        return line;
    }

    QProcess process;

private:
    QByteArray m_out;
};

// Runs a tool (xdotool, wmctrl) on the display: what it printed, nothing when it failed.
std::optional<QByteArray> tool(const QProcessEnvironment &env, const QString &program,
                               const QStringList &args)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForFinished(kStartMs) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return std::nullopt;
    return p.readAllStandardOutput().trimmed();
}

} // namespace

class TestDesktops : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void sessionManagerSaves_data();
    void sessionManagerSaves();
    void windowManagerCloseUnderBox();
    void waylandKeepsStoredPosition();

private:
    // An X server of our own, and openbox on it when asked.
    void startX(bool windowManager);
    // The program, with a settings file holding `settings`.
    void startProgram(const QProcessEnvironment &env, const QByteArray &settings);
    // Until a window of that exact title is shown; its id.
    QByteArray waitForWindow(const QString &title, int withinMs = kStartMs);
    QString stored(const QString &key) const
    {
        return QSettings(settingsPath(), QSettings::IniFormat).value(key).toString();
    }
    QString settingsPath() const { return m_root->filePath(u"config/orva/orva.ini"_s); }
    QString runtimeDir() const { return m_root->filePath(u"run"_s); }
    bool programEndedWithZero(int withinMs = kStartMs)
    {
        QProcess &p = m_program->process;
        const bool ended = p.state() == QProcess::NotRunning || p.waitForFinished(withinMs);
        return ended && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    std::unique_ptr<QTemporaryDir> m_root;
    QProcessEnvironment m_env; // the program's, and the tools'
    std::unique_ptr<Running> m_x;
    std::unique_ptr<Running> m_wm;
    std::unique_ptr<Running> m_sm;
    std::unique_ptr<Running> m_weston;
    std::unique_ptr<Running> m_program;
};

void TestDesktops::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    QVERIFY(QDir().mkpath(m_root->filePath(u"config/orva"_s)));
    QVERIFY(QDir().mkpath(runtimeDir()));
    QFile::setPermissions(runtimeDir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "SESSION_MANAGER", "XDG_SESSION_TYPE",
                             "QT_QPA_PLATFORM", "DESKTOP_STARTUP_ID", "XDG_ACTIVATION_TOKEN"})
        m_env.remove(QString::fromLatin1(name));
    m_env.insert(u"XDG_CONFIG_HOME"_s, m_root->filePath(u"config"_s));
    m_env.insert(u"XDG_RUNTIME_DIR"_s, runtimeDir());
}

void TestDesktops::cleanup()
{
    // The program first, then what it ran on.
    m_program.reset();
    m_sm.reset();
    m_wm.reset();
    m_weston.reset();
    m_x.reset();
    m_root.reset();
}

void TestDesktops::startX(bool windowManager)
{
    m_x = std::make_unique<Running>(m_env);
    // -displayfd: the server picks a free display itself and names it on its output.
    QVERIFY2(m_x->start(u"Xvfb"_s, {u"-displayfd"_s, u"1"_s, u"-nolisten"_s, u"tcp"_s,
                                    u"-noreset"_s, u"-screen"_s, u"0"_s, u"1280x1024x24"_s}),
             "Xvfb (package xvfb) does not start");
    const QByteArray display = m_x->firstLine();
    QVERIFY2(!display.isEmpty(), "Xvfb named no display");
    m_env.insert(u"DISPLAY"_s, u":"_s + QString::fromLatin1(display));
    if (!windowManager)
        return;
    // Now and then, with many servers starting at once, openbox finds the display closed
    // just after the server named it; it ends at once, and a second start finds it open.
    for (int tries = 0; tries < 3; ++tries) {
        m_wm = std::make_unique<Running>(m_env);
        m_wm->process.setProcessChannelMode(QProcess::MergedChannels);
        QVERIFY2(m_wm->start(u"openbox"_s, {}), "openbox (package openbox) does not start");
        // Managing once it answers as the window manager.
        if (QTest::qWaitFor(
                [&] {
                    return m_wm->process.state() == QProcess::NotRunning ||
                           tool(m_env, u"wmctrl"_s, {u"-m"_s}).has_value();
                },
                kStartMs) &&
            m_wm->process.state() == QProcess::Running)
            return;
    }
    QFAIL(qPrintable(u"openbox does not manage the display (wmctrl from package wmctrl): "_s +
                     QString::fromLocal8Bit(m_wm->process.readAll())));
}

void TestDesktops::startProgram(const QProcessEnvironment &env, const QByteArray &settings)
{
    QFile file(settingsPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(settings);
    file.close();
    m_program = std::make_unique<Running>(env);
    m_program->process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_program->process.setChildProcessModifier([] {
        for (int number : {SIGTERM, SIGHUP, SIGINT})
            std::signal(number, SIG_DFL);
    });
    QVERIFY(m_program->start(QStringLiteral(ORVANTA_BINARY), {}));
}

QByteArray TestDesktops::waitForWindow(const QString &title, int withinMs)
{
    QByteArray id;
    (void)QTest::qWaitFor(
        [&] {
            id = tool(m_env, u"xdotool"_s,
                      {u"search"_s, u"--onlyvisible"_s, u"--name"_s, u"^"_s + title + u"$"_s})
                     .value_or(QByteArray())
                     .split('\n')
                     .value(0);
            return !id.isEmpty() || m_program->process.state() == QProcess::NotRunning;
        },
        withinMs);
    return id;
}

void TestDesktops::sessionManagerSaves_data()
{
    // Qt hands a local save to saveStateRequest, a global one to commitDataRequest and both
    // to both; session managers differ in which they send.
    QTest::addColumn<QString>("type");
    QTest::newRow("local") << u"local"_s;
    QTest::newRow("global") << u"global"_s;
    QTest::newRow("both") << u"both"_s;
}

// "Save session" (a checkpoint) stores the placement and the program goes on; a logout
// stores it at its save and ends the program with 0 at the session manager's Die.
void TestDesktops::sessionManagerSaves()
{
    QFETCH(QString, type);
    startX(false);
    if (QTest::currentTestFailed())
        return;
    m_sm = std::make_unique<Running>(m_env);
    QVERIFY(m_sm->start(QStringLiteral(ORVANTA_XSMP_MANAGER), {}));
    const QByteArray address = m_sm->firstLine();
    QVERIFY2(address.startsWith("local/"), address.constData());
    QProcessEnvironment env = m_env;
    env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    env.insert(u"SESSION_MANAGER"_s, QString::fromLatin1(address));
    startProgram(env, "[time]\noption47=true\n[position]\nleft=1500\ntop=750\n");
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(m_sm->waitForLine("registered"), "the program did not register with the manager");
    const QByteArray main = waitForWindow(u"Orvanta Ver " ORVANTA_VERSION ""_s);
    QVERIFY(!main.isEmpty());
    const QByteArray save = "save " + type.toLatin1();
    const auto placedAt = [&](int x, int y) {
        return stored(u"position/left"_s) == QString::number(x * 15) &&
               stored(u"position/top"_s) == QString::number(y * 15) &&
               stored(u"position/winstate"_s) == u"0"_s;
    };
    const auto moveAndSave = [&](int x, int y) {
        // Without a window manager the window stands exactly where it is moved.
        QVERIFY(tool(m_env, u"xdotool"_s,
                     {u"windowmove"_s, u"--sync"_s, QString::fromLatin1(main), QString::number(x),
                      QString::number(y)}));
        // The program hears of the move from the X server and of the save from the session
        // manager: a save that comes first stores where the window stood, so save again until
        // the move is in.
        for (int tries = 0; tries < 50 && !placedAt(x, y); ++tries) {
            m_sm->send(save);
            QVERIFY2(m_sm->waitForLine("done 1"), "no answer to a save");
            QVERIFY2(m_program->process.state() == QProcess::Running, "ended by a save");
        }
        QVERIFY2(placedAt(x, y), qPrintable(u"stored %1, %2"_s.arg(stored(u"position/left"_s),
                                                                   stored(u"position/top"_s))));
    };
    moveAndSave(200, 120);
    if (QTest::currentTestFailed())
        return;
    QTest::qWait(300); // long enough for a deferred exit to show
    QCOMPARE(m_program->process.state(), QProcess::Running);
    moveAndSave(240, 90);
    if (QTest::currentTestFailed())
        return;

    // A logout: the save, then Die. The placement is taken out of the file by hand first, so
    // that only the logout's save can have put it back.
    QFile file(settingsPath());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("[time]\noption47=true\n");
    file.close();
    m_sm->send("shutdown " + type.toLatin1());
    QVERIFY2(m_sm->waitForLine("done 1"), "no answer to the logout's save");
    QVERIFY(placedAt(240, 90));
    QCOMPARE(m_program->process.state(), QProcess::Running); // until Die
    m_sm->send("die");
    QVERIFY2(programEndedWithZero(), qPrintable(u"status %1"_s.arg(m_program->process.exitCode())));
    QVERIFY(m_sm->waitForLine("closed"));
    QVERIFY(placedAt(240, 90));
}

// The title bar's close (and the window menu's) while a warning box is up: the window
// manager asks the main window to close, the box is application-modal, and still the program
// ends with 0 and stores the placement.
void TestDesktops::windowManagerCloseUnderBox()
{
    startX(true);
    if (QTest::currentTestFailed())
        return;
    QProcessEnvironment env = m_env;
    env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    // Slot 1 on "その他" with both boxes empty: its "入力" warns.
    startProgram(env, "[time]\noption47=true\ntiiki1=5\n");
    if (QTest::currentTestFailed())
        return;
    const QByteArray main = waitForWindow(u"Orvanta Ver " ORVANTA_VERSION ""_s);
    QVERIFY(!main.isEmpty());
    QVERIFY(tool(m_env, u"xdotool"_s,
                 {u"windowmove"_s, u"--sync"_s, QString::fromLatin1(main), u"150"_s, u"40"_s}));
    // "設定" lies at 12120, 7560 twips in the window, 49 x 17 pixels. A click that comes while
    // the window is still being framed can miss it; a second click only raises the dialog.
    QByteArray dialog;
    for (int tries = 0; tries < 10 && dialog.isEmpty(); ++tries) {
        QVERIFY(tool(m_env, u"xdotool"_s,
                     {u"mousemove"_s, u"--window"_s, QString::fromLatin1(main), u"832"_s, u"512"_s,
                      u"click"_s, u"1"_s}));
        dialog = waitForWindow(u"都市の選択"_s, 2000);
    }
    QVERIFY(!dialog.isEmpty());
    // The dialog opens on slot 1's chosen option; its boxes and "入力" come next.
    QVERIFY(tool(m_env, u"xdotool"_s,
                 {u"windowactivate"_s, u"--sync"_s, QString::fromLatin1(dialog), u"key"_s,
                  u"--delay"_s, u"50"_s, u"Tab"_s, u"Tab"_s, u"Tab"_s, u"space"_s}));
    QVERIFY2(!waitForWindow(u"ORVA"_s).isEmpty(), "no warning box");

    // What the title bar's close button does: the window manager is asked to close the window
    // (_NET_CLOSE_WINDOW) and sends it WM_DELETE_WINDOW.
    QVERIFY(tool(m_env, u"wmctrl"_s, {u"-i"_s, u"-c"_s, QString::fromLatin1(main)}));
    QVERIFY2(programEndedWithZero(),
             qPrintable(u"state %1, status %2"_s.arg(int(m_program->process.state()))
                            .arg(m_program->process.exitCode())));
    // The frame's corner, where the window was moved.
    QCOMPARE(stored(u"position/left"_s), u"2250"_s);
    QCOMPARE(stored(u"position/top"_s), u"600"_s);
    QCOMPARE(stored(u"position/winstate"_s), u"0"_s);
}

// A Wayland client is never told where its window stands: the stored position stays for the
// next start under X11, the state is stored as always.
void TestDesktops::waylandKeepsStoredPosition()
{
    m_weston = std::make_unique<Running>(m_env);
    const QString socket = u"wayland-orvanta-test"_s;
    QVERIFY2(
        // --debug: weston-debug can then show its scene, where the program's window appears.
        m_weston->start(u"weston"_s, {u"--backend=headless-backend.so"_s, u"--socket="_s + socket,
                                      u"--no-config"_s, u"--idle-time=0"_s, u"--debug"_s}),
        "weston (package weston) does not start");
    QVERIFY2(QTest::qWaitFor([&] { return QFile::exists(runtimeDir() + u'/' + socket); }, kStartMs),
             "weston made no socket");
    QProcessEnvironment env = m_env;
    env.insert(u"QT_QPA_PLATFORM"_s, u"wayland"_s); // the user's own choice
    env.insert(u"WAYLAND_DISPLAY"_s, socket);
    // Under the sanitizers, the full unwinder: the leaks that Qt's Wayland plugin leaves at exit
    // start in libraries without frame pointers, and the suppression (scripts/lsan.supp) needs
    // to see the plugin's frames beneath them.
    if (env.contains(u"ASAN_OPTIONS"_s))
        env.insert(u"ASAN_OPTIONS"_s, env.value(u"ASAN_OPTIONS"_s) + u":fast_unwind_on_malloc=0"_s);
    // An edge the restore cannot bring back as stored (it puts a negative one at 0), so that a
    // position read back from the window would show.
    startProgram(env, "[time]\noption47=true\n[position]\nleft=-3000\ntop=-1500\n");
    if (QTest::currentTestFailed())
        return;
    const QString ours = orvanta::SingleInstanceSocket::socketPath(settingsPath(), runtimeDir());
    QVERIFY2(QTest::qWaitFor([&] { return QFile::exists(ours); }, kStartMs),
             "the program does not run under weston (package qt6-wayland)");
    // Shown: weston has a view of it in its scene.
    QProcessEnvironment wayland = m_env;
    wayland.insert(u"WAYLAND_DISPLAY"_s, socket);
    const QByteArray shown = "top-level window 'Orvanta Ver " ORVANTA_VERSION "'";
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     return tool(wayland, u"weston-debug"_s, {u"scene-graph"_s})
                                .value_or(QByteArray())
                                .contains(shown) ||
                            m_program->process.state() == QProcess::NotRunning;
                 },
                 kStartMs),
             "no main window in weston's scene (weston-debug, package weston)");
    QCOMPARE(m_program->process.state(), QProcess::Running);
    ::kill(pid_t(m_program->process.processId()), SIGTERM);
    QVERIFY2(
        programEndedWithZero(),
        qPrintable(u"state %1, %2, status %3"_s.arg(int(m_program->process.state()))
                       .arg(m_program->process.exitStatus() == QProcess::CrashExit ? u"killed"_s
                                                                                   : u"ended"_s)
                       .arg(m_program->process.exitCode())));
    QCOMPARE(stored(u"position/left"_s), u"-3000"_s);
    QCOMPARE(stored(u"position/top"_s), u"-1500"_s);
    QCOMPARE(stored(u"position/winstate"_s), u"0"_s);
}

QTEST_GUILESS_MAIN(TestDesktops)
#include "tst_desktops.moc"
