// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
//
// A second start under GNOME's window manager (mutter, as an X11 window manager on a private
// Xvfb), after the user has typed in another window: the running copy's window comes to the
// front only with the launcher's timestamp, and the launcher's startup sequence is ended.

#include "project_facts.h"
#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <xcb/xcb.h>

#include <csignal>
#include <cstring>
#include <functional>
#include <memory>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Generous: mutter and the program start slowly on a loaded two-core machine.
constexpr int kPatience = 30000;

struct Free
{
    void operator()(void *p) const { std::free(p); }
};
template <typename T> using Reply = std::unique_ptr<T, Free>;

// A server started in a process group of its own, ended with the whole group.
class Server
{
public:
    Server(const QString &program, const QStringList &arguments, const QProcessEnvironment &env)
    {
        process.setProcessEnvironment(env);
        process.setChildProcessModifier([] { ::setsid(); });
        process.start(program, arguments);
        process.waitForStarted(kPatience);
    }
    ~Server()
    {
        if (process.state() == QProcess::NotRunning)
            return;
        ::kill(-pid_t(process.processId()), SIGTERM);
        if (!process.waitForFinished(5000)) {
            ::kill(-pid_t(process.processId()), SIGKILL);
            process.waitForFinished(5000);
        }
    }
    QProcess process;
};

} // namespace

class TestActivation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void secondStartComesToFront_data();
    void secondStartComesToFront();

private:
    xcb_atom_t atom(const char *name);
    QList<quint32> windowsOf(xcb_window_t window, const char *property);
    QByteArray textOf(xcb_window_t window, const char *property);
    quint32 activeWindow() { return windowsOf(m_root, "_NET_ACTIVE_WINDOW").value(0); }
    // Reads every event that has come: startup messages are collected, and the focus holder
    // keeps its user time as a toolkit does on every input.
    void pump();
    bool waitFor(const std::function<bool()> &done, int ms = kPatience);
    // The server's time now, from a property change of our own.
    quint32 serverTime();
    bool xdotool(const QStringList &arguments);
    xcb_window_t programWindow(qint64 pid);

    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<Server> m_xvfb;
    std::unique_ptr<Server> m_mutter;
    QProcessEnvironment m_env;
    xcb_connection_t *m_x = nullptr;
    xcb_window_t m_root = 0;
    xcb_window_t m_holder = 0;
    QHash<xcb_window_t, QByteArray> m_partial;
    QList<QByteArray> m_startupMessages;
    quint32 m_lastPropertyTime = 0;
};

xcb_atom_t TestActivation::atom(const char *name)
{
    Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        m_x, xcb_intern_atom(m_x, 0, uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

QList<quint32> TestActivation::windowsOf(xcb_window_t window, const char *property)
{
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        m_x, xcb_get_property(m_x, 0, window, atom(property), XCB_ATOM_ANY, 0, 1024), nullptr));
    QList<quint32> values;
    if (reply && reply->format == 32) {
        const auto *data = static_cast<const quint32 *>(xcb_get_property_value(reply.get()));
        for (int i = 0; i < xcb_get_property_value_length(reply.get()) / 4; ++i)
            values << data[i];
    }
    return values;
}

QByteArray TestActivation::textOf(xcb_window_t window, const char *property)
{
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        m_x, xcb_get_property(m_x, 0, window, atom(property), XCB_ATOM_ANY, 0, 1024), nullptr));
    if (!reply || reply->format != 8)
        return {};
    return QByteArray(static_cast<const char *>(xcb_get_property_value(reply.get())),
                      xcb_get_property_value_length(reply.get()));
}

