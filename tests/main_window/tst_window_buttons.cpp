// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
//
// The title-bar buttons of the three windows with a title bar, and what a maximise does that
// comes anyway: from a window manager that offers it for every resizable window (openbox),
// from a double-click on the title, from another program's request, or from Qt's own title
// bar under Wayland, which draws every button whatever the window asks for. Run offscreen,
// under openbox (widgets/under_openbox.sh) and under weston (main_window/under_weston.sh).

#include "city_dialog.h"
#include "city_dialog_layout.h"
#include "first_run_dialog.h"
#include "first_run_layout.h"
#include "main_window_layout.h"
#include "settings_keys.h"
#include "twips.h"
#include "window_fixture.h"

#include <QGuiApplication>
#include <QPointer>
#include <QProcess>
#include <QTest>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

using namespace orvanta;
using namespace orvanta::testing;
using namespace Qt::StringLiterals;

namespace {

// Generous: a window manager on a loaded two-core machine takes its time.
constexpr int kPatience = 30000;

bool onX11()
{
    return QGuiApplication::platformName() == u"xcb"_s;
}

// A tool on the display: what it printed, or a null array when it failed.
QByteArray tool(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(kPatience) || p.exitStatus() != QProcess::NormalExit ||
        p.exitCode() != 0)
        return {};
    const QByteArray out = p.readAllStandardOutput();
    return out.isNull() ? QByteArray("") : out;
}

QString windowId(QWidget *window)
{
    return QString::number(window->winId());
}

// The window's _MOTIF_WM_HINTS (flags, functions, decorations), which mutter and KWin follow
// for the buttons and actions they offer.
struct MotifHints
{
    bool read = false;
    quint32 functions = 0;
    quint32 decorations = 0;
};

MotifHints motifHints(QWidget *window)
{
    // "_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = 0x3, 0x2c, 0x3e, 0x0, 0x0"
    const QByteArray line = tool(u"xprop"_s, {u"-id"_s, windowId(window), u"_MOTIF_WM_HINTS"_s});
    const qsizetype equals = line.indexOf('=');
    if (equals < 0)
        return {};
    const QList<QByteArray> values = line.mid(equals + 1).split(',');
    if (values.size() < 3)
        return {};
    return {true, values[1].trimmed().toUInt(nullptr, 0), values[2].trimmed().toUInt(nullptr, 0)};
}

constexpr quint32 kFunctionMinimise = 0x08, kFunctionMaximise = 0x10, kFunctionClose = 0x20;
constexpr quint32 kDecorationMinimise = 0x20, kDecorationMaximise = 0x40;

xcb_atom_t atom(xcb_connection_t *x, const char *name)
{
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return found;
}

// What a pager or wmctrl sends: the window manager is asked to maximise the window.
void askWindowManagerToMaximise(QWidget *window)
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *x = x11->connection();
    xcb_client_message_event_t message = {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = xcb_window_t(window->winId());
    message.type = atom(x, "_NET_WM_STATE");
    message.data.data32[0] = 1; // add
    message.data.data32[1] = atom(x, "_NET_WM_STATE_MAXIMIZED_VERT");
    message.data.data32[2] = atom(x, "_NET_WM_STATE_MAXIMIZED_HORZ");
    message.data.data32[3] = 2; // from a pager, not the application
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    xcb_send_event(x, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&message));
    xcb_flush(x);
}

// The outer corner and width of the window manager's frame around the window.
QRect frameOf(QWidget *window)
{
    const QByteArray tree = tool(u"xwininfo"_s, {u"-id"_s, windowId(window), u"-tree"_s});
    const qsizetype at = tree.indexOf("Parent window id: ");
    if (at < 0)
        return {};
    const QByteArray parent = tree.mid(at + 18).split(' ').value(0);
    const QByteArray info = tool(u"xwininfo"_s, {u"-id"_s, QString::fromLatin1(parent)});
    const auto field = [&](const QByteArray &name) {
        const qsizetype from = info.indexOf(name);
        return from < 0 ? -1 : info.mid(from + name.size()).split('\n').value(0).trimmed().toInt();
    };
    return QRect(field("Absolute upper-left X:"), field("Absolute upper-left Y:"), field("Width:"),
                 field("Height:"));
}

