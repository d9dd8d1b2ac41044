// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#pragma once

// What the program's tests share: the program object on a scratch store with a clock that
// stands still, probes that act while the splash paints or a warning box is open, the real
// program run as a user starts it, and connections to its single-instance socket.

#include "city_dialog.h"
#include "city_dialog_layout.h"
#include "clock.h"
#include "command_line.h"
#include "first_run_dialog.h"
#include "japanese_fonts.h"
#include "main_window.h"
#include "platform_choice.h"
#include "program.h"
#include "project_facts.h"
#include "settings_keys.h"
#include "settings_store.h"
#include "signal_watcher.h"
#include "single_instance.h"
#include "splash_window.h"
#include "warning_box.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGroupBox>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace orvanta::testing {

using namespace Qt::StringLiterals;

inline int countWindows(const QString &name)
{
    int n = 0;
    for (const QWidget *w : QApplication::topLevelWidgets())
        n += w->objectName() == name ? 1 : 0;
    return n;
}

// The address of the socket file at `path`, for tests that play another start.
inline sockaddr_un unixAddress(const QString &path)
{
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    return address;
}

// A connection to the socket at `path`, or -1.
inline int connectTo(const QString &path, bool nonBlocking = false)
{
    const int fd =
        ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | (nonBlocking ? SOCK_NONBLOCK : 0), 0);
    const sockaddr_un address = unixAddress(path);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0)
        return fd;
    if (fd >= 0)
        ::close(fd);
    return -1;
}

// Whether a socket listens at `path`: the kernel's table of local sockets marks a listening
// one with the flag __SO_ACCEPTCON (0x10000).
inline bool isListening(const QByteArray &path)
{
    QFile table(u"/proc/net/unix"_s);
    if (!table.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 8 && fields[7] == path && (fields[3].toUInt(nullptr, 16) & 0x10000))
            return true;
    }
    return false;
}

// The processor time a process has used so far, in seconds, as the kernel counts it.
inline double cpuSeconds(qint64 pid)
{
    QFile stat(u"/proc/%1/stat"_s.arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // The fields after the command's name, which may hold spaces itself: utime and stime are
    // the 14th and 15th of the line.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    return double(fields[11].toLongLong() + fields[12].toLongLong()) /
           double(::sysconf(_SC_CLK_TCK));
}

// Asks the copy at `path` as a second start does. A start waits for the copy's answer, so it
// asks from a thread of its own while this one's event loop serves.
inline bool askAsSecondStart(const QString &path, const Activation &launch = {})
{
    std::atomic<bool> done = false;
    bool handedOver = false;
    std::thread asking([&] {
        SingleInstanceSocket second;
        handedOver = second.handOverOrServe(path, launch);
        done = true;
    });
    const bool answered = QTest::qWaitFor([&] { return done.load(); }, 30000);
    asking.join();
    return answered && handedOver;
}

// A machine at work: a few processes that keep processors busy while they live.
class BusyLoad
{
public:
    explicit BusyLoad(int processes)
    {
        for (int i = 0; i < processes; ++i) {
            auto &p = m_processes.emplace_back(std::make_unique<QProcess>());
            p->start(u"sh"_s, {u"-c"_s, u"while :; do :; done"_s});
            p->waitForStarted();
        }
    }
    ~BusyLoad()
    {
        for (auto &p : m_processes) {
            p->kill();
            p->waitForFinished(5000);
        }
    }
    bool running() const
    {
        return std::all_of(m_processes.begin(), m_processes.end(),
                           [](const auto &p) { return p->state() == QProcess::Running; });
    }

private:
    std::vector<std::unique_ptr<QProcess>> m_processes;
};

// Runs `act` while the splash waits for the window system to put it on the screen, after
// the program has used that wait for its own work.
class SplashWaitProbe final : public QObject
{
public:
    explicit SplashWaitProbe(std::function<void()> act) : m_act(std::move(act))
    {
        qApp->installEventFilter(this);
    }
    bool seen = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *splash = qobject_cast<SplashWindow *>(watched);
        if (splash && event->type() == QEvent::Show && !m_connected) {
            m_connected = true;
            connect(splash, &SplashWindow::waitingForScreen, this, [this] {
                seen = true;
                m_act();
            });
        }
        return false;
    }

private:
    std::function<void()> m_act;
    bool m_connected = false;
};