void TestActivation::pump()
{
    const xcb_atom_t begin = atom("_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = atom("_NET_STARTUP_INFO");
    const xcb_atom_t userTime = atom("_NET_WM_USER_TIME");
    while (xcb_generic_event_t *event = xcb_poll_for_event(m_x)) {
        const Reply<xcb_generic_event_t> owned(event);
        switch (event->response_type & 0x7f) {
        case XCB_CLIENT_MESSAGE: {
            const auto *message = reinterpret_cast<xcb_client_message_event_t *>(event);
            if (message->format != 8 || (message->type != begin && message->type != more))
                break;
            QByteArray &text = m_partial[message->window];
            if (message->type == begin)
                text.clear();
            const char *data = reinterpret_cast<const char *>(message->data.data8);
            const qsizetype end = qsizetype(strnlen(data, 20));
            text.append(data, end);
            if (end < 20) {
                m_startupMessages << text;
                m_partial.remove(message->window);
            }
            break;
        }
        case XCB_BUTTON_PRESS:
        case XCB_KEY_PRESS: {
            const auto *input = reinterpret_cast<xcb_key_press_event_t *>(event);
            if (input->event == m_holder) {
                const quint32 time = input->time;
                xcb_change_property(m_x, XCB_PROP_MODE_REPLACE, m_holder, userTime,
                                    XCB_ATOM_CARDINAL, 32, 1, &time);
                xcb_flush(m_x);
            }
            break;
        }
        case XCB_PROPERTY_NOTIFY: {
            const auto *change = reinterpret_cast<xcb_property_notify_event_t *>(event);
            if (change->window == m_holder)
                m_lastPropertyTime = change->time;
            break;
        }
        default:
            break;
        }
    }
}

bool TestActivation::waitFor(const std::function<bool()> &done, int ms)
{
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        pump();
        if (done())
            return true;
        if (waited.elapsed() > ms)
            return false;
        QTest::qWait(20);
    }
}

quint32 TestActivation::serverTime()
{
    m_lastPropertyTime = 0;
    const xcb_atom_t stamp = atom("ORVANTA_TEST_STAMP");
    xcb_change_property(m_x, XCB_PROP_MODE_APPEND, m_holder, stamp, XCB_ATOM_STRING, 8, 0, nullptr);
    xcb_flush(m_x);
    return waitFor([this] { return m_lastPropertyTime != 0; }, 5000) ? m_lastPropertyTime : 0;
}

bool TestActivation::xdotool(const QStringList &arguments)
{
    QProcess tool;
    tool.setProcessEnvironment(m_env);
    tool.start(u"xdotool"_s, arguments);
    return tool.waitForFinished(kPatience) && tool.exitStatus() == QProcess::NormalExit &&
           tool.exitCode() == 0;
}

xcb_window_t TestActivation::programWindow(qint64 pid)
{
    for (quint32 window : windowsOf(m_root, "_NET_CLIENT_LIST")) {
        if (windowsOf(window, "_NET_WM_PID").value(0) == quint32(pid) &&
            textOf(window, "WM_NAME") == "Orvanta Ver " ORVANTA_VERSION)
            return window;
    }
    return 0;
}

