// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT

// The exit sequence in every way the program can end: what it stores and what it closes.

#include "program_fixture.h"

#include <QSaveFile>

using namespace orvanta;
using namespace orvanta::testing;
using namespace Qt::StringLiterals;

class TestExit : public QObject, protected ProgramFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { initProgramTests(); }
    void init() { startProgram(); }
    void cleanup() { stopProgram(); }

    void everyCloseStoresWhatExitStores_data();
    void everyCloseStoresWhatExitStores();
    void storedOffTheScreenComesBackWhole_data();
    void storedOffTheScreenComesBackWhole();
    void exitMinimisedKeepsOldPosition();
    void exitEndsWithHiddenDialog();
    void exitClosesFirstRunDialog();
    void sessionEndStoresAtOnce();
    void restartWithNothingChangedTouchesNoFile();
    void endingWhileWarningIsOpen_data();
    void endingWhileWarningIsOpen();
    void programEndsWhileStoreWarns_data();
    void programEndsWhileStoreWarns();
    void copiesKeepAHandEditAtExit();
};

void TestExit::everyCloseStoresWhatExitStores_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("終了") << u"button"_s;
    QTest::newRow("title bar") << u"close"_s;
    QTest::newRow("SIGTERM") << u"SIGTERM"_s;
    QTest::newRow("SIGHUP") << u"SIGHUP"_s;
    QTest::newRow("SIGINT") << u"SIGINT"_s;
}

void TestExit::everyCloseStoresWhatExitStores()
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
    main->cityDialog().loadedView();
    QVERIFY(main->cityDialog().builtView());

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

void TestExit::storedOffTheScreenComesBackWhole_data()
{
    QTest::addColumn<QPoint>("stored"); // pixels, on a 1280 x 1024 screen
    QTest::newRow("off the right edge") << QPoint(1200, 100);
    QTest::newRow("off the bottom edge") << QPoint(100, 1000);
    QTest::newRow("off both") << QPoint(1270, 1020);
}

void TestExit::storedOffTheScreenComesBackWhole()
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

void TestExit::exitMinimisedKeepsOldPosition()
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

void TestExit::exitEndsWithHiddenDialog()
{
    put(keys::time(), keys::firstRunDone(), u"true"_s);
    m_program->start();
    MainWindow *main = m_program->mainWindow();
    main->cityDialog().open();
    QLineEdit *typed = main->cityDialog().builtView()->text(form2::slotNameBox(1));
    typed->setText(u"未保存"_s);
    m_program->exit();
    verifyAllClosed();
    QCOMPARE(m_store->read(keys::time(), keys::slotName(1)), QString()); // typed, never stored
}

void TestExit::exitClosesFirstRunDialog()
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

void TestExit::sessionEndStoresAtOnce()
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

void TestExit::restartWithNothingChangedTouchesNoFile()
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

void TestExit::endingWhileWarningIsOpen_data()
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
void TestExit::endingWhileWarningIsOpen()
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
    main->cityDialog().open();
    QPointer<CityDialog> dialog = main->cityDialog().builtView();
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

void TestExit::programEndsWhileStoreWarns_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGHUP") << SIGHUP;
    QTest::newRow("SIGINT") << SIGINT;
}

// The store's warning at start, with a FIFO in the settings file's place: a signal ends the
// real program with status 0 while the box is up, as timeout(1), a logout or a service
// manager expect. On an X server, so that the box can be seen to be up.
void TestExit::programEndsWhileStoreWarns()
{
    QFETCH(int, signalNumber);
    const XServer x;
    QVERIFY2(!x.display().isEmpty(), "Xvfb (package xvfb) does not start");
    ProgramRun run;
    run.onDisplay(x.display());
    QCOMPARE(::mkfifo(QFile::encodeName(run.settingsPath()).constData(), 0600), 0);
    run.start();
    QVERIFY(run.waitForError(run.settingsPath()));
    QVERIFY2(x.waitForWindows(u"ORVA"_s), "the store's warning box did not come up");
    QCOMPARE(run.process.state(), QProcess::Running);
    run.signal(signalNumber);
    // A box that held the program would hold it for good; the bound is only for a slow machine.
    QVERIFY2(run.endedWithZero(10000), qPrintable(u"status %1"_s.arg(run.process.exitCode())));
}

// Two real copies of the program on one settings file, the second with --new-window: a hand
// edit made while both run is still there when both have ended and stored their placement.
void TestExit::copiesKeepAHandEditAtExit()
{
    // On an X server, so that the second copy can be seen to have loaded (read the file)
    // before the edit.
    const XServer x;
    QVERIFY2(!x.display().isEmpty(), "Xvfb (package xvfb) does not start");
    const QString title = u"Orvanta Ver " ORVANTA_VERSION ""_s;
    ProgramRun first;
    first.onDisplay(x.display());
    first.writeSettings("[time]\noption47=true\n");
    first.start();
    QVERIFY(first.waitUntilLoaded());
    ProgramRun second(first, u"config"_s);
    second.onDisplay(x.display());
    second.start({u"--new-window"_s});
    QVERIFY2(x.waitForWindows(title, 2), "the second copy's main window did not come up");

    QFile file(first.settingsPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray text = file.readAll();
    file.close();
    text.replace("\ntiiki1=1\n", "\ntiiki1=3\n");
    text += "\n[orvanta]\nrealzones=true\n";
    QSaveFile edit(first.settingsPath());
    QVERIFY(edit.open(QIODevice::WriteOnly));
    edit.write(text);
    QVERIFY(edit.commit());

    for (ProgramRun *run : {&second, &first}) {
        run->signal(SIGTERM);
        QVERIFY(run->endedWithZero(10000));
    }
    const QSettings stored(first.settingsPath(), QSettings::IniFormat);
    QCOMPARE(stored.value(u"time/tiiki1"_s).toString(), u"3"_s);
    QCOMPARE(stored.value(u"orvanta/realzones"_s).toString(), u"true"_s);
    QVERIFY(stored.contains(u"position/winstate"_s));
}

QTEST_MAIN(TestExit)
#include "tst_exit.moc"
