// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "placement.h"
#include "settings.h"
#include "settings_keys.h"
#include "settings_store.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <memory>
#include <optional>

using namespace orvanta;
using namespace Qt::StringLiterals;

using Areas = QList<QRect>;
// Test-data columns travel through Qt's meta-type system, so the optional has to be declared to it
// before addColumn and QFETCH can use it. An empty optional means there is no readable edge, which
// is a different result from an edge of 0.
Q_DECLARE_METATYPE(std::optional<int>)

class TestPlacement : public QObject
{
    Q_OBJECT

private slots:
    // QTest runs init before every test function and again before every data row, with cleanup
    // after it, so no row sees what an earlier one stored.
    void init();
    void cleanup();

    void testedEdge_data();
    void testedEdge();
    void keepOnScreen_data();
    void keepOnScreen();
    void stateCode_data();
    void stateCode();
    void storeInNormalState();
    void storeMinimisedKeepsOldEdges();
    void storeOnlyEdgesThePlatformKnows_data();
    void storeOnlyEdgesThePlatformKnows();
    void restoreEdges_data();
    void restoreEdges();
    void restoreKeepsWindowOnScreen();
    void restoreWithOneUnreadableEdge_data();
    void restoreWithOneUnreadableEdge();
    void restoreState_data();
    void restoreState();

private:
    // Writes straight to the store, past m_settings, so a row can plant text that is not a number
    // or not in range.
    void put(const QString &key, const QString &value)
    {
        m_store->write(keys::position(), key, value);
    }
    // Returns the raw stored text, so the tests compare exact strings such as "-900" without any
    // range test in between.
    QString get(const QString &key) const { return m_store->read(keys::position(), key); }
    // What the main window's load does with its placement: the stored edges and state read,
    // then applied.
    void restore(QWidget &window)
    {
        const Readings &stored = m_settings->readings();
        // Edges go first, then the state. The restoreState test depends on the position surviving
        // that second step.
        placement::restoreEdges(window, stored.left, stored.top);
        placement::restoreState(window, stored.winState);
    }

    // Declared in the order they are built, since the settings are constructed from the store.
    // Default destruction would run in reverse, the same order cleanup uses.
    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<SettingsStore> m_store;
    std::unique_ptr<Settings> m_settings;
};

void TestPlacement::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    // Has to be set before the store is constructed, so that a configuration path looked up from
    // then on leads into the temporary directory and not to the user's own settings.
    qputenv("XDG_CONFIG_HOME", m_home->path().toLocal8Bit());
    m_store = std::make_unique<SettingsStore>(keys::application());
    m_settings = std::make_unique<Settings>(*m_store);
}

void TestPlacement::cleanup()
{
    // Reverse order of init: the settings go before the store they were built from, and the
    // directory goes last because its destructor deletes the files in it.
    m_settings.reset();
    m_store.reset();
    m_home.reset();
}

void TestPlacement::testedEdge_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<std::optional<int>>("edge");
    const std::optional<int> none;
    // Screen extent 19200 twips (1280 pixels); both comparisons strict.
    QTest::newRow("inside") << u"1500"_s << std::optional(1500);
    // Zero fails a strict comparison with 0, yet the result is still 0, because that is also what
    // an out-of-range edge becomes.
    QTest::newRow("zero") << u"0"_s << std::optional(0);
    QTest::newRow("negative") << u"-450"_s << std::optional(0);
    QTest::newRow("just under the extent") << u"19199"_s << std::optional(19199);
    // 19200 twips is pixel 1280, the first one past a screen whose pixels run from 0 to 1279. The
    // row above, 19199, is the last value let through.
    QTest::newRow("the extent") << u"19200"_s << std::optional(0);
    QTest::newRow("beyond") << u"40000"_s << std::optional(0);
    QTest::newRow("fraction") << u"1500.4"_s << std::optional(1500);
    // Unreadable text gives no edge at all instead of 0, which lets the caller leave that
    // coordinate alone.
    QTest::newRow("no number") << u"left"_s << none;
    QTest::newRow("empty") << QString() << none;
}

