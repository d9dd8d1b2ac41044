// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "city_dialog.h"
#include "city_dialog_layout.h"
#include "clock.h"
#include "command_line.h"
#include "first_run_dialog.h"
#include "japanese_fonts.h"
#include "main_window.h"
#include "platform_choice.h"
#include "program.h"
#include "settings_keys.h"
#include "settings_store.h"
#include "signal_watcher.h"
#include "single_window.h"
#include "splash_window.h"
#include "version.h"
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

using namespace orvanta;
using namespace Qt::StringLiterals;

namespace {

int countWindows(const QString &name)
{
    int n = 0;
    for (const QWidget *w : QApplication::topLevelWidgets())
        n += w->objectName() == name ? 1 : 0;
    return n;
}

// The address of the socket file at `path`, for tests that play another start.
sockaddr_un unixAddress(const QString &path)
{
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    return address;
}

// A connection to the socket at `path`, or -1.
int connectTo(const QString &path, bool nonBlocking = false)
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

// The processor time a process has used so far, in seconds, as the kernel counts it.
double cpuSeconds(qint64 pid)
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
bool askAsSecondStart(const QString &path, const Activation &launch = {})
{
    std::atomic<bool> done = false;
    bool handedOver = false;
    std::thread asking([&] {
        SingleWindow second;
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
    QString socketPath() const { return SingleWindow::socketPath(settingsPath(), runtimeDir()); }
    // Until the program serves its socket, and a moment for its windows to come up.
    bool waitUntilServing()
    {
        const QString socket = socketPath();
        if (!QTest::qWaitFor([&] { return QFileInfo::exists(socket); }, 30000))
            return false;
        QTest::qWait(300);
        return process.state() == QProcess::Running;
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

} // namespace

Q_DECLARE_METATYPE(SplashProbe::Act)

class TestProgram : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void emptyStoreOpensFirstRunDialogOnly();
    void okOpensMainWindowWithDefaults();
    void closingFirstRunDialogEndsWithNothingWritten();
    void flagTrueOpensMainWindow();
    void flagFalseOpensNothing();
    void windowBuiltDuringSplashIsLoadedOnlyByRouting();
    void exitDuringSplashLeavesNoWindowBuilt();
    void inputWhilePaintingOpensNextWindowOnce_data();
    void inputWhilePaintingOpensNextWindowOnce();

    void signalWhilePaintingOpensNothing_data();
    void signalWhilePaintingOpensNothing();
    void everyCloseStoresWhatExitStores_data();
    void everyCloseStoresWhatExitStores();
    void storedOffTheScreenComesBackWhole_data();
    void storedOffTheScreenComesBackWhole();
    void exitMinimisedKeepsOldPosition();
    void exitEndsWithHiddenDialog();
    void exitClosesFirstRunDialog();
    void sessionEndStoresAtOnce();
    void restartWithNothingChangedTouchesNoFile();

    void platform_data();
    void platform();

    void endingWhileWarningIsOpen_data();
    void endingWhileWarningIsOpen();
    void programEndsWhileStoreWarns_data();
    void programEndsWhileStoreWarns();
    void signalStormEndsWithZero();
    void terminatedTheMomentItServesEndsWithZero();
    void hangupIgnoredAtStartStaysIgnored();
    void commandLineWithoutDisplay_data();
    void commandLineWithoutDisplay();
    void toolkitTextsInJapanese();
    void secondStartPresentsFirst();
    void staleSocketDoesNotBlockStart();
    void requestsAreWholeLines_data();
    void requestsAreWholeLines();
    void takenOverSocketStaysWithNewerCopy();
    void longRuntimeFolderFallsBackToPrivateFolder_data();
    void longRuntimeFolderFallsBackToPrivateFolder();
    void acceptPausesWhenOutOfDescriptors();
    void floodOfConnectionsLeavesCopyServing();
    void secondStartOfProgram();
    void presentRestoresMinimisedWindow();

private:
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

void TestProgram::initTestCase()
{
    // Whatever started the tests (a script's background job ignores SIGINT) must not decide
    // which signals the watchers take: they honour a signal ignored at start.
    for (int number : {SIGTERM, SIGHUP, SIGINT})
        std::signal(number, SIG_DFL);
    QVERIFY(!installJapaneseFonts().isEmpty());
}

void TestProgram::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    qputenv("XDG_CONFIG_HOME", m_home->path().toLocal8Bit());
    m_store = std::make_unique<SettingsStore>(keys::application());
    m_program = std::make_unique<Program>(*m_store, m_clock);
}

void TestProgram::cleanup()
{
    m_program.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(QApplication::topLevelWidgets().size(), 0);
    m_store.reset();
    m_home.reset();
}

void TestProgram::emptyStoreOpensFirstRunDialogOnly()
{
    SplashProbe probe(SplashProbe::Act::Watch);
    m_program->start();
    QVERIFY(probe.seen);
    QCOMPARE(m_program->splash(), nullptr);
    QVERIFY(m_program->firstRunDialog() && m_program->firstRunDialog()->isVisible());
    QCOMPARE(m_program->mainWindow(), nullptr);
    QCOMPARE(countWindows(u"Form1"_s), 0);
    QVERIFY(m_program->hasOpenWindow());
}

void TestProgram::okOpensMainWindowWithDefaults()
{
    m_program->start();
    QTest::mouseClick(m_program->firstRunDialog()->okButton(), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(m_program->firstRunDialog(), nullptr);
    MainWindow *main = m_program->mainWindow();
    QVERIFY(main && main->isVisible());
    QCOMPARE(main->pos(), QPoint(0, 0));
    QCOMPARE(main->windowState() & Qt::WindowMinimized, 0);
    const QStringList cities = {u"ロンドン"_s,   u"ベルリン"_s,     u"モスクワ"_s,
                                u"ジャカルタ"_s, u"東京"_s,         u"シドニー"_s,
                                u"ホノルル"_s,   u"ロサンゼルス"_s, u"ニューヨーク"_s};
    for (int k = 1; k <= 9; ++k)
        QCOMPARE(main->nameBox(k)->text(), cities[k - 1]);
    QCOMPARE(m_store->read(keys::time(), keys::firstRunDone()), u"true"_s);
    QCOMPARE(m_store->read(keys::time(), keys::clockZoneName()), u"東京"_s);

    // The next start goes straight to the main window.
    main->close();
    restartProgram();
    m_program->start();
    QCOMPARE(m_program->firstRunDialog(), nullptr);
    QVERIFY(m_program->mainWindow() && m_program->mainWindow()->isVisible());
}

void TestProgram::closingFirstRunDialogEndsWithNothingWritten()
{
    m_program->start();
    QVERIFY(m_program->firstRunDialog()->close());
    verifyAllClosed();
    QVERIFY(!QFile::exists(m_store->filePath()));
    // So the next start asks again.
    restartProgram();
    m_program->start();
    QVERIFY(m_program->firstRunDialog());
}

void TestProgram::flagTrueOpensMainWindow()
{
    put(keys::time(), keys::firstRunDone(), u"TRUE"_s);
    m_program->start();
    QCOMPARE(m_program->splash(), nullptr);
    QVERIFY(m_program->mainWindow() && m_program->mainWindow()->isVisible());
    QCOMPARE(countWindows(u"Form1"_s), 1);
    QCOMPARE(m_program->firstRunDialog(), nullptr);
}

void TestProgram::flagFalseOpensNothing()
{
    put(keys::time(), keys::firstRunDone(), u"false"_s);
    SplashProbe probe(SplashProbe::Act::Watch);
    m_program->start();
    QVERIFY(probe.seen);
    verifyAllClosed();
    QCOMPARE(countWindows(u"Form1"_s), 0);
    QCOMPARE(countWindows(u"Form3"_s), 0);
}

void TestProgram::windowBuiltDuringSplashIsLoadedOnlyByRouting()
{
    put(keys::time(), keys::firstRunDone(), u"true"_s);
    const auto storedBytes = [this] {
        QFile file(m_store->filePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray before = storedBytes();
    QVERIFY(!before.isEmpty());
    QPointer<MainWindow> builtAhead;
    SplashWaitProbe probe([&] {
        QCOMPARE(countWindows(u"Form1"_s), 1);
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->objectName() == u"Form1"_s)
                builtAhead = qobject_cast<MainWindow *>(w);
        }
        QVERIFY(builtAhead && !builtAhead->isVisible() && !builtAhead->isLoaded());
        // Nothing of the restore yet: no dialog, nothing written, not routed.
        QCOMPARE(builtAhead->cityDialog().existing(), nullptr);
        QCOMPARE(storedBytes(), before);
        QCOMPARE(m_program->mainWindow(), nullptr);
    });
    m_program->start();
    QVERIFY(probe.seen);
    QVERIFY(builtAhead);
    QCOMPARE(m_program->mainWindow(), builtAhead.data());
    QVERIFY(builtAhead->isVisible() && builtAhead->isLoaded());
    QVERIFY(builtAhead->cityDialog().existing());
    QCOMPARE(countWindows(u"Form1"_s), 1);
    QCOMPARE(countWindows(u"Form2"_s), 1);
    QVERIFY(storedBytes() != before); // the restore wrote its choices
}

void TestProgram::exitDuringSplashLeavesNoWindowBuilt()
{
    put(keys::time(), keys::firstRunDone(), u"true"_s);
    SplashWaitProbe probe([this] {
        QCOMPARE(countWindows(u"Form1"_s), 1);
        m_program->exit();
    });
    m_program->start();
    QVERIFY(probe.seen);
    verifyAllClosed();
    QCOMPARE(countWindows(u"Form1"_s), 0);
}

void TestProgram::inputWhilePaintingOpensNextWindowOnce_data()
{
    QTest::addColumn<QString>("flag");
    QTest::addColumn<SplashProbe::Act>("act");
    QTest::addColumn<QString>("next");
    QTest::newRow("key, first start") << QString() << SplashProbe::Act::Key << u"Form3"_s;
    QTest::newRow("key, later start") << u"true"_s << SplashProbe::Act::Key << u"Form1"_s;
    QTest::newRow("click, first start") << QString() << SplashProbe::Act::Click << u"Form3"_s;
    QTest::newRow("click, later start") << u"true"_s << SplashProbe::Act::Click << u"Form1"_s;
}

void TestProgram::inputWhilePaintingOpensNextWindowOnce()
{
    QFETCH(QString, flag);
    QFETCH(SplashProbe::Act, act);
    QFETCH(QString, next);
    if (!flag.isEmpty())
        put(keys::time(), keys::firstRunDone(), flag);
    int created = 0;
    // Counts windows as they are made, so a second one made and closed again still counts.
    struct Counter : QObject
    {
        QString name;
        int *count;
        bool eventFilter(QObject *o, QEvent *e) override
        {
            if (e->type() == QEvent::Show && o->isWidgetType() && o->objectName() == name &&
                static_cast<QWidget *>(o)->isWindow() && !shown.contains(o)) {
                shown.insert(o);
                ++*count;
            }
            return false;
        }
        QSet<QObject *> shown;
    } counter;
    counter.name = next;
    counter.count = &created;
    qApp->installEventFilter(&counter);
    SplashProbe probe(act);
    m_program->start();
    QVERIFY(probe.seen);
    QCOMPARE(created, 1);
    QCOMPARE(countWindows(next), 1);
    QCOMPARE(m_program->splash(), nullptr);
    QVERIFY(m_program->hasOpenWindow());
}

void TestProgram::signalWhilePaintingOpensNothing_data()
{
    QTest::addColumn<QString>("flag");
    QTest::newRow("first start") << QString();
    QTest::newRow("later start") << u"true"_s;
}

void TestProgram::signalWhilePaintingOpensNothing()
{
    QFETCH(QString, flag);
    if (!flag.isEmpty())
        put(keys::time(), keys::firstRunDone(), flag);
    SignalWatcher watcher({SIGTERM});
    connect(&watcher, &SignalWatcher::caught, m_program.get(), &Program::exit);
    SplashProbe probe(SplashProbe::Act::Terminate);
    m_program->start();
    QVERIFY(probe.seen);
    verifyAllClosed();
    QCOMPARE(countWindows(u"Form1"_s), 0);
    QCOMPARE(countWindows(u"Form3"_s), 0);
}

void TestProgram::everyCloseStoresWhatExitStores_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("終了") << u"button"_s;
    QTest::newRow("title bar") << u"close"_s;
    QTest::newRow("SIGTERM") << u"SIGTERM"_s;
    QTest::newRow("SIGHUP") << u"SIGHUP"_s;
    QTest::newRow("SIGINT") << u"SIGINT"_s;
}

void TestProgram::everyCloseStoresWhatExitStores()
{
    QFETCH(QString, how);
    put(keys::time(), keys::firstRunDone(), u"true"_s);
    SignalWatcher watcher({SIGTERM, SIGHUP, SIGINT});
    QVERIFY(watcher.isActive());
    connect(&watcher, &SignalWatcher::caught, m_program.get(), &Program::exit);
    m_program->start();
    MainWindow *main = m_program->mainWindow();
    QVERIFY(main);
    QVERIFY(QTest::qWaitForWindowExposed(main));
    main->move(120, 70);
    // The city dialog exists hidden, as after the restore sequence.
    main->cityDialog().access();
    QVERIFY(main->cityDialog().existing());

    if (how == u"button")
        main->findChild<QPushButton *>(u"Command1"_s)->click();
    else if (how == u"close")
        QVERIFY(main->close());
    else
        std::raise(how == u"SIGTERM" ? SIGTERM : how == u"SIGHUP" ? SIGHUP : SIGINT);
    QTRY_VERIFY(!m_program->hasOpenWindow());
    verifyAllClosed();
    QCOMPARE(m_store->read(keys::position(), keys::left()), u"1800"_s);
    QCOMPARE(m_store->read(keys::position(), keys::top()), u"1050"_s);
    QCOMPARE(m_store->read(keys::position(), keys::winState()), u"0"_s);

    // The next start puts the window back where it was.
    restartProgram();
    m_program->start();
    QCOMPARE(m_program->mainWindow()->pos(), QPoint(120, 70));
}

void TestProgram::storedOffTheScreenComesBackWhole_data()
{
    QTest::addColumn<QPoint>("stored"); // pixels, on a 1280 x 1024 screen
    QTest::newRow("off the right edge") << QPoint(1200, 100);
    QTest::newRow("off the bottom edge") << QPoint(100, 1000);
    QTest::newRow("off both") << QPoint(1270, 1020);
}

void TestProgram::storedOffTheScreenComesBackWhole()
{
    QFETCH(QPoint, stored);
    put(keys::time(), keys::firstRunDone(), u"true"_s);
    put(keys::position(), keys::left(), QString::number(stored.x() * 15));
    put(keys::position(), keys::top(), QString::number(stored.y() * 15));
    m_program->start();
    MainWindow *main = m_program->mainWindow();
    QVERIFY(QTest::qWaitForWindowExposed(main));
    // The whole frame, title bar included, on the screen it was nearest to.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QTRY_VERIFY2(area.contains(main->frameGeometry()),
                 qPrintable(u"frame at %1,%2"_s.arg(main->x()).arg(main->y())));
    QVERIFY(main->frameGeometry().size() != main->size()); // framed, as a window manager does
    // Moved only as far as needed: its right or bottom edge lies on the screen's.
    if (stored.x() > area.right() - main->frameGeometry().width())
        QCOMPARE(main->frameGeometry().right(), area.right());
    else
        QCOMPARE(main->x(), stored.x());
    if (stored.y() > area.bottom() - main->frameGeometry().height())
        QCOMPARE(main->frameGeometry().bottom(), area.bottom());
    else
        QCOMPARE(main->y(), stored.y());
}

void TestProgram::exitMinimisedKeepsOldPosition()
{
    put(keys::time(), keys::firstRunDone(), u"true"_s);
    put(keys::position(), keys::left(), u"1500"_s);
    put(keys::position(), keys::top(), u"750"_s);
    m_program->start();
    MainWindow *main = m_program->mainWindow();
    main->move(300, 200);
    main->setWindowState(Qt::WindowMinimized);
    main->close();
    verifyAllClosed();
    QCOMPARE(m_store->read(keys::position(), keys::winState()), u"1"_s);
    QCOMPARE(m_store->read(keys::position(), keys::left()), u"1500"_s);
    QCOMPARE(m_store->read(keys::position(), keys::top()), u"750"_s);

    // Opens minimised at the older position.
    restartProgram();
    m_program->start();
    QVERIFY(m_program->mainWindow()->isMinimized());
    QCOMPARE(m_program->mainWindow()->pos(), QPoint(100, 50));
}

void TestProgram::exitEndsWithHiddenDialog()
{
    put(keys::time(), keys::firstRunDone(), u"true"_s);
    m_program->start();
    MainWindow *main = m_program->mainWindow();
    CityDialog::open(main->cityDialog());
    QLineEdit *typed = main->cityDialog().existing()->text(form2::slotNameBox(1));
    typed->setText(u"未保存"_s);
    m_program->exit();
    verifyAllClosed();
    QCOMPARE(m_store->read(keys::time(), keys::slotName(1)), QString()); // typed, never stored
}

void TestProgram::exitClosesFirstRunDialog()
{
    // A first start ended before "OK" (a signal, the session's end): nothing is set up, so
    // the next start asks again.
    m_program->start();
    QVERIFY(m_program->firstRunDialog() && m_program->firstRunDialog()->isVisible());
    m_program->exit();
    verifyAllClosed();
    QCOMPARE(countWindows(u"Form3"_s), 0);
    QCOMPARE(m_store->read(keys::time(), keys::firstRunDone()), QString());
    restartProgram();
    m_program->start();
    QVERIFY(m_program->firstRunDialog() && m_program->firstRunDialog()->isVisible());
}

void TestProgram::sessionEndStoresAtOnce()
{
    put(keys::time(), keys::firstRunDone(), u"true"_s);
    m_program->start();
    m_program->mainWindow()->move(45, 30);
    // A session manager's save: stored before the manager gets its answer, and the program
    // goes on (tst_desktops runs it with a real session manager).
    m_program->saveSession();
    QCOMPARE(m_store->read(keys::position(), keys::left()), u"675"_s);
    QCOMPARE(m_store->read(keys::position(), keys::winState()), u"0"_s);
    QTest::qWait(50);
    QVERIFY(m_program->hasOpenWindow());

    // The logout's Die reaches the application as a quit: the exit sequence.
    m_program->mainWindow()->move(75, 30);
    QEvent quit(QEvent::Quit);
    QCoreApplication::sendEvent(qApp, &quit);
    QTRY_VERIFY(!m_program->hasOpenWindow());
    verifyAllClosed();
    QCOMPARE(m_store->read(keys::position(), keys::left()), u"1125"_s);
}

void TestProgram::restartWithNothingChangedTouchesNoFile()
{
    put(keys::time(), keys::firstRunDone(), u"true"_s);
    m_program->start();
    m_program->mainWindow()->move(60, 45);
    m_program->mainWindow()->close();
    verifyAllClosed();
    QFile file(m_store->filePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();
    const QDateTime modified = QFileInfo(file).fileTime(QFileDevice::FileModificationTime);
    QTest::qWait(20); // a rewrite would show in the modification time

    restartProgram();
    m_program->start();
    QCOMPARE(m_program->mainWindow()->pos(), QPoint(60, 45));
    m_program->mainWindow()->close();
    verifyAllClosed();
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), bytes);
    QCOMPARE(QFileInfo(file.fileName()).fileTime(QFileDevice::FileModificationTime), modified);
}

void TestProgram::platform_data()
{
    QTest::addColumn<QByteArray>("user");
    QTest::addColumn<QByteArray>("wayland");
    QTest::addColumn<QByteArray>("session");
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QByteArray>("chosen");
    QTest::newRow("Wayland with XWayland") << ""_ba
                                           << "wayland-0"_ba
                                           << "wayland"_ba
                                           << ":0"_ba
                                           << "xcb"_ba;
    QTest::newRow("session type only") << ""_ba
                                       << ""_ba
                                       << "Wayland"_ba
                                       << ":1"_ba
                                       << "xcb"_ba;
    QTest::newRow("Wayland without X11") << ""_ba
                                         << "wayland-0"_ba
                                         << "wayland"_ba
                                         << ""_ba
                                         << ""_ba;
    QTest::newRow("user's choice kept") << "wayland"_ba
                                        << "wayland-0"_ba
                                        << "wayland"_ba
                                        << ":0"_ba
                                        << ""_ba;
    QTest::newRow("X11 session") << ""_ba
                                 << ""_ba
                                 << "x11"_ba
                                 << ":0"_ba
                                 << ""_ba;
}

void TestProgram::platform()
{
    QFETCH(QByteArray, user);
    QFETCH(QByteArray, wayland);
    QFETCH(QByteArray, session);
    QFETCH(QByteArray, display);
    QFETCH(QByteArray, chosen);
    QCOMPARE(preferredPlatform(user, wayland, session, display), chosen);
}

void TestProgram::endingWhileWarningIsOpen_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("how");
    for (const char *box : {"slot 入力", "clock-zone OK"}) {
        for (const char *how : {"SIGTERM", "SIGHUP", "SIGINT", "title bar", "session end"})
            QTest::addRow("%s, %s", box, how) << QString::fromUtf8(box) << QString::fromUtf8(how);
    }
}

