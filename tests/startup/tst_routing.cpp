// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT

// The start and its routing: the splash, the first-run dialog, the main window, the platform.

#include "program_fixture.h"

using namespace orvanta;
using namespace orvanta::testing;
using namespace Qt::StringLiterals;

// Runs a Program from start() through its splash and checks which window the stored first-run flag
// leads to: no flag gives the first-run dialog, true the main window, false nothing at all.
// Settings must be put before start(), because the splash and the routing both run inside that
// call and have finished when it returns. The probes are therefore also set up first: they act
// while the splash is up, and their seen flag proves afterwards that they ran. The platform test
// stands apart and only checks what preferredPlatform() returns for given values.
class TestRouting : public QObject, protected ProgramFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { initProgramTests(); }
    // Qt Test calls init() and cleanup() around each test function and each data row, so no row
    // sees a program or settings left by another.
    void init() { startProgram(); }
    void cleanup() { stopProgram(); }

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
    void platform_data();
    void platform();
};

void TestRouting::emptyStoreOpensFirstRunDialogOnly()
{
    SplashProbe probe(SplashProbe::Act::Watch);
    m_program->start();
    QVERIFY(probe.seen);
    QCOMPARE(m_program->splash(), nullptr);
    QVERIFY(m_program->firstRunDialog() && m_program->firstRunDialog()->isVisible());
    QCOMPARE(m_program->mainWindow(), nullptr);
    // mainWindow() stays null for a window that is built but not yet routed to, so the count by
    // object name is what rules out a hidden one.
    QCOMPARE(countWindows(u"Form1"_s), 0);
    QVERIFY(m_program->hasOpenWindow());
}

void TestRouting::okOpensMainWindowWithDefaults()
{
    m_program->start();
    QTest::mouseClick(m_program->firstRunDialog()->okButton(), Qt::LeftButton);
    // No event loop runs between the click and the next check, so a deletion left to deleteLater()
    // would still be pending; it is delivered by hand here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(m_program->firstRunDialog(), nullptr);
    MainWindow *main = m_program->mainWindow();
    QVERIFY(main && main->isVisible());
    QCOMPARE(main->pos(), QPoint(0, 0));
    // Masked, so that other state bits, such as maximised, do not matter.
    QCOMPARE(main->windowState() & Qt::WindowMinimized, 0);
    // The order is that of the name boxes: box k shows cities[k - 1], so box 5 shows 東京, which is
    // also the clock zone stored below.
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

void TestRouting::closingFirstRunDialogEndsWithNothingWritten()
{
    m_program->start();
    QVERIFY(m_program->firstRunDialog()->close());
    verifyAllClosed();
    // Not even the file may exist: a flag left behind by an abandoned dialog would route the next
    // start past it.
    QVERIFY(!QFile::exists(m_store->filePath()));
    // So the next start asks again.
    restartProgram();
    m_program->start();
    QVERIFY(m_program->firstRunDialog());
}

void TestRouting::flagTrueOpensMainWindow()
{
    // Upper case on purpose: OK stores "true", but the flag is read without regard to case.
    put(keys::time(), keys::firstRunDone(), u"TRUE"_s);
    m_program->start();
    QCOMPARE(m_program->splash(), nullptr);
    QVERIFY(m_program->mainWindow() && m_program->mainWindow()->isVisible());
    QCOMPARE(countWindows(u"Form1"_s), 1);
    QCOMPARE(m_program->firstRunDialog(), nullptr);
}

void TestRouting::flagFalseOpensNothing()
{
    // A stored false differs from a missing flag: the splash still shows, but then the program
    // ends without asking again.
    put(keys::time(), keys::firstRunDone(), u"false"_s);
    SplashProbe probe(SplashProbe::Act::Watch);
    m_program->start();
    QVERIFY(probe.seen);
    verifyAllClosed();
    QCOMPARE(countWindows(u"Form1"_s), 0);
    QCOMPARE(countWindows(u"Form3"_s), 0);
}

void TestRouting::windowBuiltDuringSplashIsLoadedOnlyByRouting()
{
    put(keys::time(), keys::firstRunDone(), u"true"_s);
    // Reads the file afresh on each call. A file that cannot be opened gives an empty array, which
    // the check on the first reading rules out.
    const auto storedBytes = [this] {
        QFile file(m_store->filePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray before = storedBytes();
    QVERIFY(!before.isEmpty());
    // Becomes null if the window is deleted, so the check after start() proves that this very
    // window survived.
    QPointer<MainWindow> builtAhead;
    // A failing check in here returns only from the lambda, and start() carries on; hence the
    // checks on seen and builtAhead afterwards.
    SplashWaitProbe probe([&] {
        QCOMPARE(countWindows(u"Form1"_s), 1);
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->objectName() == u"Form1"_s)
                builtAhead = qobject_cast<MainWindow *>(w);
        }
        QVERIFY(builtAhead && !builtAhead->isVisible() && !builtAhead->isLoaded());
        // Nothing of the restore yet: no choices loaded, nothing written, not routed.
        QVERIFY(!builtAhead->choices().isLoaded());
        QCOMPARE(storedBytes(), before);
        QCOMPARE(m_program->mainWindow(), nullptr);
    });
    m_program->start();
    QVERIFY(probe.seen);
    QVERIFY(builtAhead);
    // Routing must adopt the window built ahead, not make a second one.
    QCOMPARE(m_program->mainWindow(), builtAhead.data());
    QVERIFY(builtAhead->isVisible() && builtAhead->isLoaded());
    QVERIFY(builtAhead->choices().isLoaded());
    QCOMPARE(countWindows(u"Form1"_s), 1);
    // The dialog's window is built when it is first shown, not on the way to the main window.
    QCOMPARE(countWindows(u"Form2"_s), 0);
    QVERIFY(storedBytes() != before); // the restore wrote its choices
}

void TestRouting::exitDuringSplashLeavesNoWindowBuilt()
{
    put(keys::time(), keys::firstRunDone(), u"true"_s);
    SplashWaitProbe probe([this] {
        QCOMPARE(countWindows(u"Form1"_s), 1);
        // Called from within start(), when the main window already exists but is hidden. The exit
        // has to delete it as well, since countWindows() counts hidden windows too.
        m_program->exit();
    });
    m_program->start();
    QVERIFY(probe.seen);
    verifyAllClosed();
    QCOMPARE(countWindows(u"Form1"_s), 0);
}

void TestRouting::inputWhilePaintingOpensNextWindowOnce_data()
{
    QTest::addColumn<QString>("flag");
    QTest::addColumn<SplashProbe::Act>("act");
    QTest::addColumn<QString>("next");
    QTest::newRow("key, first start") << QString() << SplashProbe::Act::Key << u"Form3"_s;
    QTest::newRow("key, later start") << u"true"_s << SplashProbe::Act::Key << u"Form1"_s;
    QTest::newRow("click, first start") << QString() << SplashProbe::Act::Click << u"Form3"_s;
    QTest::newRow("click, later start") << u"true"_s << SplashProbe::Act::Click << u"Form1"_s;
}

void TestRouting::inputWhilePaintingOpensNextWindowOnce()
{
    QFETCH(QString, flag);
    QFETCH(SplashProbe::Act, act);
    QFETCH(QString, next);
    // A first start needs the key to be absent, so an empty flag is not written at all.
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
            // A filter on the application sees child widgets too, hence isWindow(). The set makes
            // a window that is hidden and shown again count once, while two windows of the same
            // name count as 2.
            if (e->type() == QEvent::Show && o->isWidgetType() && o->objectName() == name &&
                static_cast<QWidget *>(o)->isWindow() && !shown.contains(o)) {
                shown.insert(o);
                ++*count;
            }
            // False lets the event go on to its receiver; true would swallow it and disturb the
            // start being tested.
            return false;
        }
        QSet<QObject *> shown;
    } counter;
    counter.name = next;
    counter.count = &created;
    // Installed before start(), because the windows are shown inside it.
    qApp->installEventFilter(&counter);
    SplashProbe probe(act);
    m_program->start();
    QVERIFY(probe.seen);
    // This counts windows shown at any time during the start, the next line those that are left at
    // its end; both must be 1.
    QCOMPARE(created, 1);
    QCOMPARE(countWindows(next), 1);
    QCOMPARE(m_program->splash(), nullptr);
    QVERIFY(m_program->hasOpenWindow());
}

