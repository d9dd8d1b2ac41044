// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "city_dialog.h"
#include "city_dialog_layout.h"
#include "daylight_shade.h"
#include "japanese_fonts.h"
#include "main_window.h"
#include "map_projection.h"
#include "sun.h"
#include "window_fixture.h"

#include <libnova/julian_day.h>
#include <libnova/solar.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTimeZone>

using namespace orvanta;
using namespace Qt::StringLiterals;

namespace {

// The March equinox of 2024 fell at 03:06 UTC; at noon the sun stands over the equator.
const QDateTime kEquinoxNoon(QDate(2024, 3, 20), QTime(12, 0), Qt::UTC);

int luminance(QColor c)
{
    return qGray(c.rgb());
}

class PaintCounter : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

} // namespace

class TestDaylight : public QObject, protected testing::WindowFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { installJapaneseFonts(); }
    void init() { startStore(); }
    void cleanup() { stopWindow(); }

    void subsolarPoint_data();
    void subsolarPoint();
    void libnovaSunIsOfJ2000();
    void storedChoice_data();
    void storedChoice();
    void itemStoresAndSwitches();
    void noonKeepsColourMidnightIsDarker_data();
    void noonKeepsColourMidnightIsDarker();
    void followsMapChoiceAtOnce();
    void sameShadeAtTwiceTheDensity();
    void minuteRepaintsOnlyTheTwilight();
    void redrawsByMinuteNotByTick();
    void minuteStepShowsAWholeDrawing();
    void menuOpensOverMapAndSlots();
    void accessible();

private:
    void loadWithDaylight(const QString &stored, int map = 1)
    {
        writeFirstRunDefaults();
        for (int m = 1; m <= kMapCount; ++m)
            m_store->write(keys::time(), keys::mapFlag(m), m == map ? u"true"_s : u"false"_s);
        if (!stored.isNull())
            m_store->write(keys::orvanta(), keys::daylight(), stored);
        loadWindow();
    }

    QAction *item() const
    {
        return m_window->contextMenu()->findChild<QAction *>(u"daylightAction"_s);
    }

    QImage map() const { return m_window->picture()->grab().toImage(); }

    // Where a point of the earth falls on the picture of map m.
    static QPoint at(int map, double longitude, double latitude)
    {
        const double centre = maps::kMaps[map - 1].centreLongitude;
        const QPointF p =
            maps::project(centre + std::remainder(longitude - centre, 360.0), latitude, centre);
        return {int(p.x()), int(p.y())};
    }
};

void TestDaylight::subsolarPoint_data()
{
    QTest::addColumn<QDateTime>("instant");
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    // Almanac values: the declination, and the longitude where the equation of time puts
    // the sun (apparent noon 7.5 minutes before mean noon in March, 1.6 in June, 1.7 after
    // it in December).
    QTest::newRow("equinox noon") << kEquinoxNoon << 0.15 << 1.87;
    QTest::newRow("equinox midnight")
        << QDateTime(QDate(2024, 3, 20), QTime(0, 0), Qt::UTC) << -0.05 << -178.13;
    QTest::newRow("June solstice 03:00")
        << QDateTime(QDate(2024, 6, 20), QTime(3, 0), Qt::UTC) << 23.43 << 135.4;
    QTest::newRow("December solstice, local time of Tokyo")
        << QDateTime(QDate(2024, 12, 21), QTime(21, 0), QTimeZone(9 * 3600)) << -23.44 << -0.43;
}

void TestDaylight::subsolarPoint()
{
    QFETCH(QDateTime, instant);
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    const sun::Subsolar sun = sun::subsolarPoint(instant);
    // Tighter than the third of a degree by which libnova's own frame misses.
    QVERIFY2(std::abs(sun.latitude - latitude) < 0.03, qPrintable(QString::number(sun.latitude)));
    QVERIFY2(std::abs(sun.longitude - longitude) < 0.08,
             qPrintable(QString::number(sun.longitude)));
}

void TestDaylight::libnovaSunIsOfJ2000()
{
    // Pins the library fault that subsolarPoint() corrects: at the 2024 equinox noon the
    // almanac's declination is 0.15°, libnova's "apparent" one that of eight hours earlier.
    // When this fails, libnova has been mended and the precession must go.
    time_t seconds = kEquinoxNoon.toSecsSinceEpoch();
    ln_equ_posn position{};
    ln_get_solar_equ_coords(ln_get_julian_from_timet(&seconds), &position);
    QVERIFY2(std::abs(position.dec - 0.014) < 0.01, qPrintable(QString::number(position.dec)));
}