// The dialog's warning box runs its own event loop; ending the program under it must close
// the box, then every window, and store the placement, without deleting the dialog that owns
// the running loop.
void TestProgram::endingWhileWarningIsOpen()
{
    QFETCH(QString, box);
    QFETCH(QString, how);
    put(keys::time(), keys::firstRunDone(), u"true"_s);
    SignalWatcher watcher({SIGTERM, SIGHUP, SIGINT});
    connect(&watcher, &SignalWatcher::caught, m_program.get(), &Program::exit);
    m_program->start();
    MainWindow *main = m_program->mainWindow();
    QVERIFY(QTest::qWaitForWindowExposed(main));
    main->move(90, 60);
    CityDialog::open(main->cityDialog());
    QPointer<CityDialog> dialog = main->cityDialog().existing();
    QVERIFY(dialog);
    QPushButton *button = nullptr;
    if (box == u"slot 入力"_s) {
        dialog->option(form2::slotOption(1, kCustomRow))->click(); // slot 1: その他
        dialog->text(form2::slotOffsetBox(1))->clear();
        dialog->text(form2::slotNameBox(1))->clear();
        button = dialog->command(form2::slotEnterButton(1));
    } else {
        dialog->command(form2::kClockZoneChangeButton)->click(); // 変更
        dialog->text(form2::kClockZoneOffsetBox)->clear();
        button = dialog->command(form2::kClockZoneOkButton);
    }
    ActUnderBox raiser([&] {
        if (how == u"title bar"_s)
            main->close(); // as the window system closes it
        else if (how == u"session end"_s) {
            // What the session manager's Die does in Qt.
            QEvent quit(QEvent::Quit);
            QCoreApplication::sendEvent(qApp, &quit);
        } else
            std::raise(how == u"SIGTERM"_s ? SIGTERM : how == u"SIGHUP"_s ? SIGHUP : SIGINT);
    });
    // Returns once the box's loop has: the box was dismissed by the ending, not by a click.
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(raiser.text, u"半角数字を入力してください。"_s);
    QVERIFY(!QApplication::activeModalWidget());
    QTRY_VERIFY(!m_program->hasOpenWindow());
    verifyAllClosed();
    QVERIFY(!dialog);
    QCOMPARE(m_store->read(keys::position(), keys::left()), u"1350"_s);
    QCOMPARE(m_store->read(keys::position(), keys::top()), u"900"_s);
    QCOMPARE(m_store->read(keys::position(), keys::winState()), u"0"_s);
}

