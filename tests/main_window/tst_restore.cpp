// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "city_dialog.h"
#include "city_dialog_layout.h"
#include "design.h"
#include "japanese_fonts.h"
#include "main_window.h"
#include "map_picture_internal.h"
#include "settings_keys.h"
#include "settings_store.h"
#include "window_fixture.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace orvanta;
using orvanta::testing::kMorning;
using namespace Qt::StringLiterals;

namespace {

// "key=value" pairs of section time.
using Pairs = QStringList;

const Pairs kFirstRunDefaults = {
    u"tiiki1=1"_s, u"tiiki2=1"_s,      u"tiiki3=1"_s,      u"tiiki4=1"_s,
    u"tiiki5=1"_s, u"tiiki6=1"_s,      u"tiiki7=1"_s,      u"tiiki8=1"_s,
    u"tiiki9=1"_s, u"option47=true"_s, u"option48=true"_s, u"pop1=2"_s,
    u"pop2=2"_s,   u"pop3=2"_s,        u"text19=9"_s,      u"text20=東京"_s};

Pairs operator+(Pairs a, const char16_t *pair)
{
    a << QString::fromUtf16(pair);
    return a;
}

Pairs without(Pairs pairs, const QString &key)
{
    pairs.removeIf([&key](const QString &pair) { return pair.startsWith(key + u'='); });
    return pairs;
}

std::pair<QString, QString> split(const QString &pair)
{
    const qsizetype eq = pair.indexOf(u'=');
    return {pair.left(eq), pair.mid(eq + 1)};
}

QImage mapImage(int map)
{
    const std::optional<QImage> image = map_picture::load(map_picture::path(map));
    return image ? QPixmap::fromImage(*image).toImage() : QImage();
}

} // namespace

// The restore sequence on prepared stores. This test has a data folder of its own beside its
// executable (bin/../share/orvanta/), filled with the built maps before every case, so that
// a case may take a picture away or break it.
class TestRestore : public QObject, protected testing::WindowFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void restore_data();
    void restore();
    void pictureFileUnusable_data();
    void pictureFileUnusable();
    void eachPictureDecodedOnce_data();
    void eachPictureDecodedOnce();
    void windowState_data();
    void windowState();
    void noTickBeforeTheRestoreEnds();
    void dialogClosedAfterTheRestore();
    void settingsOpensTheRestoredDialog();