void TestActivation::initTestCase()
{
    for (const char *tool : {"Xvfb", "mutter", "dbus-run-session", "xdotool"})
        QVERIFY2(!QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(),
                 qPrintable(u"%1 is missing: scripts/install-deps.sh installs it"_s.arg(
                     QString::fromLatin1(tool))));
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    m_env = QProcessEnvironment::systemEnvironment();
    for (const QString &name : {u"DESKTOP_STARTUP_ID"_s, u"XDG_ACTIVATION_TOKEN"_s,
                                u"WAYLAND_DISPLAY"_s, u"DBUS_SESSION_BUS_ADDRESS"_s})
        m_env.remove(name);

    // The server says which display it took on the descriptor given: here its output.
    m_xvfb = std::make_unique<Server>(u"Xvfb"_s,
                                      QStringList{u"-displayfd"_s, u"1"_s, u"-screen"_s, u"0"_s,
                                                  u"1280x1024x24"_s, u"-nolisten"_s, u"tcp"_s},
                                      m_env);
    QByteArray number;
    QVERIFY(QTest::qWaitFor(
        [&] {
            number += m_xvfb->process.readAllStandardOutput();
            return number.contains('\n');
        },
        kPatience));
    const QByteArray display = ':' + number.trimmed();
    m_env.insert(u"DISPLAY"_s, QString::fromLatin1(display));
    m_x = xcb_connect(display.constData(), nullptr);
    QVERIFY(m_x && !xcb_connection_has_error(m_x));
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_x)).data->root;
    // The startup messages go to everyone who watches the root window's properties.
    const quint32 rootEvents = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(m_x, m_root, XCB_CW_EVENT_MASK, &rootEvents);

    QVERIFY(QDir().mkpath(m_home->filePath(u"wm-runtime"_s)));
    QFile::setPermissions(m_home->filePath(u"wm-runtime"_s),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment wmEnv = m_env;
    wmEnv.insert(u"XDG_RUNTIME_DIR"_s, m_home->filePath(u"wm-runtime"_s));
    wmEnv.insert(u"XDG_CONFIG_HOME"_s, m_home->filePath(u"wm-config"_s));
    m_mutter = std::make_unique<Server>(
        u"dbus-run-session"_s,
        QStringList{u"--"_s, u"mutter"_s, u"--x11"_s, u"--replace"_s, u"--sm-disable"_s}, wmEnv);
    QVERIFY2(waitFor([this] { return !windowsOf(m_root, "_NET_SUPPORTING_WM_CHECK").isEmpty(); }),
             qPrintable(QString::fromLocal8Bit(m_mutter->process.readAllStandardError())));

    // The window the user works in: a plain client that, as a toolkit does, keeps its user
    // time at its last input.
    m_holder = xcb_generate_id(m_x);
    const quint32 events[] = {XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_KEY_PRESS |
                              XCB_EVENT_MASK_PROPERTY_CHANGE};
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_x)).data;
    xcb_create_window(m_x, XCB_COPY_FROM_PARENT, m_holder, m_root, 960, 780, 300, 200, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_EVENT_MASK,
                      events);
    const char name[] = "focus holder";
    xcb_change_property(m_x, XCB_PROP_MODE_REPLACE, m_holder, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        sizeof name - 1, name);
    const quint32 hints[9] = {1 /* InputHint */, 1 /* takes input */};
    xcb_change_property(m_x, XCB_PROP_MODE_REPLACE, m_holder, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS,
                        32, 9, hints);
    // Where the user put it, clear of the program's window: not where the manager would.
    const quint32 sizeHints[18] = {1 | 2 /* USPosition, USSize */, 960, 780, 300, 200};
    xcb_change_property(m_x, XCB_PROP_MODE_REPLACE, m_holder, XCB_ATOM_WM_NORMAL_HINTS,
                        XCB_ATOM_WM_SIZE_HINTS, 32, 18, sizeHints);
    xcb_map_window(m_x, m_holder);
    xcb_flush(m_x);
    QVERIFY(waitFor([this] { return windowsOf(m_root, "_NET_CLIENT_LIST").contains(m_holder); }));
}

void TestActivation::cleanupTestCase()
{
    m_mutter.reset();
    if (m_x)
        xcb_disconnect(m_x);
    m_xvfb.reset();
    m_home.reset();
}

void TestActivation::secondStartComesToFront_data()
{
    QTest::addColumn<bool>("withLauncherId");
    // Without the launcher's timestamp the window manager keeps the focus where the user
    // put it: the case the launcher's ID is there for, seen happening here.
    QTest::newRow("no launcher's ID") << false;
    QTest::newRow("launcher's ID") << true;
}