void TestProgram::programEndsWhileStoreWarns_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGHUP") << SIGHUP;
    QTest::newRow("SIGINT") << SIGINT;
}

// The store's warning at start, with a FIFO in the settings file's place: a signal ends the
// real program at once with status 0, as timeout(1), a logout or a service manager expect.
void TestProgram::programEndsWhileStoreWarns()
{
    QFETCH(int, signalNumber);
    ProgramRun run;
    QCOMPARE(::mkfifo(QFile::encodeName(run.settingsPath()).constData(), 0600), 0);
    run.start();
    QVERIFY(run.waitForError(run.settingsPath()));
    QTest::qWait(300); // the box comes up on the next pass of the event loop
    QCOMPARE(run.process.state(), QProcess::Running);
    run.signal(signalNumber);
    QVERIFY2(run.endedWithZero(1000), qPrintable(u"status %1"_s.arg(run.process.exitCode())));
}

// Signals that keep coming while the program ends: it still ends by its exit sequence.
void TestProgram::signalStormEndsWithZero()
{
    for (int storm = 0; storm < 3; ++storm) {
        ProgramRun run;
        run.writeSettings("[time]\noption47=true\n");
        run.start();
        QVERIFY(run.waitUntilLoaded());
        QElapsedTimer timer;
        timer.start();
        while (run.process.state() == QProcess::Running && timer.elapsed() < 3000) {
            run.signal(SIGTERM);
            ::usleep(200);
            if (run.process.waitForFinished(0))
                break;
        }
        QVERIFY2(run.endedWithZero(3000),
                 qPrintable(u"storm %1: status %2"_s.arg(storm).arg(run.process.exitCode())));
        QVERIFY(
            QSettings(run.settingsPath(), QSettings::IniFormat).contains(u"position/winstate"_s));
    }
}