void TestPlacement::testedEdge()
{
    QFETCH(QString, stored);
    QFETCH(std::optional<int>, edge);
    QCOMPARE(placement::testedEdge(readNumber(stored), 19200), edge);
}

void TestPlacement::keepOnScreen_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<Areas>("areas");
    QTest::addColumn<QPoint>("corner");
    const Areas one{QRect(0, 0, 1280, 1000)};
    // The second monitor starts at x 1280, directly right of the first, and is taller as well as
    // wider.
    const Areas two{QRect(0, 0, 1280, 1000), QRect(1280, 0, 1920, 1050)};
    QTest::newRow("already on screen") << QRect(100, 50, 870, 570) << one << QPoint(100, 50);
    // The frame is pushed back just far enough to fit: 1280 - 870 = 410. The bottom edge works the
    // same way, 1000 - 570 = 430.
    QTest::newRow("off the right edge") << QRect(1200, 50, 870, 570) << one << QPoint(410, 50);
    QTest::newRow("off the bottom edge") << QRect(100, 900, 870, 570) << one << QPoint(100, 430);
    QTest::newRow("off both") << QRect(1279, 999, 870, 570) << one << QPoint(410, 430);
    QTest::newRow("under a top panel")
        << QRect(10, 0, 300, 200) << Areas{QRect(0, 30, 1280, 970)} << QPoint(10, 30);
    QTest::newRow("on the second monitor")
        << QRect(1500, 100, 870, 570) << two << QPoint(1500, 100);
    // The frame covers x 1000 to 1869, so 280 of its columns lie on the first monitor and 590 on
    // the second. It goes to the second, whose left edge is 1280.
    QTest::newRow("across both monitors") << QRect(1000, 100, 870, 570) << two << QPoint(1280, 100);
    QTest::newRow("monitor unplugged") << QRect(2500, 300, 870, 570) << one << QPoint(410, 300);
    // A width of 870 cannot fit in 800, so the left edge wins and the right side hangs over. The
    // title bar and top left corner stay reachable.
    QTest::newRow("larger than the screen")
        << QRect(-50, -20, 870, 570) << Areas{QRect(0, 0, 800, 600)} << QPoint(0, 0);
    // With no area to fit into, the corner comes back unchanged, even though it is negative.
    QTest::newRow("no screen") << QRect(-50, -20, 870, 570) << Areas{} << QPoint(-50, -20);
}

void TestPlacement::keepOnScreen()
{
    QFETCH(QRect, frame);
    QFETCH(Areas, areas);
    QFETCH(QPoint, corner);
    QCOMPARE(placement::keepOnScreen(frame, areas), corner);
}

void TestPlacement::stateCode_data()
{
    QTest::addColumn<Qt::WindowStates>("states");
    QTest::addColumn<int>("code");
    QTest::newRow("normal") << Qt::WindowStates(Qt::WindowNoState) << 0;
    // The active flag has no bearing on the code; a focused normal window is still 0.
    QTest::newRow("active") << Qt::WindowStates(Qt::WindowActive) << 0;
    QTest::newRow("minimised") << Qt::WindowStates(Qt::WindowMinimized) << 1;
    // Minimised takes precedence when both flags are set, so the code does not record that the
    // window was maximised before.
    QTest::newRow("minimised from maximised")
        << Qt::WindowStates(Qt::WindowMinimized | Qt::WindowMaximized) << 1;
    QTest::newRow("maximised") << Qt::WindowStates(Qt::WindowMaximized) << 2;
    // Full screen shares code 2 with maximised. Since restoreState turns 2 into maximised, a
    // full-screen window comes back maximised.
    QTest::newRow("full screen") << Qt::WindowStates(Qt::WindowFullScreen) << 2;
}

void TestPlacement::stateCode()
{
    QFETCH(Qt::WindowStates, states);
    QFETCH(int, code);
    QCOMPARE(placement::stateCode(states), code);
}