// The states a window has had, as the window system reported them to it: the request was
// acted on, however briefly the state lasted.
class StatesSeen final : public QObject
{
public:
    explicit StatesSeen(QWidget *window) : QObject(window) { window->installEventFilter(this); }
    Qt::WindowStates seen;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Installed after the window's own, so called before it.
        if (event->type() == QEvent::WindowStateChange)
            seen |= static_cast<QWidget *>(watched)->windowState();
        return false;
    }
};

} // namespace

class TestWindowButtons : public QObject, protected WindowFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void designedButtons_data();
    void designedButtons();
    void maximiseLeavesTheDesignedSize_data();
    void maximiseLeavesTheDesignedSize();
    void minimiseOfADialogIsPutBack_data();
    void minimiseOfADialogIsPutBack();
    void storedMaximisedOpensAtTheDesignedSize();

private:
    // The window of that name, shown at its designed size and, under a window manager,
    // framed; null (with a warning saying why) otherwise.
    QWidget *shown(const QString &name);
    void addWindowRows();

    std::unique_ptr<FirstRunDialog> m_firstRun;
};

void TestWindowButtons::init()
{
    startStore();
    writeFirstRunDefaults();
}

void TestWindowButtons::cleanup()
{
    m_firstRun.reset();
    stopWindow();
}

QWidget *TestWindowButtons::shown(const QString &name)
{
    QWidget *window = nullptr;
    QSize designed;
    if (name == u"Form3"_s) {
        m_firstRun = std::make_unique<FirstRunDialog>(*m_store);
        window = m_firstRun.get();
        designed = {twipsToPixels(form3::kClientWidth), twipsToPixels(form3::kClientHeight)};
    } else {
        loadWindow();
        window = m_window.get();
        designed = {twipsToPixels(form1::kClientWidth), twipsToPixels(form1::kClientHeight)};
        if (name == u"Form2"_s) {
            window = m_window->cityDialog().loadedView();
            designed = {twipsToPixels(form2::kClientWidth), twipsToPixels(form2::kClientHeight)};
        }
    }
    if (!window)
        return nullptr;
    window->show();
    if (!QTest::qWaitForWindowExposed(window, kPatience) || window->size() != designed) {
        qWarning() << name << "not shown at its designed size" << designed << window->size();
        return nullptr;
    }
    if (onX11()) {
        // Managed once the window manager has said how it frames the window.
        const bool framed = QTest::qWaitFor(
            [&] {
                return tool(u"xprop"_s, {u"-id"_s, windowId(window), u"_NET_FRAME_EXTENTS"_s})
                    .contains('=');
            },
            kPatience);
        if (!framed) {
            qWarning() << name << "not framed by the window manager";
            return nullptr;
        }
    }
    return window;
}

void TestWindowButtons::addWindowRows()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("minimise");
    QTest::newRow("main window") << u"Form1"_s << true;
    QTest::newRow("city dialog") << u"Form2"_s << false;
    QTest::newRow("first-run dialog") << u"Form3"_s << false;
}

void TestWindowButtons::designedButtons_data()
{
    addWindowRows();
}

// Asked of the window system: a close button, minimise only on the main window, maximise on
// none. On X11, as the window manager reads it.
void TestWindowButtons::designedButtons()
{
    QFETCH(QString, name);
    QFETCH(bool, minimise);
    QWidget *window = shown(name);
    QVERIFY(window);
    const Qt::WindowFlags flags = window->windowHandle()->flags();
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QCOMPARE(bool(flags & Qt::WindowMinimizeButtonHint), minimise);
    if (!onX11())
        return;
    const MotifHints hints = motifHints(window);
    QVERIFY2(hints.read, "no _MOTIF_WM_HINTS on the window (xprop, package x11-utils)");
    QVERIFY(hints.functions & kFunctionClose);
    QVERIFY(!(hints.functions & kFunctionMaximise));
    QVERIFY(!(hints.decorations & kDecorationMaximise));
    QCOMPARE(bool(hints.functions & kFunctionMinimise), minimise);
    QCOMPARE(bool(hints.decorations & kDecorationMinimise), minimise);
}

