// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT

// The whole program started with a hostile file in a map's place. This executable is built
// into a bin/ folder of its own, so the program's fixed map paths (../share/orvanta/ beside
// the executable's folder) lead into a scratch data folder that only this test writes.

#include "city_dialog.h"
#include "city_dialog_layout.h"
#include "clock.h"
#include "japanese_fonts.h"
#include "main_window.h"
#include "map_picture.h"
#include "program.h"
#include "sample_pictures.h"
#include "settings_keys.h"
#include "settings_store.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <memory>

using namespace orvanta;
using namespace orvanta::testing;
using namespace Qt::StringLiterals;

namespace {

const QSize kMapSize(865, 500);
const QColor kMap1Sea(135, 206, 250);
const QColor kMap2Sea(0, 120, 60);

} // namespace

class TestHostileMaps : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startKeepsBlankPicture_data();
    void startKeepsBlankPicture();
    void mapChoiceKeepsOldPicture_data();
    void mapChoiceKeepsOldPicture();

private:
    void hostileRows();
    void removeMaps();
    // Puts `kind` (with `bytes` for a file) at map m's path.
    void place(int map, const QString &kind, const QByteArray &bytes);
    // Starts the program on the store and gives its main window, shown.
    MainWindow *start();
    QImage shownPicture() const;
    // The timer keeps ticking: a clock moved to a new minute shows on the next tick.
    void verifyTicks();

    QString m_dataDir;
    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<SettingsStore> m_store;
    FixedClock m_clock{QDateTime(QDate(2024, 3, 2), QTime(8, 30))};
    std::unique_ptr<Program> m_program;
};

void TestHostileMaps::initTestCase()
{
    QVERIFY(!installJapaneseFonts().isEmpty());
    // Never the build's own data folder: only a layout made for this test is written.
    QVERIFY2(QCoreApplication::applicationDirPath().endsWith(u"/hostile_maps/bin"_s),
             "the test must run from its own bin/ folder");
    m_dataDir = QFileInfo(map_picture::path(1)).absolutePath();
    QVERIFY(QDir().mkpath(m_dataDir));
}

void TestHostileMaps::init()
{
    removeMaps(); // what an aborted run left
    m_home = std::make_unique<QTemporaryDir>();
    qputenv("XDG_CONFIG_HOME", m_home->path().toLocal8Bit());
    m_store = std::make_unique<SettingsStore>(keys::application());
    m_store->write(keys::time(), keys::firstRunDone(), u"true"_s);
    m_program = std::make_unique<Program>(*m_store, m_clock);
}

void TestHostileMaps::cleanup()
{
    m_program.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_store.reset();
    m_home.reset();
    removeMaps();
}

void TestHostileMaps::removeMaps()
{
    for (int m = 1; m <= kMapCount; ++m) {
        const QString path = map_picture::path(m);
        if (QFileInfo(path).isDir())
            QDir().rmdir(path);
        else
            QFile::remove(path);
    }
}

void TestHostileMaps::hostileRows()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray good = goodJpeg(kMapSize, kMap2Sea);
    QTest::newRow("empty") << u"file"_s << QByteArray();
    QTest::newRow("truncated") << u"file"_s << good.left(good.size() / 2);
    QTest::newRow("not JPEG: text") << u"file"_s << "not a picture\n"_ba;
    QTest::newRow("not JPEG: PNG") << u"file"_s << png();
    QTest::newRow("claims 60000 x 60000") << u"file"_s << jpegClaiming(good, 60000, 60000);
    QTest::newRow("directory") << u"dir"_s << QByteArray();
    QTest::newRow("FIFO") << u"fifo"_s << QByteArray();
}

void TestHostileMaps::place(int map, const QString &kind, const QByteArray &bytes)
{
    const QString path = map_picture::path(map);
    if (kind == u"dir"_s) {
        QVERIFY(QDir().mkdir(path));
    } else if (kind == u"fifo"_s) {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }
}

MainWindow *TestHostileMaps::start()
{
    // Opening the FIFO for reading would wait for a writer forever; the bound names that
    // fault sooner than CTest's time-out would.
    QElapsedTimer timer;
    timer.start();
    m_program->start();
    MainWindow *main = m_program->mainWindow();
    if (!main || !QTest::qWaitForWindowExposed(main))
        return nullptr;
    return timer.elapsed() < 5000 ? main : nullptr;
}

QImage TestHostileMaps::shownPicture() const
{
    const auto *picture = m_program->mainWindow()->findChild<QLabel *>(u"Picture1"_s);
    return picture ? picture->pixmap().toImage() : QImage();
}

void TestHostileMaps::verifyTicks()
{
    MainWindow *main = m_program->mainWindow();
    QVERIFY(main->timer().isActive());
    m_clock.set(QDateTime(QDate(2024, 3, 2), QTime(21, 47)));
    // Slot 5 shows Tokyo, the clock zone: the computer clock's own time.
    QTRY_COMPARE(main->timeBox(5)->text(), u"02日 21:47"_s);
}

void TestHostileMaps::startKeepsBlankPicture_data()
{
    hostileRows();
    // The control: the same layout with a sound map shows it.
    QTest::newRow("sound map") << u"file"_s << goodJpeg(kMapSize, kMap2Sea);
}

// Map 1 chosen and a hostile file in its place: the window opens, the map area stays blank,
// the flag is written as for any map, and the clock ticks.
void TestHostileMaps::startKeepsBlankPicture()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, bytes);
    place(1, kind, bytes);
    m_store->write(keys::time(), keys::mapFlag(1), u"true"_s);

    MainWindow *main = start();
    QVERIFY2(main, "the main window did not come up in time");
    const QImage shown = shownPicture();
    if (QTest::currentDataTag() == "sound map"_ba) {
        QCOMPARE(shown.size(), kMapSize);
        QCOMPARE(shown.pixelColor(4, 4).green(), kMap2Sea.green());
    } else {
        QVERIFY(shown.isNull());
    }
    QCOMPARE(m_store->read(keys::time(), keys::mapFlag(1)), u"true"_s);
    verifyTicks();
}

void TestHostileMaps::mapChoiceKeepsOldPicture_data()
{
    hostileRows();
}

// Map 1 shown, then map 2 chosen with a hostile file in its place: map 1 stays, the choice
// is stored, and the clock ticks.
void TestHostileMaps::mapChoiceKeepsOldPicture()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, bytes);
    place(1, u"file"_s, goodJpeg(kMapSize, kMap1Sea));
    place(2, kind, bytes);
    m_store->write(keys::time(), keys::mapFlag(1), u"true"_s);

    QVERIFY2(start(), "the main window did not come up in time");
    const QImage before = shownPicture();
    QCOMPARE(before.size(), kMapSize);

    CityDialog *dialog = m_program->mainWindow()->cityDialog().loadedView();
    QVERIFY(dialog);
    QElapsedTimer timer;
    timer.start();
    dialog->selectOption(form2::mapOption(2));
    QVERIFY2(timer.elapsed() < 5000, "the map choice waited on the file");
    QCOMPARE(shownPicture(), before);
    QCOMPARE(m_store->read(keys::time(), keys::mapFlag(2)), u"true"_s);
    QCOMPARE(m_store->read(keys::time(), keys::mapFlag(1)), u"false"_s);
    verifyTicks();
}

QTEST_MAIN(TestHostileMaps)
#include "tst_hostile_maps.moc"