void TestPlacement::storeInNormalState()
{
    QWidget window;
    window.resize(200, 100);
    window.move(40, 30);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    placement::store(*m_settings, window);
    // Positions are stored in twips, 15 to the pixel. The expected value is taken from the
    // window's actual position and not from the 40 asked for, because a window manager may place
    // it elsewhere.
    QCOMPARE(get(keys::left()), QString::number(window.pos().x() * 15));
    QCOMPARE(get(keys::top()), QString::number(window.pos().y() * 15));
    QCOMPARE(get(keys::winState()), u"0"_s);

    // Partly off the left edge: stored unchecked, negative.
    window.move(-60, 30);
    placement::store(*m_settings, window);
    // -60 * 15 = -900. The range test belongs to reading: restoreEdges has a row where this same
    // value comes back as 0.
    QCOMPARE(get(keys::left()), u"-900"_s);
}

void TestPlacement::storeMinimisedKeepsOldEdges()
{
    put(keys::left(), u"1500"_s);
    put(keys::top(), u"750"_s);
    QWidget window;
    // Had the edges been stored, both would read 4500 (300 * 15), so the old 1500 and 750 prove
    // they were left alone.
    window.move(300, 300);
    window.setWindowState(Qt::WindowMinimized);
    placement::store(*m_settings, window);
    QCOMPARE(get(keys::winState()), u"1"_s);
    QCOMPARE(get(keys::left()), u"1500"_s);
    QCOMPARE(get(keys::top()), u"750"_s);

    // setWindowState replaces the whole set of flags, so the window is no longer minimised and the
    // code becomes 2.
    window.setWindowState(Qt::WindowMaximized);
    placement::store(*m_settings, window);
    QCOMPARE(get(keys::winState()), u"2"_s);
    QCOMPARE(get(keys::left()), u"1500"_s);
}

void TestPlacement::storeOnlyEdgesThePlatformKnows_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<bool>("known");
    QTest::newRow("X11") << u"xcb"_s << true;
    QTest::newRow("offscreen") << u"offscreen"_s << true;
    QTest::newRow("Wayland") << u"wayland"_s << false;
    // Plugin names with a suffix must count as Wayland too, so comparing with the bare name would
    // not be enough.
    QTest::newRow("Wayland, EGL") << u"wayland-egl"_s << false;
    QTest::newRow("Wayland, XComposite") << u"wayland-xcomposite-glx"_s << false;
}

// A Wayland window reports the offset of its own decoration as its position; storing that
// would lose the position of the last X11 run.
void TestPlacement::storeOnlyEdgesThePlatformKnows()
{
    QFETCH(QString, platform);
    QFETCH(bool, known);
    put(keys::left(), u"1500"_s);
    put(keys::top(), u"750"_s);
    QWidget window;
    window.move(-3, -30);
    // The platform name is passed in, so the Wayland rows run on whatever platform the test itself
    // uses.
    placement::store(*m_settings, window, platform);
    QCOMPARE(get(keys::left()), known ? u"-45"_s : u"1500"_s);
    QCOMPARE(get(keys::top()), known ? u"-450"_s : u"750"_s);
    // The state is stored on all these platforms; just the edges depend on the platform.
    QCOMPARE(get(keys::winState()), u"0"_s);
}

void TestPlacement::restoreEdges_data()
{
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("top");
    QTest::addColumn<QPoint>("corner");
    QTest::newRow("stored") << u"1500"_s << u"750"_s << QPoint(100, 50);
    // With neither key stored the window ends at 0, 0, which is also where a widget that was never
    // moved stands.
    QTest::newRow("absent") << QString() << QString() << QPoint(0, 0);
    QTest::newRow("negative left") << u"-900"_s << u"750"_s << QPoint(0, 50);
    // 1507 / 15 is 100.47 and 752 / 15 is 50.13; the window lands on whole pixels, 100 and 50.
    QTest::newRow("odd twips") << u"1507"_s << u"752"_s << QPoint(100, 50);
}