void TestDaylight::storedChoice_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("on");
    QTest::newRow("absent") << QString() << false;
    QTest::newRow("true") << u"true"_s << true;
    QTest::newRow("TRUE") << u"TRUE"_s << true;
    QTest::newRow("false") << u"false"_s << false;
    QTest::newRow("no flag") << u"yes"_s << false;
}

void TestDaylight::storedChoice()
{
    QFETCH(QString, stored);
    QFETCH(bool, on);
    loadWithDaylight(stored);
    QVERIFY(item()->isCheckable());
    QCOMPARE(item()->isChecked(), on);
    QCOMPARE(m_window->daylightShade()->isVisible(), on);
    QCOMPARE(m_window->daylightShade()->timer().isActive(), on);
    // Loading reads the choice and writes nothing back.
    QCOMPARE(m_store->read(keys::orvanta(), keys::daylight(), u"(none)"_s),
             stored.isNull() ? u"(none)"_s : stored);
}

void TestDaylight::itemStoresAndSwitches()
{
    loadWithDaylight(QString());
    QAction *daylight = item();
    QCOMPARE(m_window->contextMenu()->actions().indexOf(daylight), 1);
    QCOMPARE(daylight->text(), u"昼と夜を表示する"_s);

    daylight->trigger();
    QCOMPARE(m_store->read(keys::orvanta(), keys::daylight()), u"true"_s);
    QVERIFY(m_window->daylightShade()->isVisible());
    QCOMPARE(m_window->daylightShade()->geometry(), QRect(0, 0, 865, 500));

    daylight->trigger();
    QCOMPARE(m_store->read(keys::orvanta(), keys::daylight()), u"false"_s);
    QVERIFY(!m_window->daylightShade()->isVisible());
    QVERIFY(!m_window->daylightShade()->timer().isActive());
    // Our own choice never lands in the designed sections.
    QCOMPARE(m_store->read(keys::time(), keys::daylight(), u"(none)"_s), u"(none)"_s);
}

void TestDaylight::noonKeepsColourMidnightIsDarker_data()
{
    QTest::addColumn<int>("map");
    QTest::newRow("map 1, 150°E") << 1;
    QTest::newRow("map 2, Greenwich") << 2;
    QTest::newRow("map 3, 150°E, hour meridians") << 3;
    QTest::newRow("map 4, Greenwich, hour meridians") << 4;
}

void TestDaylight::noonKeepsColourMidnightIsDarker()
{
    QFETCH(int, map);
    m_clock.set(kEquinoxNoon);
    loadWithDaylight(u"false"_s, map);
    const QImage plain = this->map();
    item()->trigger();
    const QImage shaded = this->map();

    const sun::Subsolar sun = sun::subsolarPoint(kEquinoxNoon);
    for (double latitude : {0.0, 30.0, -30.0}) {
        const QPoint noon = at(map, sun.longitude, latitude);
        const QPoint midnight = at(map, sun.longitude + 180.0, latitude);
        QCOMPARE(shaded.pixelColor(noon), plain.pixelColor(noon));
        // Darker in every channel, and by a clear step.
        const QColor day = plain.pixelColor(midnight), night = shaded.pixelColor(midnight);
        QVERIFY(night.red() <= day.red() && night.green() <= day.green() &&
                night.blue() <= day.blue());
        QVERIFY2(luminance(night) < luminance(day) * 7 / 10,
                 qPrintable(u"%1 -> %2"_s.arg(day.name(), night.name())));

        // Six hours after noon the sun stands 4° below the horizon: twilight, between the two.
        const QPoint dusk = at(map, sun.longitude + 94.0, latitude / 3);
        const int duskDay = luminance(plain.pixelColor(dusk));
        const int duskShaded = luminance(shaded.pixelColor(dusk));
        QVERIFY2(duskShaded < duskDay && duskShaded > duskDay * 7 / 10,
                 qPrintable(u"%1 -> %2"_s.arg(duskDay).arg(duskShaded)));
    }
}

