// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "map_picture.h"
#include "window_fixture.h"

#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QWindow>

using namespace orvanta;
using namespace Qt::StringLiterals;
using orvanta::testing::screenNamed;

// The map on a desktop of three screens: of the usual density, of twice it and of 1.5 times.
class TestMapScreens : public QObject, protected testing::WindowFixture
{
    Q_OBJECT

private slots:
    void init()
    {
        startStore();
        writeFirstRunDefaults();
    }
    void cleanup() { stopWindow(); }
    void screens();
    void followsTheScreen();
};

void TestMapScreens::screens()
{
    QCOMPARE(QGuiApplication::screens().size(), 3);
    QVERIFY(screenNamed(u"plain"_s) && screenNamed(u"dense"_s) && screenNamed(u"between"_s));
    QCOMPARE(screenNamed(u"plain"_s)->devicePixelRatio(), 1.0);
    QCOMPARE(screenNamed(u"dense"_s)->devicePixelRatio(), 2.0);
    QCOMPARE(screenNamed(u"between"_s)->devicePixelRatio(), 1.5);
}

// The window opens on the plain screen with the 1x map; moved to the dense screen it shows
// the 2x picture at the same layout size, on the screen between them the 2x picture shrunk
// to that screen's pixels, and back again the 1x one. Each move decodes once.
void TestMapScreens::followsTheScreen()
{
    QScreen *const plain = screenNamed(u"plain"_s);
    QScreen *const dense = screenNamed(u"dense"_s);
    loadWindow();
    QCOMPARE(m_window->screen(), plain);
    const auto shown = [this] { return m_window->picture()->pixmap(); };
    QCOMPARE(shown().size(), QSize(865, 500));
    QCOMPARE(shown().devicePixelRatio(), 1.0);

    const int before = map_picture::decodeCount();
    m_window->windowHandle()->setScreen(dense);
    QTRY_COMPARE(m_window->screen(), dense);
    QCOMPARE(shown().size(), QSize(1730, 1000));
    QCOMPARE(shown().devicePixelRatio(), 2.0);
    QCOMPARE(shown().deviceIndependentSize(), QSizeF(865, 500));
    QCOMPARE(map_picture::decodeCount() - before, 1);

    QScreen *const between = screenNamed(u"between"_s);
    m_window->windowHandle()->setScreen(between);
    QTRY_COMPARE(m_window->screen(), between);
    QCOMPARE(shown().devicePixelRatio(), 1.5);
    QCOMPARE(shown().size(), QSize(1298, 750));
    QCOMPARE(map_picture::decodeCount() - before, 2);

    m_window->windowHandle()->setScreen(plain);
    QTRY_COMPARE(m_window->screen(), plain);
    QCOMPARE(shown().size(), QSize(865, 500));
    QCOMPARE(shown().devicePixelRatio(), 1.0);
    QCOMPARE(map_picture::decodeCount() - before, 3);
}

QTEST_MAIN(TestMapScreens)
#include "tst_map_screens.moc"
