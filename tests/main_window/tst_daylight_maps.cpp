// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "city_dialog.h"
#include "city_dialog_layout.h"
#include "daylight_shade.h"
#include "japanese_fonts.h"
#include "main_window.h"
#include "window_fixture.h"

#include <QLabel>
#include <QPaintEvent>
#include <QScreen>
#include <QTest>
#include <QWindow>

using namespace orvanta;
using namespace Qt::StringLiterals;
using orvanta::testing::screenNamed;

namespace {

// Where a widget was painted since the last look.
class PaintedRegion : public QObject
{
public:
    QRegion region;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            region += static_cast<QPaintEvent *>(event)->region();
        return false;
    }
};

const QDateTime kEquinoxNoon(QDate(2024, 3, 20), QTime(12, 0), Qt::UTC);

} // namespace

// Day and night over the map after a change of map, on screens of one and two densities: the
// screen shows what a start on the new map shows, never a part of the map before.
class TestDaylightMaps : public QObject, protected testing::WindowFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(!installJapaneseFonts().isEmpty()); }
    void cleanup() { stopWindow(); }
    void changeOfMapShowsTheNewMapWhole_data();
    void changeOfMapShowsTheNewMapWhole();

private:
    // A new start with the shading on, map `map` stored, the window on `screen`.
    void startOn(QScreen *screen, int map)
    {
        stopWindow();
        startStore();
        m_clock.set(kEquinoxNoon);
        writeFirstRunDefaults();
        for (int m = 1; m <= 4; ++m)
            m_store->write(keys::time(), keys::mapFlag(m), m == map ? u"true"_s : u"false"_s);
        m_store->write(keys::orvanta(), keys::daylight(), u"true"_s);
        loadWindow();
        // Moved there as a user drags it: the restore keeps to the primary screen.
        m_window->move(screen->geometry().topLeft());
        QTRY_COMPARE(m_window->screen(), screen);
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QCOMPARE(m_window->picture()->pixmap().devicePixelRatio(), screen->devicePixelRatio());
        QVERIFY(m_window->daylightShade()->isVisible());
        m_window->tick();
    }

    // What the screen shows of the map: the window's last painting, partial repaints included,
    // in the screen's own pixels. The offscreen platform reads it back only from a window at
    // the origin of a screen of one density.
    bool canReadScreen() const
    {
        return m_window->pos().isNull() && m_window->devicePixelRatio() == 1.0;
    }
    QImage shown() const
    {
        QCoreApplication::processEvents();
        const QRect picture(m_window->picture()->mapTo(m_window.get(), QPoint()),
                            m_window->picture()->size());
        return m_window->screen()
            ->grabWindow(m_window->winId(), picture.x(), picture.y(), picture.width(),
                         picture.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }

    // As the user's click does, with the tick that fills the popups it moved.
    void chooseMap(int map)
    {
        m_window->cityDialog().loadedView()->selectOption(form2::mapOption(map));
        m_window->tick();
    }
};

void TestDaylightMaps::changeOfMapShowsTheNewMapWhole_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<int>("first");
    QTest::addColumn<QList<int>>("changes");
    // Maps 1 and 3 are centred on 150°E, 2 and 4 on Greenwich.
    QTest::newRow("1x, 2 then 1") << u"plain"_s << 1 << QList<int>{2, 1};
    QTest::newRow("1x, from 2 to 1") << u"plain"_s << 2 << QList<int>{1};
    QTest::newRow("1x, 3 to 4 to 1") << u"plain"_s << 3 << QList<int>{4, 1};
    QTest::newRow("2x, 2 then 1") << u"dense"_s << 1 << QList<int>{2, 1};
    QTest::newRow("2x, from 2 to 1") << u"dense"_s << 2 << QList<int>{1};
}

void TestDaylightMaps::changeOfMapShowsTheNewMapWhole()
{
    QFETCH(QString, screen);
    QFETCH(int, first);
    QFETCH(QList<int>, changes);
    QScreen *const on = screenNamed(screen);
    QVERIFY(on);

    // What a start on each map shows at this instant: drawn whole, and on the screen.
    QHash<int, QImage> drawn, shownAtStart;
    for (int map : changes) {
        if (drawn.contains(map))
            continue;
        startOn(on, map);
        if (QTest::currentTestFailed())
            return;
        drawn[map] = m_window->picture()->grab().toImage();
        QCOMPARE(drawn[map].size(), m_window->picture()->size() * on->devicePixelRatio());
        if (canReadScreen())
            shownAtStart[map] = shown();
    }

    startOn(on, first);
    if (QTest::currentTestFailed())
        return;
    QWidget *const shade = m_window->daylightShade();
    PaintedRegion painted;
    shade->installEventFilter(&painted);
    for (int map : changes) {
        painted.region = QRegion();
        chooseMap(map);
        QCoreApplication::processEvents();
        const QString at = u"map %1"_s.arg(map);
        // The new map beneath is painted again whole, not only where the shade moved.
        QVERIFY2((shade->visibleRegion() - painted.region).isEmpty(), qPrintable(at));
        QVERIFY2(m_window->picture()->grab().toImage() == drawn[map], qPrintable(at));
        if (canReadScreen())
            QVERIFY2(shown() == shownAtStart[map], qPrintable(at));
    }
}

QTEST_MAIN(TestDaylightMaps)
#include "tst_daylight_maps.moc"