void TestDaylight::followsMapChoiceAtOnce()
{
    m_clock.set(kEquinoxNoon);
    loadWithDaylight(u"true"_s, 1);
    // Noon at Greenwich: on map 1 that place is 150° west of the centre, near midnight there.
    const QPoint greenwichOnMap2 = at(2, 0, 0);
    QVERIFY(luminance(map().pixelColor(at(1, 180, 0))) < luminance(map().pixelColor(at(1, 0, 0))));

    m_window->cityDialog().loadedView()->selectOption(form2::mapOption(2));
    const QImage shaded = map();
    item()->trigger();
    const QImage plain = map();
    QCOMPARE(shaded.pixelColor(greenwichOnMap2), plain.pixelColor(greenwichOnMap2));
    QVERIFY(luminance(shaded.pixelColor(at(2, 178, 0))) <
            luminance(plain.pixelColor(at(2, 178, 0))) * 7 / 10);
}

void TestDaylight::sameShadeAtTwiceTheDensity()
{
    // On a 2x screen the shade is drawn for the device pixels over the same earth.
    const sun::Subsolar sun = sun::subsolarPoint(kEquinoxNoon.addDays(90));
    QImage single(865, 500, QImage::Format_ARGB32_Premultiplied);
    QImage twice(1730, 1000, QImage::Format_ARGB32_Premultiplied);
    drawNightShade(single, 150.0, sun);
    drawNightShade(twice, 150.0, sun);
    int shaded = 0;
    for (int y = 5; y < 500; y += 10) {
        for (int x = 5; x < 865; x += 10) {
            const int alpha = qAlpha(single.pixel(x, y));
            const int finer =
                (qAlpha(twice.pixel(2 * x, 2 * y)) + qAlpha(twice.pixel(2 * x + 1, 2 * y + 1))) / 2;
            QVERIFY2(std::abs(alpha - finer) <= 4,
                     qPrintable(u"(%1, %2): %3 against %4"_s.arg(x).arg(y).arg(alpha).arg(finer)));
            shaded += alpha > 0;
        }
    }
    // About half the earth is in the night or its twilight.
    QVERIFY(shaded > 4000 / 3 && shaded < 4300 * 2 / 3);
}

void TestDaylight::minuteRepaintsOnlyTheTwilight()
{
    QImage shade(865, 500, QImage::Format_ARGB32_Premultiplied);
    drawNightShade(shade, 0.0, sun::subsolarPoint(kEquinoxNoon));
    QVERIFY(drawNightShade(shade, 0.0, sun::subsolarPoint(kEquinoxNoon)).isEmpty());

    const QImage before = shade.copy();
    const QRegion changed =
        drawNightShade(shade, 0.0, sun::subsolarPoint(kEquinoxNoon.addSecs(60)));
    int differing = 0;
    for (int y = 0; y < shade.height(); ++y) {
        for (int x = 0; x < shade.width(); ++x) {
            if (shade.pixel(x, y) != before.pixel(x, y)) {
                ++differing;
                QVERIFY2(changed.contains(QPoint(x, y)), qPrintable(u"(%1, %2)"_s.arg(x).arg(y)));
            }
        }
    }
    QVERIFY(differing > 0);
    qint64 area = 0;
    for (const QRect &r : changed)
        area += qint64(r.width()) * r.height();
    // The two twilight bands, not the map.
    QVERIFY2(area < 865 * 500 / 5, qPrintable(QString::number(area)));
}