void TestWindowButtons::maximiseLeavesTheDesignedSize_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("how");
    for (const char *window : {"Form1", "Form2", "Form3"}) {
        // What Qt's own title bar does with its maximise button, and what a window manager
        // does: the title's double-click (openbox's default binding) and another program's
        // request through the window manager (_NET_WM_STATE, as wmctrl -b sends it).
        QStringList ways{u"the toolkit's title bar"_s};
        if (onX11())
            ways << u"double-click on the title"_s << u"another program's request"_s;
        for (const QString &how : std::as_const(ways))
            QTest::addRow("%s, %s", window, qPrintable(how)) << QString::fromLatin1(window) << how;
    }
}

void TestWindowButtons::maximiseLeavesTheDesignedSize()
{
    QFETCH(QString, name);
    QFETCH(QString, how);
    QWidget *window = shown(name);
    QVERIFY(window);
    const QSize designed = window->size();
    const auto *states = new StatesSeen(window);
    if (how == u"another program's request"_s) {
        askWindowManagerToMaximise(window);
    } else if (how == u"double-click on the title"_s) {
        const QRect frame = frameOf(window);
        QVERIFY2(frame.width() > 0, "no frame around the window (xwininfo, package x11-utils)");
        // Beside the title text, in the middle of the title bar above the client area.
        const QPoint title(frame.x() + frame.width() / 3, frame.y() + 8);
        QVERIFY(!tool(u"xdotool"_s,
                      {u"mousemove"_s, QString::number(title.x()), QString::number(title.y()),
                       u"click"_s, u"--repeat"_s, u"2"_s, u"--delay"_s, u"60"_s, u"1"_s})
                     .isNull());
    } else {
        window->windowHandle()->setWindowStates(Qt::WindowMaximized);
    }
    const auto maximised = [&] { return states->seen.testFlag(Qt::WindowMaximized); };
    QTRY_VERIFY2_WITH_TIMEOUT(
        maximised() && window->windowState() == Qt::WindowNoState && window->size() == designed,
        qPrintable(u"maximised %1, state %2, size %3 x %4, designed %5 x %6"_s.arg(maximised())
                       .arg(int(window->windowState()))
                       .arg(window->width())
                       .arg(window->height())
                       .arg(designed.width())
                       .arg(designed.height())),
        kPatience);
    QVERIFY(window->isVisible());
}

void TestWindowButtons::minimiseOfADialogIsPutBack_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("city dialog") << u"Form2"_s;
    QTest::newRow("first-run dialog") << u"Form3"_s;
}

// Without a minimise button, a window manager's minimise anyway (openbox offers it for every
// window) brings the dialog back: the first-run dialog is then the program's only window.
void TestWindowButtons::minimiseOfADialogIsPutBack()
{
    QFETCH(QString, name);
    if (!onX11())
        QSKIP("only an X11 window manager minimises a window from outside it");
    QWidget *window = shown(name);
    QVERIFY(window);
    const auto *states = new StatesSeen(window);
    const auto minimised = [&] { return states->seen.testFlag(Qt::WindowMinimized); };
    QVERIFY(!tool(u"xdotool"_s, {u"windowminimize"_s, windowId(window)}).isNull());
    QTRY_VERIFY2_WITH_TIMEOUT(
        minimised() && window->windowState() == Qt::WindowNoState && window->isVisible() &&
            tool(u"xdotool"_s, {u"search"_s, u"--onlyvisible"_s, u"--name"_s,
                                u"^"_s + window->windowTitle() + u"$"_s})
                .contains(windowId(window).toLatin1()),
        qPrintable(u"minimised %1, state %2"_s.arg(minimised()).arg(int(window->windowState()))),
        kPatience);
}

// A store from a window that could be maximised (winstate 2): read as before, but the main
// window opens in the normal state at its designed size, not across the screen with the map
// in a corner.
void TestWindowButtons::storedMaximisedOpensAtTheDesignedSize()
{
    m_store->write(keys::position(), keys::winState(), u"2"_s);
    QWidget *window = shown(u"Form1"_s);
    QVERIFY(window);
    QCOMPARE(window->windowState(), Qt::WindowNoState);
    QVERIFY(!window->windowHandle()->windowStates().testFlag(Qt::WindowMaximized));
}

QTEST_MAIN(TestWindowButtons)
#include "tst_window_buttons.moc"