void TestPlacement::restoreEdges()
{
    QFETCH(QString, left);
    QFETCH(QString, top);
    QFETCH(QPoint, corner);
    // A null string means the key is not written at all, which is how the "absent" row gets a
    // store without edges.
    if (!left.isNull())
        put(keys::left(), left);
    if (!top.isNull())
        put(keys::top(), top);
    QWidget window;
    window.resize(200, 100);
    restore(window);
    QCOMPARE(window.pos(), corner);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Compared again once exposed, because showing the window must not shift it from the restored
    // corner.
    QCOMPARE(window.pos(), corner);
}

void TestPlacement::restoreKeepsWindowOnScreen()
{
    // Stored on a larger screen than this one: beyond its right and bottom edges, but
    // inside the edge test, so only the mend brings it back.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QSize extent = QGuiApplication::primaryScreen()->size();
    // The left edge lies 20 pixels inside the screen, so the range test passes it, but a window
    // 200 wide runs well past the right side. On a screen 800 wide, 780 * 15 = 11700 is below the
    // extent of 12000.
    put(keys::left(), QString::number((extent.width() - 20) * 15));
    put(keys::top(), QString::number((extent.height() - 10) * 15));
    QWidget window;
    window.resize(200, 100);
    restore(window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY2(area.contains(window.frameGeometry()),
             qPrintable(u"%1,%2 not inside"_s.arg(window.x()).arg(window.y())));
    // Moved just enough: flush with the right and bottom edges.
    QCOMPARE(window.frameGeometry().right(), area.right());
    QCOMPARE(window.frameGeometry().bottom(), area.bottom());
}

void TestPlacement::restoreWithOneUnreadableEdge_data()
{
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("top");
    QTest::addColumn<QPoint>("corner"); // the window system put it at 300, 200

    QTest::newRow("left a word") << u"left"_s << u"750"_s << QPoint(300, 50);
    QTest::newRow("left empty") << u""_s << u"750"_s << QPoint(300, 50);
    QTest::newRow("top a word") << u"1500"_s << u"top"_s << QPoint(100, 200);
    // -900 is out of range but still a number, so it counts as readable and moves the window to 0,
    // while the unreadable top keeps 200.
    QTest::newRow("top unreadable, left tested to 0") << u"-900"_s << u"x"_s << QPoint(0, 200);
}

void TestPlacement::restoreWithOneUnreadableEdge()
{
    // The readable edge is applied; the other stays where the window system put it.
    QFETCH(QString, left);
    QFETCH(QString, top);
    QFETCH(QPoint, corner);
    put(keys::left(), left);
    put(keys::top(), top);
    QWidget window;
    window.resize(200, 100);
    // Plays the part of the window system's choice. It differs from both 0 and the stored edges,
    // so a coordinate wrongly reset or applied would show.
    window.move(300, 200);
    restore(window);
    QCOMPARE(window.pos(), corner);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.pos(), corner);
}

void TestPlacement::restoreState_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<Qt::WindowStates>("states");
    QTest::newRow("normal") << u"0"_s << Qt::WindowStates(Qt::WindowNoState);
    QTest::newRow("minimised") << u"1"_s << Qt::WindowStates(Qt::WindowMinimized);
    QTest::newRow("maximised") << u"2"_s << Qt::WindowStates(Qt::WindowMaximized);
    // A number outside the known codes and a word both fall back to the normal state.
    QTest::newRow("unknown") << u"7"_s << Qt::WindowStates(Qt::WindowNoState);
    QTest::newRow("word") << u"min"_s << Qt::WindowStates(Qt::WindowNoState);
}

void TestPlacement::restoreState()
{
    QFETCH(QString, stored);
    QFETCH(Qt::WindowStates, states);
    put(keys::winState(), stored);
    // 1500 twips is x 100. The top is left unstored, so just x is checked below.
    put(keys::left(), u"1500"_s);
    QWidget window;
    restore(window);
    QCOMPARE(window.windowState(), states);
    // Minimised at the stored position, not at some other one.
    QCOMPARE(window.pos().x(), 100);
}

// Supplies main with the application object that the QWidget tests need before they can create a
// window.
QTEST_MAIN(TestPlacement)
#include "tst_placement.moc"