void TestDaylight::redrawsByMinuteNotByTick()
{
    m_clock.set(kEquinoxNoon);
    loadWithDaylight(u"true"_s, 2);
    const QPoint greenwich = at(2, 0, 0);
    const QColor noon = map().pixelColor(greenwich);

    // A tick that moves the popups' seconds repaints their lines, not the shade beneath.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_window->tick();
    QCoreApplication::processEvents();
    const QString seconds = m_window->popupLine(2, 3)->text();
    PaintCounter paints;
    m_window->daylightShade()->installEventFilter(&paints);
    m_clock.set(kEquinoxNoon.addSecs(1));
    m_window->tick();
    QCoreApplication::processEvents();
    QVERIFY(m_window->popupLine(2, 3)->text() != seconds);
    QCOMPARE(paints.paints, 0);

    // The computer's clock is set forward half a day: Greenwich is at midnight now.
    m_clock.set(kEquinoxNoon.addSecs(12 * 3600));
    m_window->tick();
    QCoreApplication::processEvents();
    QCOMPARE(map().pixelColor(greenwich), noon);

    // A monotonic timer of a minute, so the clock's jump cannot put it off.
    QTimer &timer = m_window->daylightShade()->timer();
    QVERIFY(timer.isActive());
    QVERIFY(!timer.isSingleShot());
    QCOMPARE(timer.interval(), 60'000);
    QCOMPARE(timer.timerType(), Qt::PreciseTimer);
    QVERIFY(timer.remainingTime() <= 60'000);
    timer.start(1); // what the minute brings, without waiting for it
    QTRY_VERIFY(luminance(map().pixelColor(greenwich)) < luminance(noon) * 7 / 10);
}

void TestDaylight::minuteStepShowsAWholeDrawing()
{
    m_clock.set(kEquinoxNoon);
    loadWithDaylight(u"true"_s, 1);
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QLabel *picture = m_window->picture();
    // What the screen shows: the window's last painting, partial repaints included.
    const auto shown = [&] {
        QCoreApplication::processEvents();
        const QPoint at = picture->mapTo(m_window.get(), QPoint());
        return m_window->screen()
            ->grabWindow(m_window->winId(), at.x(), at.y(), picture->width(), picture->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    const QImage before = shown();
    const auto threads = [] { return QDir(u"/proc/self/task"_s).count(); };
    const qsizetype threadsBefore = threads();

    // Ten minutes on, so that the twilight moves by a few pixels and only its bands repaint.
    m_clock.set(kEquinoxNoon.addSecs(600));
    m_window->daylightShade()->timer().start(1);
    QTRY_VERIFY(shown() != before);
    // The map beneath the bands and the popups over them, as a whole drawing gives them
    // (where the window shows the picture: it is three pixels wider than the window).
    const QImage screen = shown();
    QCOMPARE(screen, picture->grab(QRect(QPoint(), screen.size()))
                         .toImage()
                         .convertToFormat(QImage::Format_RGB32));
    // Drawn in this thread: Qt's raster engine starts its pool of threads for a blend under
    // a clip of many rectangles. (Pool threads of earlier paintings may end meanwhile.)
    QCOMPARE_LE(threads(), threadsBefore);
}

void TestDaylight::menuOpensOverMapAndSlots()
{
    loadWithDaylight(QString());
    QMenu *menu = m_window->contextMenu();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // Through the window system, as a user's click comes, so that Qt makes the context
    // menu event from the press and gives it to the widget under the pointer.
    QWindow *window = m_window->windowHandle();
    for (QWidget *target :
         {static_cast<QWidget *>(m_window->picture()), static_cast<QWidget *>(m_window->timeBox(3)),
          static_cast<QWidget *>(m_window->nameBox(9))}) {
        QTest::mouseClick(window, Qt::RightButton, {}, target->mapTo(m_window.get(), QPoint(5, 5)));
        QTRY_VERIFY2(menu->isVisible(), qPrintable(target->objectName()));
        menu->close();
        QTRY_VERIFY(!menu->isVisible());
    }
    // The Menu key: X11's platform plugin turns it into a keyboard context menu event for
    // the focus widget; the offscreen one does not, so the event is sent as it would arrive.
    QWidget *focus = m_window->timeBox(3);
    QContextMenuEvent key(QContextMenuEvent::Keyboard, focus->rect().center(),
                          focus->mapToGlobal(focus->rect().center()));
    QApplication::sendEvent(focus, &key);
    QTRY_VERIFY(menu->isVisible());
    // By keyboard alone: Enter on the second item, after "夏時間を反映する", turns it on.
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);
    QTRY_VERIFY(!menu->isVisible());
    QCOMPARE(m_store->read(keys::orvanta(), keys::daylight()), u"true"_s);
}

void TestDaylight::accessible()
{
    loadWithDaylight(u"true"_s);
    QMenu *menu = m_window->contextMenu();
    menu->popup(m_window->mapToGlobal(QPoint(100, 100)));
    QTRY_VERIFY(menu->isVisible());
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(menu);
    QVERIFY(iface);
    QAccessibleInterface *entry = nullptr;
    for (int i = 0; i < iface->childCount(); ++i) {
        if (iface->child(i)->text(QAccessible::Name) == u"昼と夜を表示する"_s)
            entry = iface->child(i);
    }
    QVERIFY(entry);
    QVERIFY(entry->state().checkable);
    QVERIFY(entry->state().checked);
    menu->close();
    QAccessibleInterface *shade = QAccessible::queryAccessibleInterface(m_window->daylightShade());
    QCOMPARE(shade->text(QAccessible::Name), u"昼と夜"_s);
}

QTEST_MAIN(TestDaylight)
#include "tst_daylight.moc"