// The watcher is in place before anything another process can see: a SIGTERM the moment a
// start's socket appears ends it by its exit sequence, with status 0, however busy the
// machine is; on a first start (the first-run dialog) and on a later one.
void TestProgram::terminatedTheMomentItServesEndsWithZero()
{
    const BusyLoad load(4);
    QVERIFY(load.running());
    for (int start = 0; start < 20; ++start) {
        ProgramRun run;
        if (start % 2 == 0)
            run.writeSettings("[time]\noption47=true\n");
        const QByteArray socket = QFile::encodeName(run.socketPath());
        run.start();
        QElapsedTimer waited;
        waited.start();
        struct stat seen = {};
        while (::stat(socket.constData(), &seen) != 0 && waited.elapsed() < 30000)
            ::usleep(100);
        QVERIFY2(::stat(socket.constData(), &seen) == 0,
                 qPrintable(u"start %1: no socket"_s.arg(start)));
        run.signal(SIGTERM);
        QVERIFY2(
            run.endedWithZero(30000),
            qPrintable(u"start %1: status %2, %3"_s.arg(start)
                           .arg(run.process.exitCode())
                           .arg(run.process.exitStatus() == QProcess::CrashExit ? u"killed"_s
                                                                                : u"ended"_s)));
    }
}

void TestProgram::hangupIgnoredAtStartStaysIgnored()
{
    ProgramRun run;
    run.writeSettings("[time]\noption47=true\n");
    run.start({}, true);
    QVERIFY(run.waitUntilServing());
    run.signal(SIGHUP);
    QVERIFY(!run.process.waitForFinished(500));
    run.signal(SIGTERM);
    QVERIFY(run.endedWithZero(1000));
}