private:
    void put(const Pairs &pairs)
    {
        for (const QString &pair : pairs) {
            const auto [key, value] = split(pair);
            m_store->write(keys::time(), key, value);
        }
    }
    QString stored(const QString &key) const { return m_store->read(keys::time(), key); }
    QByteArray storedFile() const
    {
        QFile file(m_store->filePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The window of the restored choices, built hidden if need be.
    CityDialog *dialog() const { return m_window->cityDialog().loadedView(); }

    QDir m_maps;
};

void TestRestore::initTestCase()
{
    QVERIFY(!installJapaneseFonts().isEmpty());
    m_maps.setPath(QFileInfo(map_picture::path(1)).absolutePath());
    QVERIFY(m_maps.absolutePath().endsWith(u"/restore/share/orvanta"_s));
}

void TestRestore::init()
{
    QVERIFY(m_maps.removeRecursively());
    QVERIFY(QDir().mkpath(m_maps.absolutePath()));
    for (int m = 1; m <= 4; ++m) {
        const QString name = u"map%1.jpg"_s.arg(m);
        QVERIFY(QFile::copy(QStringLiteral(ORVANTA_MAPS_DIR) + u'/' + name, m_maps.filePath(name)));
    }
    startStore();
}

void TestRestore::cleanup()
{
    stopWindow();
}

void TestRestore::restore_data()
{
    QTest::addColumn<Pairs>("store");
    QTest::addColumn<QStringList>("names");    // name boxes of slots 1..9 after the restore
    QTest::addColumn<QList<int>>("checked");   // dialog options that are selected
    QTest::addColumn<QList<int>>("unchecked"); // and some that are not
    QTest::addColumn<Pairs>("dialogTexts");    // "n=text" of dialog boxes
    QTest::addColumn<int>("map");              // the picture shown; 0: none
    QTest::addColumn<QStringList>("popups");   // the boxes at the first tick
    QTest::addColumn<Pairs>("written");        // what the store holds afterwards

    const QStringList presets = {u"ロンドン"_s,   u"ベルリン"_s,     u"モスクワ"_s,
                                 u"ジャカルタ"_s, u"東京"_s,         u"シドニー"_s,
                                 u"ホノルル"_s,   u"ロサンゼルス"_s, u"ニューヨーク"_s};
    const QList<int> rowOnes = {1, 6, 11, 16, 21, 26, 31, 36, 41};
    const QString london = u"ロンドン|03月01日(金)|PM 11:30:00"_s;
    const QString tokyo = u"東京|03月02日(土)|AM 08:30:00"_s;
    const QString newYork = u"ニューヨーク|03月01日(金)|PM 06:30:00"_s;
    const Pairs emptyPopupCities = {u"text21="_s, u"text22="_s, u"text23="_s,
                                    u"text24="_s, u"text25="_s, u"text26="_s};
    const Pairs otherMapsFalse = {u"option49=false"_s, u"option50=false"_s, u"option51=false"_s};

    QTest::newRow("only the first-run flag")
        << Pairs{u"option47=true"_s} << presets << rowOnes + QList<int>{48, 52, 55, 58}
        << QList<int>{49, 53, 54} << Pairs() << 1
        << QStringList{u"hidden"_s, u"hidden"_s, u"hidden"_s}
        << Pairs{u"option48=true"_s} + otherMapsFalse + emptyPopupCities +
               Pairs{u"pop1=1"_s, u"pop2=1"_s, u"pop3=1"_s, u"tiiki1=1"_s, u"tiiki9=1"_s};
    QTest::newRow("first-run defaults")
        << kFirstRunDefaults << presets << rowOnes + QList<int>{48, 53, 56, 59} << QList<int>{52}
        << Pairs() << 1 << QStringList{london, tokyo, newYork}
        << otherMapsFalse + emptyPopupCities + Pairs{u"pop1=2"_s};
    QTest::newRow("option48 false, option49 absent: map 2")
        << kFirstRunDefaults + u"option48=false" << presets << QList<int>{49} << QList<int>{48}
        << Pairs() << 2 << QStringList{newYork, london, tokyo}
        << Pairs{u"option48=false"_s, u"option49=true"_s, u"option50=false"_s};
    QTest::newRow("all map flags false: no picture, no map option")
        << kFirstRunDefaults + u"option48=false" + u"option49=false" + u"option50=false" +
               u"option51=false"
        << presets << QList<int>{53, 56, 59} << QList<int>{48, 49, 50, 51} << Pairs() << 0
        << QStringList{u"||"_s, u"||"_s, u"||"_s} // no pass runs: the boxes stay as created
        << Pairs{u"option48=false"_s, u"option51=false"_s, u"pop1=2"_s};
    QStringList custom3 = presets;
    custom3[2] = u"ニューデリー"_s;
    QTest::newRow("tiiki3 custom")
        << kFirstRunDefaults + u"tiiki3=5" + u"text5=5.5" + u"text6=ニューデリー" << custom3
        << QList<int>{15} << QList<int>{11} << Pairs{u"5=5.5"_s, u"6=ニューデリー"_s} << 1
        << QStringList{london, tokyo, newYork} << Pairs{u"tiiki3=5"_s};
    QTest::newRow("tiiki4 7: no row, the initial name")
        << kFirstRunDefaults + u"tiiki4=7" << presets << QList<int>{21}
        << QList<int>{16, 17, 18, 19, 20} << Pairs() << 1 << QStringList{london, tokyo, newYork}
        << Pairs{u"tiiki4=7"_s};
    QTest::newRow("tiiki2 a word: row 1 stored")
        << kFirstRunDefaults + u"tiiki2=zwei" << presets << QList<int>{6} << QList<int>{7}
        << Pairs() << 1 << QStringList{london, tokyo, newYork} << Pairs{u"tiiki2=1"_s};
    QTest::newRow("pop1 3: its stored city")
        << kFirstRunDefaults + u"pop1=3" + u"text21=-3" + u"text22=リオ" << presets
        << QList<int>{54} << QList<int>{52, 53} << Pairs{u"21=-3"_s, u"22=リオ"_s} << 1
        << QStringList{u"リオ|03月01日(金)|PM 08:30:00"_s, tokyo, newYork}
        << Pairs{u"pop1=3"_s, u"text21=-3"_s, u"text22=リオ"_s};
    // Another number selects no row: the box stays as the map's choice left it, shown, and
    // no tick writes it.
    QTest::newRow("pop1 4: no row, its box as it is")
        << kFirstRunDefaults + u"pop1=4" << presets << QList<int>{56} << QList<int>{52, 53, 54}
        << Pairs() << 1 << QStringList{u"||"_s, tokyo, newYork} << Pairs{u"pop1=4"_s};
    QTest::newRow("pop2 absent: hidden, 1 stored")
        << without(kFirstRunDefaults, u"pop2"_s) << presets << QList<int>{55} << QList<int>{56}
        << Pairs() << 1 << QStringList{london, u"hidden"_s, newYork} << Pairs{u"pop2=1"_s};
}

void TestRestore::restore()
{
    QFETCH(Pairs, store);
    QFETCH(QStringList, names);
    QFETCH(QList<int>, checked);
    QFETCH(QList<int>, unchecked);
    QFETCH(Pairs, dialogTexts);
    QFETCH(int, map);
    QFETCH(QStringList, popups);
    QFETCH(Pairs, written);
    put(store);

    loadWindow();
    QVERIFY(m_window->isVisible());
    CityDialog *d = dialog();
    QVERIFY(d);
    QVERIFY(!d->isVisible()); // created hidden
    for (int k = 1; k <= 9; ++k)
        QCOMPARE(m_window->nameBox(k)->text(), names[k - 1]);
    for (int n : checked)
        QVERIFY2(d->option(n)->isChecked(), qPrintable(u"Option%1"_s.arg(n)));
    for (int n : unchecked)
        QVERIFY2(!d->option(n)->isChecked(), qPrintable(u"Option%1"_s.arg(n)));
    for (const QString &pair : dialogTexts) {
        const auto [n, text] = split(pair);
        QCOMPARE(d->text(n.toInt())->text(), text);
    }
    if (map)
        QCOMPARE(m_window->picture()->pixmap().toImage(), mapImage(map));
    else
        QVERIFY(m_window->picture()->pixmap().isNull());
    for (int k = 1; k <= 9; ++k)
        QCOMPARE(m_window->timeBox(k)->text(), QString()); // until the first tick

    m_window->tick();
    for (int box = 1; box <= 3; ++box)
        QCOMPARE(popupShown(box), popups[box - 1]);
    for (const QString &pair : written) {
        const auto [key, value] = split(pair);
        QCOMPARE(stored(key), value);
    }
}

void TestRestore::pictureFileUnusable_data()
{
    QTest::addColumn<QByteArray>("bytes"); // map1.jpg's new content; null: no file

    QFile good(QStringLiteral(ORVANTA_MAPS_DIR) + u"/map1.jpg"_s);
    QVERIFY(good.open(QIODevice::ReadOnly));
    const QByteArray jpeg = good.readAll();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImage(40, 20, QImage::Format_RGB32).save(&buffer, "PNG");

    QTest::newRow("missing") << QByteArray();
    QTest::newRow("empty") << QByteArray("");
    QTest::newRow("truncated") << jpeg.left(jpeg.size() / 2);
    QTest::newRow("not a JPEG") << png;
}

void TestRestore::pictureFileUnusable()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(QFile::remove(m_maps.filePath(u"map1.jpg"_s)));
    if (!bytes.isNull()) {
        QFile file(m_maps.filePath(u"map1.jpg"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    put(kFirstRunDefaults);
    put({u"option48="_s}); // absent: the restore writes it
    loadWindow();
    // Blank, silent, and the flag is written all the same.
    QVERIFY(m_window->picture()->pixmap().isNull());
    QCOMPARE(stored(keys::mapFlag(1)), u"true"_s);
    m_window->tick();
    QCOMPARE(m_window->timeBox(5)->text(), u"02日 08:30"_s);
    QCOMPARE(popupShown(2), u"東京|03月02日(土)|AM 08:30:00"_s);

    // A choice of a sound map shows it; going back to the broken one keeps it.
    dialog()->selectOption(form2::mapOption(2));
    QCOMPARE(m_window->picture()->pixmap().toImage(), mapImage(2));
    dialog()->selectOption(form2::mapOption(1));
    QCOMPARE(m_window->picture()->pixmap().toImage(), mapImage(2));
    QCOMPARE(stored(keys::mapFlag(1)), u"true"_s);
    QCOMPARE(stored(keys::mapFlag(2)), u"false"_s);
}

void TestRestore::eachPictureDecodedOnce_data()
{
    QTest::addColumn<Pairs>("store");
    QTest::addColumn<int>("map");
    QTest::newRow("map 1") << kFirstRunDefaults << 1;
    QTest::newRow("map 4, others absent")
        << without(kFirstRunDefaults, u"option48"_s) + u"option48=false" + u"option49=false" +
               u"option50=false"
        << 4;
}

// The restore's map step and the dialog's load step both show the stored map: one decode.
// Choosing the shown map again decodes nothing either; another map is decoded when chosen.
void TestRestore::eachPictureDecodedOnce()
{
    QFETCH(Pairs, store);
    QFETCH(int, map);
    put(store);
    const int before = map_picture::decodeCount();
    loadWindow();
    QCOMPARE(m_window->picture()->pixmap().toImage(), mapImage(map));
    const int afterStart = map_picture::decodeCount() - before - 1; // mapImage() decodes too
    QCOMPARE(afterStart, 1);

    dialog()->selectOption(form2::mapOption(map));
    QCOMPARE(map_picture::decodeCount() - before - 1, 1);
    dialog()->selectOption(map == 1 ? 49 : 48);
    QCOMPARE(map_picture::decodeCount() - before - 1, 2);
    QCOMPARE(m_window->picture()->pixmap().toImage(), mapImage(map == 1 ? 2 : 1));
}

void TestRestore::windowState_data()
{
    QTest::addColumn<QString>("stored"); // winstate; null: absent
    QTest::addColumn<int>("state");

    QTest::newRow("absent") << QString() << int(Qt::WindowNoState);
    QTest::newRow("0") << u"0"_s << int(Qt::WindowNoState);
    QTest::newRow("1 minimised") << u"1"_s << int(Qt::WindowMinimized);
    // Read, and refused: the window has no maximise, and maximised it would show the map in
    // a corner of the screen.
    QTest::newRow("2 maximised") << u"2"_s << int(Qt::WindowNoState);
    QTest::newRow("3") << u"3"_s << int(Qt::WindowNoState);
    QTest::newRow("not a number") << u"max"_s << int(Qt::WindowNoState);
}

void TestRestore::windowState()
{
    QFETCH(QString, stored);
    QFETCH(int, state);
    put(kFirstRunDefaults);
    if (!stored.isNull())
        m_store->write(keys::position(), keys::winState(), stored);
    loadWindow();
    QCOMPARE(int(m_window->windowState()), state);
    // The state is the window's own business: nothing is written at start.
    QCOMPARE(m_store->read(keys::position(), keys::winState(), u"absent"_s),
             stored.isNull() ? u"absent"_s : stored);
}

void TestRestore::noTickBeforeTheRestoreEnds()
{
    put(kFirstRunDefaults);
    createWindow();
    QVERIFY(!m_window->timer().isActive());
    QVERIFY(!m_window->isLoaded());
    m_window->load();
    QVERIFY(m_window->isLoaded());
    QVERIFY(m_window->timer().isActive());
    // The timer's first tick fills the times.
    QTRY_COMPARE_WITH_TIMEOUT(m_window->timeBox(5)->text(), u"02日 08:30"_s, 3000);
    // Showing again after a hide, or loading again, does not restore again.
    const QByteArray before = storedFile();
    QVERIFY(m_window->choices().isLoaded());
    m_window->hide();
    m_window->show();
    m_window->load();
    QCOMPARE(storedFile(), before);
    QCOMPARE(m_window->cityDialog().builtView(), nullptr);
}

void TestRestore::dialogClosedAfterTheRestore()
{
    put(kFirstRunDefaults);
    loadWindow();
    m_window->tick();
    dialog()->command(form2::kCloseButton)->click(); // "終了"
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(m_window->cityDialog().builtView(), nullptr);
    QVERIFY(!m_window->choices().isLoaded());
    // Another picture at map 1's path, so that the load step's showing of map 1 can be seen:
    // the file it showed before is unchanged otherwise and would not be read again.
    QVERIFY(QFile::remove(m_maps.filePath(u"map1.jpg"_s)));
    QVERIFY(QFile::copy(m_maps.filePath(u"map3.jpg"_s), m_maps.filePath(u"map1.jpg"_s)));
    m_clock.set(kMorning.addSecs(2));
    m_window->tick();
    // The tick's read loaded the choices again, without building the window; their load
    // step chose map 1 again.
    QVERIFY(m_window->choices().isLoaded());
    QCOMPARE(m_window->cityDialog().builtView(), nullptr);
    QCOMPARE(m_window->picture()->pixmap().toImage(), mapImage(3));
    QCOMPARE(popupShown(1), u"ロンドン|03月01日(金)|PM 11:30:02"_s);
}

void TestRestore::settingsOpensTheRestoredDialog()
{
    put(kFirstRunDefaults + u"tiiki3=5" + u"text5=5.5" + u"text6=ニューデリー");
    loadWindow();
    QCOMPARE(m_window->cityDialog().builtView(), nullptr);      // no window on the way to the map
    m_window->findChild<QPushButton *>(u"Command2"_s)->click(); // "設定"
    // The window of the restored choices, built and shown.
    CityDialog *d = m_window->cityDialog().builtView();
    QVERIFY(d && d->isVisible());
    QVERIFY(d->option(form2::slotOption(3, kCustomRow))->isChecked());
    QCOMPARE(d->text(form2::slotNameBox(3))->text(), u"ニューデリー"_s);
    QVERIFY(d->text(form2::kClockZoneOffsetBox)->isReadOnly());
    QVERIFY(d->option(form2::mapOption(1))->isChecked() &&
            d->option(form2::popupOption(1, kPopupPreset))->isChecked());
    QCOMPARE(m_window->nameBox(3)->text(), u"ニューデリー"_s);
}

QTEST_MAIN(TestRestore)
#include "tst_restore.moc"
