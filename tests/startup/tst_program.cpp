// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "city_dialog.h"
#include "clock.h"
#include "first_run_dialog.h"
#include "japanese_fonts.h"
#include "main_window.h"
#include "platform_choice.h"
#include "program.h"
#include "settings_keys.h"
#include "settings_store.h"
#include "signal_watcher.h"
#include "splash_window.h"

#include <QApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>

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
    void sessionEndStoresAtOnce();
    void restartWithNothingChangedTouchesNoFile();

    void platform_data();
    void platform();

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
    QLineEdit *typed = main->cityDialog().existing()->text(2);
    typed->setText(u"未保存"_s);
    m_program->exit();
    verifyAllClosed();
    QCOMPARE(m_store->read(keys::time(), keys::slotName(1)), QString()); // typed, never stored
}

void TestProgram::sessionEndStoresAtOnce()
{
    put(keys::time(), keys::firstRunDone(), u"true"_s);
    m_program->start();
    m_program->mainWindow()->move(45, 30);
    m_program->commitSession();
    // Stored before the session manager gets its answer; the windows close just after.
    QCOMPARE(m_store->read(keys::position(), keys::left()), u"675"_s);
    QCOMPARE(m_store->read(keys::position(), keys::winState()), u"0"_s);
    QVERIFY(m_program->hasOpenWindow());
    QTRY_VERIFY(!m_program->hasOpenWindow());
    verifyAllClosed();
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

QTEST_MAIN(TestProgram)
#include "tst_program.moc"