void TestRouting::signalWhilePaintingOpensNothing_data()
{
    QTest::addColumn<QString>("flag");
    QTest::newRow("first start") << QString();
    QTest::newRow("later start") << u"true"_s;
}

void TestRouting::signalWhilePaintingOpensNothing()
{
    QFETCH(QString, flag);
    if (!flag.isEmpty())
        put(keys::time(), keys::firstRunDone(), flag);
    // By default SIGTERM would kill the test process itself, so the watcher has to be in place
    // before the splash is shown.
    SignalWatcher watcher({SIGTERM});
    connect(&watcher, &SignalWatcher::caught, m_program.get(), &Program::exit);
    SplashProbe probe(SplashProbe::Act::Terminate);
    m_program->start();
    QVERIFY(probe.seen);
    verifyAllClosed();
    QCOMPARE(countWindows(u"Form1"_s), 0);
    QCOMPARE(countWindows(u"Form3"_s), 0);
}

void TestRouting::platform_data()
{
    QTest::addColumn<QByteArray>("user");
    QTest::addColumn<QByteArray>("wayland");
    QTest::addColumn<QByteArray>("session");
    QTest::addColumn<QByteArray>("display");
    // Empty means that no platform is preferred. "xcb" is expected only with no user's choice, a
    // Wayland session and an X display.
    QTest::addColumn<QByteArray>("chosen");
    QTest::newRow("Wayland with XWayland") << ""_ba
                                           << "wayland-0"_ba
                                           << "wayland"_ba
                                           << ":0"_ba
                                           << "xcb"_ba;
    // The session type is enough without a Wayland display name, and its case does not matter.
    QTest::newRow("session type only") << ""_ba
                                       << ""_ba
                                       << "Wayland"_ba
                                       << ":1"_ba
                                       << "xcb"_ba;
    // With no X display, xcb would have nothing to connect to.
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

void TestRouting::platform()
{
    QFETCH(QByteArray, user);
    QFETCH(QByteArray, wayland);
    QFETCH(QByteArray, session);
    QFETCH(QByteArray, display);
    QFETCH(QByteArray, chosen);
    // All four values are passed in, so the result does not depend on the session the test runs
    // in.
    QCOMPARE(preferredPlatform(user, wayland, session, display), chosen);
}

QTEST_MAIN(TestRouting)
#include "tst_routing.moc"