// Acts on the splash the moment it is shown, that is, while it paints: a key press, a click
// on its frame, or (for the record) nothing but noting that it was there.
class SplashProbe final : public QObject
{
public:
    enum class Act { Watch, Key, Click, Terminate };
    explicit SplashProbe(Act act) : m_act(act) { qApp->installEventFilter(this); }
    bool seen = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *splash = qobject_cast<SplashWindow *>(watched);
        if (splash && event->type() == QEvent::Show && !seen) {
            seen = true;
            if (m_act == Act::Key)
                QCoreApplication::postEvent(
                    splash, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, u"a"_s));
            if (m_act == Act::Terminate)
                std::raise(SIGTERM);
            if (m_act == Act::Click)
                QCoreApplication::postEvent(splash->frame(),
                                            new QMouseEvent(QEvent::MouseButtonPress, QPointF(4, 4),
                                                            QPointF(4, 4), Qt::LeftButton,
                                                            Qt::LeftButton, Qt::NoModifier));
        }
        return false;
    }

private:
    Act m_act;
};

// Runs `act` as soon as a modal warning box is up, once.
class ActUnderBox final : public QObject
{
public:
    explicit ActUnderBox(std::function<void()> act) : m_act(std::move(act))
    {
        m_poll.setInterval(5);
        connect(&m_poll, &QTimer::timeout, this, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            text = box->text();
            m_poll.stop();
            m_act();
        });
        m_poll.start();
    }
    QString text; // what the box said when it acted

private:
    std::function<void()> m_act;
    QTimer m_poll;
};