void TestProgram::commandLineWithoutDisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("platform"); // QT_QPA_PLATFORM; DISPLAY and WAYLAND_DISPLAY unset
    QTest::addColumn<QString>("display");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    QTest::newRow("--help") << QStringList{u"--help"_s} << QString() << QString() << 0
                            << u"--new-window"_s << QString();
    QTest::newRow("-h, with a platform that cannot start")
        << QStringList{u"-h"_s} << u"xcb"_s << QString() << 0 << u"--version"_s << QString();
    QTest::newRow("--version") << QStringList{u"--version"_s} << QString() << QString() << 0
                               << u"orvanta " ORVANTA_VERSION "\n"_s << QString();
    QTest::newRow("no display") << QStringList() << QString() << QString() << 1 << QString()
                                << u"orvanta: cannot open a display: DISPLAY is not set\n"_s;
    QTest::newRow("a display that is not there")
        << QStringList() << u"xcb"_s << u":1023"_s << 1 << QString()
        << u"orvanta: cannot open the display \":1023\"\n"_s;
    QTest::newRow("unknown option")
        << QStringList{u"--bogus"_s} << u"offscreen"_s << QString() << 1 << QString()
        << u"orvanta: Unknown option 'bogus'.\n"
           u"Try 'orvanta --help' for the options.\n"_s;
}

void TestProgram::commandLineWithoutDisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, platform);
    QFETCH(QString, display);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QTemporaryDir home;
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString &name : {u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s})
        env.remove(name);
    if (!platform.isEmpty())
        env.insert(u"QT_QPA_PLATFORM"_s, platform);
    if (!display.isEmpty())
        env.insert(u"DISPLAY"_s, display);
    env.insert(u"XDG_CONFIG_HOME"_s, home.path());
    env.insert(u"XDG_RUNTIME_DIR"_s, home.path());
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(ORVANTA_BINARY), arguments);
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit); // no abort, no core dump
    QCOMPARE(process.exitCode(), status);
    const QString stdOut = QString::fromLocal8Bit(process.readAllStandardOutput());
    if (out.endsWith(u'\n'))
        QCOMPARE(stdOut, out);
    else
        QVERIFY2(stdOut.contains(out), qPrintable(stdOut));
    QCOMPARE(QString::fromLocal8Bit(process.readAllStandardError()), err);
    // Nothing was made: no settings file, no socket.
    QCOMPARE(QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
             QStringList());
}