void TestActivation::secondStartComesToFront()
{
    QFETCH(bool, withLauncherId);
    static int round = 0;
    ++round;
    QTemporaryDir config;
    QVERIFY(QDir().mkpath(config.filePath(u"orva"_s)));
    {
        QFile settings(config.filePath(u"orva/orva.ini"_s));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write("[time]\noption47=true\n");
    }
    QTemporaryDir runtime;
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = m_env;
    env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    env.insert(u"XDG_CONFIG_HOME"_s, config.path());
    env.insert(u"XDG_RUNTIME_DIR"_s, runtime.path());

    // The first start ends its own startup sequence when its window shows.
    m_startupMessages.clear();
    const QByteArray firstId =
        "orvanta-first-" + QByteArray::number(round) + "_TIME" + QByteArray::number(serverTime());
    QProcessEnvironment firstEnv = env;
    firstEnv.insert(u"DESKTOP_STARTUP_ID"_s, QString::fromLatin1(firstId));
    QProcess first;
    first.setProcessEnvironment(firstEnv);
    first.start(QStringLiteral(ORVANTA_BINARY), {});
    QVERIFY(first.waitForStarted(kPatience));
    const auto end = qScopeGuard([&] {
        if (first.state() != QProcess::NotRunning) {
            first.kill();
            first.waitForFinished(5000);
        }
    });
    xcb_window_t window = 0;
    QVERIFY(waitFor([&] { return (window = programWindow(first.processId())) != 0; }));
    QVERIFY2(waitFor([&] { return m_startupMessages.contains("remove: ID=" + firstId); }),
             qPrintable(QString::fromLatin1(m_startupMessages.join(" | "))));
    QVERIFY(waitFor([&] { return activeWindow() == window; }));

    // The user clicks into the other window and types there.
    Reply<xcb_translate_coordinates_reply_t> where(xcb_translate_coordinates_reply(
        m_x, xcb_translate_coordinates(m_x, m_holder, m_root, 150, 100), nullptr));
    QVERIFY(where);
    QVERIFY(xdotool({u"mousemove"_s, QString::number(where->dst_x), QString::number(where->dst_y),
                     u"click"_s, u"1"_s}));
    QVERIFY(waitFor([this] { return activeWindow() == m_holder; }));
    // The manager's own changes that come with the click (they reach our window with their
    // time) are over before the user types.
    const xcb_atom_t focused = atom("_NET_WM_STATE_FOCUSED");
    QVERIFY(waitFor([&] { return !windowsOf(window, "_NET_WM_STATE").contains(focused); }));
    QTest::qWait(300);
    // Typing there moves its user time on, as its toolkit notes each input. (Typed through the
    // test device, the keys would reach every client as a device change, ours too.)
    const quint32 typed = serverTime();
    QVERIFY(typed != 0);
    const xcb_atom_t userTime = atom("_NET_WM_USER_TIME");
    xcb_change_property(m_x, XCB_PROP_MODE_REPLACE, m_holder, userTime, XCB_ATOM_CARDINAL, 32, 1,
                        &typed);
    xcb_flush(m_x);
    QVERIFY(waitFor([&] { return windowsOf(m_holder, "_NET_WM_USER_TIME").value(0) == typed; }));

    // Then starts the program again from a launcher, later still.
    const QByteArray secondId =
        "orvanta-second-" + QByteArray::number(round) + "_TIME" + QByteArray::number(serverTime());
    QProcessEnvironment secondEnv = env;
    if (withLauncherId)
        secondEnv.insert(u"DESKTOP_STARTUP_ID"_s, QString::fromLatin1(secondId));
    QProcess second;
    second.setProcessEnvironment(secondEnv);
    second.start(QStringLiteral(ORVANTA_BINARY), {});
    QVERIFY(second.waitForFinished(kPatience));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);

    if (withLauncherId) {
        QVERIFY2(waitFor([&] { return activeWindow() == window; }),
                 qPrintable(u"active: %1, ours: %2"_s.arg(activeWindow()).arg(window)));
        QVERIFY2(waitFor([&] { return m_startupMessages.contains("remove: ID=" + secondId); }),
                 qPrintable(QString::fromLatin1(m_startupMessages.join(" | "))));
    } else {
        // The request has been taken before the second start ended; the manager had ample
        // time to act on it.
        QTest::qWait(3000);
        pump();
        QCOMPARE(activeWindow(), m_holder);
    }

    ::kill(pid_t(first.processId()), SIGTERM);
    QVERIFY(first.waitForFinished(kPatience));
    QCOMPARE(first.exitStatus(), QProcess::NormalExit);
    QCOMPARE(first.exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestActivation)
#include "tst_activation.moc"