// The real program, as a user starts it, offscreen, with a settings folder and a runtime
// folder of its own; or beside another run, in its runtime folder, with the same settings
// folder or another.
class ProgramRun
{
public:
    ProgramRun() : m_root(std::make_shared<QTemporaryDir>()) { setUp(u"config"_s); }
    ProgramRun(const ProgramRun &beside, const QString &configName) : m_root(beside.m_root)
    {
        setUp(configName);
    }
    ~ProgramRun()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }

    QString runtimeDir() const { return m_root->filePath(u"runtime"_s); }
    // The environment that start() gives the program.
    QProcessEnvironment &environment() { return m_env; }
    QString settingsPath() const { return m_configHome + u"/orva/orva.ini"_s; }
    void writeSettings(const QByteArray &text)
    {
        QFile file(settingsPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // Starts the program; `ignoreHangup` as nohup starts it; `openFiles` a lower limit of
    // open files than this process has.
    void start(const QStringList &arguments = {}, bool ignoreHangup = false, rlim_t openFiles = 0)
    {
        process.setProcessEnvironment(m_env);
        process.setChildProcessModifier([ignoreHangup, openFiles] {
            for (int number : {SIGTERM, SIGHUP, SIGINT})
                std::signal(number, SIG_DFL);
            if (ignoreHangup)
                std::signal(SIGHUP, SIG_IGN);
            if (openFiles > 0) {
                rlimit limit = {};
                ::getrlimit(RLIMIT_NOFILE, &limit);
                limit.rlim_cur = openFiles;
                ::setrlimit(RLIMIT_NOFILE, &limit);
            }
        });
        process.start(QStringLiteral(ORVANTA_BINARY), arguments);
        QVERIFY(process.waitForStarted());
    }
    QString socketPath() const
    {
        return SingleInstanceSocket::socketPath(settingsPath(), runtimeDir());
    }
    // Until the program listens on its socket: the file alone is there from bind(), a moment
    // before a second start can connect.
    bool waitUntilServing()
    {
        const QByteArray socket = QFile::encodeName(socketPath());
        const bool listening = QTest::qWaitFor(
            [&] { return isListening(socket) || process.state() == QProcess::NotRunning; }, 30000);
        return listening && process.state() == QProcess::Running;
    }
    // Until the main window is loaded: its restore has written the slots' choices.
    bool waitUntilLoaded()
    {
        if (!waitUntilServing())
            return false;
        return QTest::qWaitFor(
            [&] {
                QFile file(settingsPath());
                return file.open(QIODevice::ReadOnly) && file.readAll().contains("\ntiiki1=");
            },
            30000);
    }
    // Until the program has said `text` on stderr.
    bool waitForError(const QString &text)
    {
        return QTest::qWaitFor(
            [&] {
                m_err += process.readAllStandardError();
                return QString::fromUtf8(m_err).contains(text);
            },
            10000);
    }
    // On a real X server (XServer below) instead of offscreen.
    void onDisplay(const QString &display)
    {
        m_env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
        m_env.insert(u"DISPLAY"_s, display);
    }
    void signal(int number) { ::kill(pid_t(process.processId()), number); }
    // What the program said on stderr so far, for a failure's message.
    QByteArray errors()
    {
        m_err += process.readAllStandardError();
        return m_err.right(3000);
    }
    bool endedWithZero(int withinMs)
    {
        const bool ended =
            process.state() == QProcess::NotRunning || process.waitForFinished(withinMs);
        return ended && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }

    QProcess process;

private:
    void setUp(const QString &configName)
    {
        m_configHome = m_root->filePath(configName);
        QVERIFY(QDir().mkpath(m_configHome + u"/orva"_s));
        QVERIFY(QDir().mkpath(runtimeDir()));
        QFile::setPermissions(runtimeDir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        m_env.insert(u"XDG_CONFIG_HOME"_s, m_configHome);
        m_env.insert(u"XDG_RUNTIME_DIR"_s, runtimeDir());
    }

    std::shared_ptr<QTemporaryDir> m_root;
    QString m_configHome;
    QProcessEnvironment m_env;
    QByteArray m_err;
};

// An X server of the test's own (Xvfb, no window manager), for the cases that must see the
// real program's windows: offscreen, nothing outside the program can tell when one is up.
class XServer
{
public:
    XServer()
    {
        // -displayfd: the server picks a free display itself and names it on its output.
        m_server.start(u"Xvfb"_s, {u"-displayfd"_s, u"1"_s, u"-nolisten"_s, u"tcp"_s, u"-screen"_s,
                                   u"0"_s, u"1280x1024x24"_s});
        QByteArray number;
        (void)QTest::qWaitFor(
            [&] {
                number += m_server.readAllStandardOutput();
                return number.contains('\n') || m_server.state() == QProcess::NotRunning;
            },
            30000);
        if (number.contains('\n'))
            m_display = u":"_s + QString::fromLatin1(number.trimmed());
    }
    ~XServer()
    {
        m_server.terminate();
        if (!m_server.waitForFinished(5000)) {
            m_server.kill();
            m_server.waitForFinished(5000);
        }
    }
    // Empty when Xvfb (package xvfb) did not start.
    QString display() const { return m_display; }
    // How many shown windows have exactly this title, as xdotool (package xdotool) finds them.
    int shownWindows(const QString &title) const
    {
        QProcess search;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"DISPLAY"_s, m_display);
        search.setProcessEnvironment(env);
        search.start(u"xdotool"_s,
                     {u"search"_s, u"--onlyvisible"_s, u"--name"_s, u"^"_s + title + u"$"_s});
        if (!search.waitForFinished(30000))
            return 0;
        const QList<QByteArray> ids = search.readAllStandardOutput().trimmed().split('\n');
        return int(std::count_if(ids.begin(), ids.end(),
                                 [](const QByteArray &id) { return !id.isEmpty(); }));
    }
    // Until `count` windows of that title are shown, within a bound generous for a loaded
    // machine.
    bool waitForWindows(const QString &title, int count = 1) const
    {
        return QTest::qWaitFor([&] { return shownWindows(title) >= count; }, 30000);
    }

private:
    QProcess m_server;
    QString m_display;
};

// The program on a scratch store, as main() makes it.
class ProgramFixture
{
protected:
    static void initProgramTests()
    {
        // Whatever started the tests (a script's background job ignores SIGINT) must not decide
        // which signals the watchers take: they honour a signal ignored at start.
        for (int number : {SIGTERM, SIGHUP, SIGINT})
            std::signal(number, SIG_DFL);
        QVERIFY(!installJapaneseFonts().isEmpty());
    }
    void startProgram()
    {
        m_home = std::make_unique<QTemporaryDir>();
        qputenv("XDG_CONFIG_HOME", m_home->path().toLocal8Bit());
        m_store = std::make_unique<SettingsStore>(keys::application());
        m_program = std::make_unique<Program>(*m_store, m_clock);
    }
    void stopProgram()
    {
        m_program.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(QApplication::topLevelWidgets().size(), 0);
        m_store.reset();
        m_home.reset();
    }

    void restartProgram()
    {
        m_program.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_store = std::make_unique<SettingsStore>(keys::application());
        m_program = std::make_unique<Program>(*m_store, m_clock);
    }
    void put(const QString &section, const QString &key, const QString &value)
    {
        m_store->write(section, key, value);
    }
    // Every window closed and destroyed.
    void verifyAllClosed()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!m_program->hasOpenWindow());
        QCOMPARE(m_program->mainWindow(), nullptr);
        QCOMPARE(m_program->firstRunDialog(), nullptr);
        QCOMPARE(countWindows(u"Form2"_s), 0);
        QCOMPARE(countWindows(u"frmSplash"_s), 0);
    }

    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<SettingsStore> m_store;
    FixedClock m_clock{QDateTime(QDate(2024, 3, 2), QTime(8, 30))};
    std::unique_ptr<Program> m_program;
};

} // namespace orvanta::testing

Q_DECLARE_METATYPE(orvanta::testing::SplashProbe::Act)