// Under a Japanese locale Qt's own texts, the line edits' context menu among them, come in
// Japanese; under C there is nothing to load.
void TestProgram::toolkitTextsInJapanese()
{
    QTranslator none;
    QVERIFY(!loadToolkitTranslation(none, QLocale::c()));
    QTranslator japanese;
    QVERIFY2(loadToolkitTranslation(japanese, QLocale(QLocale::Japanese, QLocale::Japan)),
             qPrintable(QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
    QCoreApplication::installTranslator(&japanese);
    QLineEdit edit(u"ロンドン"_s);
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    // The warning box's one button keeps its design caption.
    QMessageBox box(QMessageBox::Warning, u"ORVA"_s, emptyNameWarning(), QMessageBox::Ok);
    const QString ok = box.button(QMessageBox::Ok)->text();
    QCoreApplication::removeTranslator(&japanese);
    QCOMPARE(ok, u"OK"_s);
    QStringList texts;
    for (const QAction *action : menu->actions()) {
        if (!action->isSeparator())
            texts << action->text();
    }
    QVERIFY2(texts.filter(u"コピー"_s).size() == 1, qPrintable(texts.join(u" | "_s)));
    QVERIFY2(texts.filter(u"Copy"_s).isEmpty() && texts.filter(u"Select All"_s).isEmpty(),
             qPrintable(texts.join(u" | "_s)));
}

void TestProgram::secondStartPresentsFirst()
{
    QTemporaryDir runtime;
    const QString settings = m_home->filePath(u"orva/orva.ini"_s);
    const QString path = SingleWindow::socketPath(settings, runtime.path());
    QCOMPARE(SingleWindow::socketPath(settings, runtime.path()), path);
    // Another settings file, another copy.
    QVERIFY(SingleWindow::socketPath(m_home->filePath(u"other/orva/orva.ini"_s), runtime.path()) !=
            path);
    QVERIFY(QFileInfo(path).absolutePath() == runtime.path());

    SingleWindow first;
    QVERIFY(!first.handOverOrServe(path));
    QVERIFY(first.isServing());
    QSignalSpy presented(&first, &SingleWindow::presentRequested);
    // Only the user may reach it.
    QCOMPARE(QFileInfo(path).permissions() &
                 (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup),
             QFileDevice::Permissions());
    // What each start's launcher gave it reaches the first copy; a value that would need
    // quoting is not passed on.
    const QList<Activation> launches = {
        {"launcher-12-host-orvanta-0_TIME1234567", {}},
        {{}, "b7c1f0e2-token"},
        {"x11-id_TIME9", "wayland-token"},
        {"with\"quote_TIME5", {}},
    };
    for (const Activation &launch : launches) {
        QVERIFY(askAsSecondStart(path, launch));
        QTRY_COMPARE(presented.size(), launches.indexOf(launch) + 1);
        const Activation expected =
            Activation::isPlainValue(launch.startupId) ? launch : Activation{{}, launch.token};
        QCOMPARE(presented.last().first().value<Activation>(), expected);
    }
    // An ending copy takes its socket away: the next start serves.
    first.stopServing();
    QVERIFY(!first.isServing());
    QVERIFY(!QFileInfo::exists(path));
    SingleWindow next;
    QVERIFY(!next.handOverOrServe(path));
    QVERIFY(next.isServing());
}

// A copy killed outright leaves its socket behind: the next start serves in its place.
void TestProgram::staleSocketDoesNotBlockStart()
{
    QTemporaryDir runtime;
    const QString path =
        SingleWindow::socketPath(m_home->filePath(u"orva/orva.ini"_s), runtime.path());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    QVERIFY(fd >= 0);
    const sockaddr_un address = unixAddress(path);
    QCOMPARE(::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
    ::close(fd);
    QVERIFY(QFileInfo::exists(path));

    SingleWindow next;
    QVERIFY(!next.handOverOrServe(path));
    QVERIFY(next.isServing());
    QVERIFY(askAsSecondStart(path));

    // A socket path beyond the system's limit: the program still runs, a copy of its own.
    SingleWindow alone;
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(u"^orvanta: a second start cannot find this copy"_s));
    QVERIFY(!alone.handOverOrServe(runtime.filePath(QString(200, u'd') + u"/orvanta.socket"_s)));
    QVERIFY(!alone.isServing());
}

// What an asking start sends counts only as whole "present" lines, however it comes in
// pieces, each answered once it is taken; a longer line is dropped with its connection, and
// the copy goes on serving.
void TestProgram::requestsAreWholeLines_data()
{
    QTest::addColumn<QByteArrayList>("pieces");
    QTest::addColumn<int>("presented");
    QTest::addColumn<Activation>("launch"); // what the first request carried
    QTest::newRow("one line") << QByteArrayList{"present\n"} << 1 << Activation();
    QTest::newRow("split") << QByteArrayList{"pre", "sent\n"} << 1 << Activation();
    QTest::newRow("two lines") << QByteArrayList{"present\npresent\n"} << 2 << Activation();
    QTest::newRow("no line end") << QByteArrayList{"present"} << 0 << Activation();
    QTest::newRow("other line") << QByteArrayList{"presently\n", "quit\n"} << 0 << Activation();
    QTest::newRow("launcher's ID, split")
        << QByteArrayList{"present startup-id=menu-7_TI", "ME42\n"} << 1
        << Activation{"menu-7_TIME42", {}};
    // A later version may say more; what this one knows it takes.
    QTest::newRow("token and an unknown field")
        << QByteArrayList{"present activation-token=3f2a colour=blue\n"} << 1
        << Activation{{}, "3f2a"};
    QTest::newRow("ID that would need quoting")
        << QByteArrayList{"present startup-id=a\"b\n"} << 0 << Activation();
    QTest::newRow("empty ID") << QByteArrayList{"present startup-id=\n"} << 0 << Activation();
    // Dropped before its line ends: what follows is never read.
    QTest::newRow("too long") << QByteArrayList{QByteArray(4000, 'x'), "\npresent\n"} << 0
                              << Activation();
}

void TestProgram::requestsAreWholeLines()
{
    QFETCH(QByteArrayList, pieces);
    QFETCH(int, presented);
    QFETCH(Activation, launch);
    QTemporaryDir runtime;
    const QString path =
        SingleWindow::socketPath(m_home->filePath(u"orva/orva.ini"_s), runtime.path());
    SingleWindow copy;
    QVERIFY(!copy.handOverOrServe(path));
    QSignalSpy spy(&copy, &SingleWindow::presentRequested);

    const int fd = connectTo(path);
    QVERIFY(fd >= 0);
    for (const QByteArray &piece : pieces) {
        const ssize_t sent = ::send(fd, piece.constData(), size_t(piece.size()), MSG_NOSIGNAL);
        // Only a dropped connection may refuse a piece.
        QVERIFY(sent == ssize_t(piece.size()) || errno == EPIPE || errno == ECONNRESET);
        QTest::qWait(20); // each piece read by itself
    }
    QTRY_COMPARE(spy.size(), presented);
    if (presented > 0)
        QCOMPARE(spy.first().first().value<Activation>(), launch);
    QByteArray answers;
    char chunk[64];
    ssize_t got;
    while ((got = ::recv(fd, chunk, sizeof chunk, MSG_DONTWAIT)) > 0)
        answers.append(chunk, got);
    QCOMPARE(answers, QByteArray("ok\n").repeated(presented));
    ::close(fd);
    // A known-good request after it: once that is seen, everything before it has been read.
    QVERIFY(askAsSecondStart(path));
    QTRY_COMPARE(spy.size(), presented + 1);
    QTest::qWait(50);
    QCOMPARE(spy.size(), presented + 1);
}

// The real program: a second start ends at once and leaves the first running; --new-window
// and another settings folder each run a copy of their own.
void TestProgram::secondStartOfProgram()
{
    ProgramRun first;
    first.writeSettings("[time]\noption47=true\n");
    first.start();
    QVERIFY(first.waitUntilServing());

    ProgramRun second(first, u"config"_s);
    second.start();
    QVERIFY(second.endedWithZero(5000));
    QCOMPARE(first.process.state(), QProcess::Running);

    ProgramRun own(first, u"config"_s);
    own.start({u"--new-window"_s});
    ProgramRun other(first, u"other-config"_s);
    other.writeSettings("[time]\noption47=true\n");
    other.start();
    QVERIFY(other.waitUntilServing());
    QCOMPARE(own.process.state(), QProcess::Running);

    for (ProgramRun *run : {&first, &own, &other}) {
        run->signal(SIGTERM);
        QVERIFY(run->endedWithZero(2000));
    }
    // The socket goes with the copy that served it.
    QVERIFY(!QFileInfo::exists(SingleWindow::socketPath(first.settingsPath(), first.runtimeDir())));
}

void TestProgram::presentRestoresMinimisedWindow()
{
    put(keys::time(), keys::firstRunDone(), u"true"_s);
    m_program->start();
    MainWindow *main = m_program->mainWindow();
    QVERIFY(QTest::qWaitForWindowExposed(main));
    main->setWindowState(Qt::WindowMinimized);
    QVERIFY(main->isMinimized());
    m_program->present();
    QVERIFY(!main->isMinimized());
    QVERIFY(main->isVisible());
}

// A copy that hung while a newer start took its path over, and then ends, leaves the newer
// copy's socket where it is: the next start still finds the newer copy.
void TestProgram::takenOverSocketStaysWithNewerCopy()
{
    QTemporaryDir runtime;
    const QString path =
        SingleWindow::socketPath(m_home->filePath(u"orva/orva.ini"_s), runtime.path());
    SingleWindow older;
    QVERIFY(!older.handOverOrServe(path));
    // What a start does with a socket on which no one answers.
    QCOMPARE(::unlink(QFile::encodeName(path).constData()), 0);
    SingleWindow newer;
    QVERIFY(!newer.handOverOrServe(path));
    QVERIFY(newer.isServing());
    QSignalSpy presented(&newer, &SingleWindow::presentRequested);

    older.stopServing();
    QVERIFY(QFileInfo::exists(path));
    QVERIFY(askAsSecondStart(path));
    QTRY_COMPARE(presented.size(), 1);
    newer.stopServing();
    QVERIFY(!QFileInfo::exists(path));
}

void TestProgram::longRuntimeFolderFallsBackToPrivateFolder_data()
{
    QTest::addColumn<int>("length"); // of the runtime folder's path, in bytes
    QTest::addColumn<bool>("inRuntimeFolder");
    // The socket's name and its slash make 32 bytes; an address holds 107.
    QTest::newRow("75 bytes") << 75 << true;
    QTest::newRow("76 bytes") << 76 << false;
    QTest::newRow("200 bytes") << 200 << false;
}

// A runtime folder too long for a socket's address: two starts still find each other,
// through a short folder of the user's that only the user may enter.
void TestProgram::longRuntimeFolderFallsBackToPrivateFolder()
{
    QFETCH(int, length);
    QFETCH(bool, inRuntimeFolder);
    QTemporaryDir base;
    QString runtime = base.path() + u'/';
    QVERIFY(runtime.size() < length);
    runtime += QString(length - runtime.size(), u'r');
    QCOMPARE(QFile::encodeName(runtime).size(), length);
    QVERIFY(QDir().mkpath(runtime));

    const QString path = SingleWindow::socketPath(m_home->filePath(u"orva/orva.ini"_s), runtime);
    const QString fallback = u"/tmp/orvanta-%1"_s.arg(::getuid());
    QCOMPARE(QFileInfo(path).absolutePath(), inRuntimeFolder ? runtime : fallback);
    SingleWindow first;
    QVERIFY(!first.handOverOrServe(path));
    QVERIFY(first.isServing());
    QSignalSpy presented(&first, &SingleWindow::presentRequested);
    QVERIFY(askAsSecondStart(path));
    QTRY_COMPARE(presented.size(), 1);
    if (!inRuntimeFolder) {
        struct stat folder = {};
        QCOMPARE(::lstat(QFile::encodeName(fallback).constData(), &folder), 0);
        QVERIFY(S_ISDIR(folder.st_mode));
        QCOMPARE(folder.st_uid, ::getuid());
        QCOMPARE(folder.st_mode & 0777, mode_t(0700));
    }
    first.stopServing();
    QVERIFY(!QFileInfo::exists(path));
}

// Out of file descriptors, accepting fails until one is free: the copy waits for that on a
// timer instead of spinning on the socket, and then takes the waiting request.
void TestProgram::acceptPausesWhenOutOfDescriptors()
{
#ifdef __SANITIZE_ADDRESS__
    QSKIP("The sanitizers check an object's type through a pipe of their own: with no "
          "descriptor left they report every object as broken. The normal build runs this.");
#endif
    QTemporaryDir runtime;
    const QString path =
        SingleWindow::socketPath(m_home->filePath(u"orva/orva.ini"_s), runtime.path());
    SingleWindow copy;
    QVERIFY(!copy.handOverOrServe(path));
    QSignalSpy presented(&copy, &SingleWindow::presentRequested);
    std::vector<int> waiting;
    for (int i = 0; i < 4; ++i) {
        waiting.push_back(connectTo(path));
        QVERIFY(waiting.back() >= 0);
    }
    QCOMPARE(::send(waiting.back(), "present\n", 8, MSG_NOSIGNAL), ssize_t(8));

    // The lowest free descriptor is the limit: no new one can be opened.
    const int lowestFree = ::fcntl(0, F_DUPFD_CLOEXEC, 0);
    QVERIFY(lowestFree >= 0);
    ::close(lowestFree);
    rlimit saved = {};
    QCOMPARE(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit lowered = saved;
    lowered.rlim_cur = rlim_t(lowestFree);
    QCOMPARE(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
    timespec start = {}, end = {};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &start);
    QTest::qWait(1500);
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &end);
    const int refused = ::fcntl(0, F_DUPFD_CLOEXEC, 0);
    QCOMPARE(::setrlimit(RLIMIT_NOFILE, &saved), 0);
    QCOMPARE(refused, -1); // the limit held throughout
    const double used =
        double(end.tv_sec - start.tv_sec) + double(end.tv_nsec - start.tv_nsec) / 1e9;
    // A loop that spins uses the whole 1.5 s; waiting uses next to nothing.
    QVERIFY2(used < 0.75, qPrintable(u"%1 s of processor time in 1.5 s"_s.arg(used)));
    QCOMPARE(presented.size(), 0);

    QTRY_COMPARE(presented.size(), 1);
    for (int fd : waiting)
        ::close(fd);
}

// More connections held open than the program may open files: it serves a few at a time and
// closes the rest, so it does not spin, a second start still reaches it, and its exit still
// stores the placement.
void TestProgram::floodOfConnectionsLeavesCopyServing()
{
    constexpr int kFlood = 1200;
    constexpr rlim_t kProgramFiles = 256;
    rlimit own = {};
    QCOMPARE(::getrlimit(RLIMIT_NOFILE, &own), 0);
    QVERIFY2(
        own.rlim_cur >= rlim_t(kFlood + 200),
        qPrintable(u"this test holds %1 connections; its limit is %2 open files"_s.arg(kFlood).arg(
            own.rlim_cur)));
    ProgramRun run;
    run.writeSettings("[time]\noption47=true\n");
    run.start({}, false, kProgramFiles);
    QVERIFY(run.waitUntilLoaded());

    struct Held
    {
        std::vector<int> fds;
        ~Held()
        {
            for (int fd : fds)
                ::close(fd);
        }
    } flood;
    QElapsedTimer waited;
    waited.start();
    while (int(flood.fds.size()) < kFlood && waited.elapsed() < 60000) {
        const int fd = connectTo(run.socketPath(), true);
        if (fd >= 0)
            flood.fds.push_back(fd);
        else
            ::usleep(1000); // the queue is full until the copy takes some
    }
    QVERIFY2(int(flood.fds.size()) == kFlood,
             qPrintable(u"%1 connections: %2"_s.arg(flood.fds.size())
                            .arg(QString::fromLocal8Bit(run.errors()))));
    QVERIFY2(run.process.state() == QProcess::Running, run.errors().constData());

    const double before = cpuSeconds(run.process.processId());
    QTest::qWait(2000);
    const double used = cpuSeconds(run.process.processId()) - before;
    QVERIFY(before >= 0);
    // A copy spinning on its socket uses the whole two seconds.
    QVERIFY2(used < 1.0, qPrintable(u"%1 s of processor time in 2 s"_s.arg(used)));

    ProgramRun second(run, u"config"_s);
    second.start();
    QVERIFY2(second.endedWithZero(30000),
             second.process.readAllStandardError().right(2000).constData());
    // Taken, not only sent: the copy answers a request of ours.
    QVERIFY2(askAsSecondStart(run.socketPath()), run.errors().constData());
    bool answered = false;
    for (int attempt = 0; attempt < 100 && !answered; ++attempt) {
        const int fd = connectTo(run.socketPath());
        if (fd < 0)
            continue;
        const timeval wait = {5, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        char reply[8] = {};
        answered = ::send(fd, "present\n", 8, MSG_NOSIGNAL) == 8 &&
                   ::recv(fd, reply, sizeof reply, 0) == 3 && QByteArray(reply) == "ok\n";
        ::close(fd);
        if (!answered)
            QTest::qWait(50);
    }
    QVERIFY(answered);

    run.signal(SIGTERM);
    QVERIFY(run.endedWithZero(10000));
    QVERIFY(QSettings(run.settingsPath(), QSettings::IniFormat).contains(u"position/winstate"_s));
}

QTEST_MAIN(TestProgram)
#include "tst_program.moc"
