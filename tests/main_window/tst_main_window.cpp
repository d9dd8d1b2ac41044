// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "city_dialog_layout.h"
#include "clock.h"
#include "daylight_shade.h"
#include "japanese_fonts.h"
#include "line_edit_whole.h"
#include "main_window.h"
#include "project_facts.h"
#include "settings_keys.h"
#include "settings_store.h"
#include "time_zone_override.h"
#include "window_fixture.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QFontInfo>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPaintEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace orvanta;
using orvanta::testing::kMorning;
using namespace Qt::StringLiterals;

namespace {

// A clock that moves a second on at every reading, starting one second before a minute
// turns: two readings within one tick would show two different minutes.
class RunningClock final : public Clock
{
public:
    mutable int readings = 0;
    QDateTime localNow() const override
    {
        return QDateTime(QDate(2024, 3, 2), QTime(8, 30, 59)).addSecs(readings++);
    }
};

// Paints of the watched widgets, by name, and shows and hides of any of them.
class PaintWatch : public QObject
{
public:
    QSet<QString> painted;
    int showHides = 0;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            painted.insert(o->objectName());
        if (e->type() == QEvent::Show || e->type() == QEvent::Hide)
            ++showHides;
        return false;
    }
};

// Relative luminance and contrast ratio as the accessibility guidelines reckon them.
double luminance(const QColor &colour)
{
    const auto channel = [](double c) {
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The contrast of a box's text as drawn: its background against the glyph pixel that
// stands out most from it.
double drawnContrast(QLineEdit *box)
{
    const QImage image = box->grab().toImage();
    const QColor background = image.pixelColor(0, 0);
    double most = 1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            most = std::max(most, contrast(background, image.pixelColor(x, y)));
    }
    return most;
}

// What dark themes set: light text on dark windows, boxes and buttons.
QPalette darkPalette()
{
    QPalette palette(QColor(60, 60, 60), QColor(53, 53, 53));
    palette.setColor(QPalette::WindowText, QColor(238, 238, 238));
    palette.setColor(QPalette::Base, QColor(35, 35, 35));
    palette.setColor(QPalette::Text, QColor(238, 238, 238));
    palette.setColor(QPalette::ButtonText, QColor(238, 238, 238));
    return palette;
}

} // namespace

class TestMainWindow : public QObject, protected testing::WindowFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void window();
    void controls_data();
    void controls();
    void tabOrder();
    void timeTextsShowWhole();
    void boxesPaintEveryPixel();
    void textsReadableUnderTheme_data();
    void textsReadableUnderTheme();
    void initialTexts();
    void firstRunDefaultsAtFixedInstant();
    void slotChoice_data();
    void slotChoice();
    void unshowableTimeIsClearedEveryTick();
    void onlyChangedTextsRepaint_data();
    void onlyChangedTextsRepaint();
    void tickInterval_data();
    void tickInterval();
    void timerRunsPrecise();
    void timerKeepsPhase();
    void oneClockReadingPerTick();
    void boxesAreNamedByTheirCity();

    void popupsAtFirstRunDefaults();
    void popupPlacement_data();
    void popupPlacement();
    void hiddenPopupKeepsItsLines();
    void tickShowsAHiddenBoxAgain_data();
    void tickShowsAHiddenBoxAgain();
    void noPassRunsWhenEveryMapKeyIsFalse();
    void customNameFollowsTheBoxWhileTicking();
    void dialogClosedBetweenTicks();

    void menuItemsStoreApplyAndFollowTheFile_data();
    void menuItemsStoreApplyAndFollowTheFile();
    void computerClockOnAnotherOffsetIsTold_data();
    void computerClockOnAnotherOffsetIsTold();

private:
    void store(const QString &key, const QString &value)
    {
        m_store->write(keys::time(), key, value);
    }

    QString timeText(int slot) const { return m_window->timeBox(slot)->text(); }

    QString m_face;
};

void TestMainWindow::initTestCase()
{
    m_face = installJapaneseFonts();
    QVERIFY2(!m_face.isEmpty(), "a Japanese Gothic face must be installed");
}

void TestMainWindow::init()
{
    startWindow();
}

void TestMainWindow::cleanup()
{
    stopWindow();
}

void TestMainWindow::window()
{
    QCOMPARE(m_window->objectName(), u"Form1"_s);
    QCOMPARE(m_window->windowTitle(), u"Orvanta Ver " ORVANTA_VERSION ""_s);
    QCOMPARE(m_window->size(), QSize(862, 546));
    QVERIFY(m_window->windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(!(m_window->windowFlags() & Qt::WindowMaximizeButtonHint));
    const QImage icon = m_window->windowIcon().pixmap(32, 32).toImage();
    QCOMPARE(icon.size(), QSize(32, 32));
    // The clock band across the middle is red; the corners stay clear of the globe.
    QCOMPARE(icon.pixelColor(1, 12), QColor(255, 0, 0));
    QCOMPARE(icon.pixelColor(0, 0).alpha(), 0);
}

void TestMainWindow::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parentName");
    QTest::addColumn<QRect>("geometry");   // pixels: the design's twips / 15
    QTest::addColumn<double>("pointSize"); // 0: the default font
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QColor>("background");

    const QColor darkBlue(0, 0, 192), lightGreen(192, 255, 192);
    const QColor buttonFace = QPalette().color(QPalette::Button);
    const QColor window = QPalette().color(QPalette::Base);
    QTest::newRow("Picture1") << u"Picture1"_s << u"Form1"_s << QRect(0, 0, 865, 500) << 0.0
                              << false << QColor();
    QTest::newRow("Frame1") << u"Frame1"_s << u"Picture1"_s << QRect(40, 24, 145, 121) << 0.0
                            << false << darkBlue;
    QTest::newRow("Frame3") << u"Frame3"_s << u"Picture1"_s << QRect(672, 24, 145, 121) << 0.0
                            << false << darkBlue;
    QTest::newRow("Text19") << u"Text19"_s << u"Frame1"_s << QRect(8, 16, 129, 25) << 14.25 << true
                            << lightGreen;
    QTest::newRow("Text23") << u"Text23"_s << u"Frame2"_s << QRect(8, 48, 129, 24) << 14.25 << true
                            << lightGreen;
    QTest::newRow("Text27") << u"Text27"_s << u"Frame3"_s << QRect(8, 80, 129, 25) << 14.25 << true
                            << lightGreen;
    QTest::newRow("Text10 name of slot 1")
        << u"Text10"_s << u"Form1"_s << QRect(8, 502, 81, 18) << 9.75 << true << buttonFace;
    QTest::newRow("Text18 name of slot 9")
        << u"Text18"_s << u"Form1"_s << QRect(712, 502, 81, 18) << 9.75 << true << buttonFace;
    QTest::newRow("Text1 time of slot 1")
        << u"Text1"_s << u"Form1"_s << QRect(8, 520, 81, 21) << 12.0 << false << window;
    QTest::newRow("Text9 time of slot 9")
        << u"Text9"_s << u"Form1"_s << QRect(712, 520, 81, 21) << 12.0 << false << window;
    QTest::newRow("Command2") << u"Command2"_s << u"Form1"_s << QRect(808, 504, 49, 17) << 0.0
                              << false << QColor();
    QTest::newRow("Command1") << u"Command1"_s << u"Form1"_s << QRect(808, 525, 49, 17) << 0.0
                              << false << QColor();
}

void TestMainWindow::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, parentName);
    QFETCH(QRect, geometry);
    QFETCH(double, pointSize);
    QFETCH(bool, bold);
    QFETCH(QColor, background);
    auto *widget = m_window->findChild<QWidget *>(name);
    QVERIFY(widget);
    QCOMPARE(widget->parentWidget()->objectName(), parentName);
    QCOMPARE(widget->geometry(), geometry);
    const QFontInfo font(widget->font());
    // The design face resolves to the installed Japanese Gothic face, default font included.
    QCOMPARE(font.family(), m_face);
    if (pointSize > 0) {
        QCOMPARE(widget->font().pointSizeF(), pointSize);
        QCOMPARE(widget->font().bold(), bold);
    }
    if (background.isValid()) {
        const QPalette::ColorRole role =
            qobject_cast<QLineEdit *>(widget) ? QPalette::Base : QPalette::Window;
        QCOMPARE(widget->palette().color(role), background);
    }
    if (auto *box = qobject_cast<QLineEdit *>(widget))
        QCOMPARE(box->alignment(), Qt::AlignCenter);
}

void TestMainWindow::tabOrder()
{
    const QStringList expected = {
        u"Text1"_s,    u"Text2"_s,  u"Text3"_s,    u"Text4"_s,  u"Text5"_s,    u"Text6"_s,
        u"Command1"_s, u"Text7"_s,  u"Text8"_s,    u"Text9"_s,  u"Command2"_s, u"Text10"_s,
        u"Text11"_s,   u"Text12"_s, u"Text13"_s,   u"Text14"_s, u"Text15"_s,   u"Text16"_s,
        u"Text17"_s,   u"Text18"_s, u"Picture1"_s, u"Frame1"_s, u"Text19"_s,   u"Text20"_s,
        u"Text21"_s,   u"Frame2"_s, u"Text22"_s,   u"Text23"_s, u"Text24"_s,   u"Frame3"_s,
        u"Text25"_s,   u"Text26"_s, u"Text27"_s};
    QWidget *widget = m_window->findChild<QWidget *>(expected.first());
    QStringList chain;
    // The focus chain holds every widget; keep the named controls in the order met.
    for (int i = 0; i < 200 && chain.size() < expected.size(); ++i) {
        if (expected.contains(widget->objectName()) && !chain.contains(widget->objectName()))
            chain << widget->objectName();
        widget = widget->nextInFocusChain();
    }
    QCOMPARE(chain, expected);
}

void TestMainWindow::timeTextsShowWhole()
{
    // The widest texts of each form show whole: the box does not scroll them. (At twice the
    // density the scaling test tries every digit.)
    const QList<std::pair<int, QString>> boxes = {{1, u"28日 08:08"_s},
                                                  {9, u"00日 00:00"_s},
                                                  {20, u"08月28日(水)"_s},
                                                  {21, u"AM 08:08:08"_s},
                                                  {27, u"PM 00:00:00"_s}};
    writeFirstRunDefaults();
    m_window->load();
    m_window->timer().stop();
    for (const auto &[number, text] : boxes) {
        auto *box = m_window->findChild<QLineEdit *>(u"Text%1"_s.arg(number));
        box->setText(text);
        QVERIFY2(testing::lineEditShowsWhole(box),
                 qPrintable(u"Text%1 \"%2\""_s.arg(number).arg(text)));
    }
}

void TestMainWindow::boxesPaintEveryPixel()
{
    // The boxes are opaque to the repaint manager, which then paints nothing beneath them:
    // a pixel that a box leaves unpainted would show whatever was there before.
    writeFirstRunDefaults();
    m_window->load();
    m_window->tick();
    const QList<QLineEdit *> boxes = m_window->findChildren<QLineEdit *>();
    QCOMPARE(boxes.size(), 27);
    const QColor sentinel(255, 0, 255);
    for (QLineEdit *box : boxes) {
        QVERIFY(box->testAttribute(Qt::WA_OpaquePaintEvent));
        QImage image(box->size(), QImage::Format_RGB32);
        image.fill(sentinel);
        // Without DrawWindowBackground only the box's own paint event draws.
        box->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixelColor(x, y) == sentinel)
                    QFAIL(qPrintable(
                        u"%1 leaves (%2, %3) unpainted"_s.arg(box->objectName()).arg(x).arg(y)));
            }
        }
    }
}

void TestMainWindow::textsReadableUnderTheme_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<bool>("whileRunning"); // the theme changes after the window is up

    QTest::newRow("light theme") << false << false;
    QTest::newRow("dark theme") << true << false;
    QTest::newRow("dark theme chosen while running") << true << true;
}

void TestMainWindow::textsReadableUnderTheme()
{
    QFETCH(bool, dark);
    QFETCH(bool, whileRunning);
    const auto restorePalette =
        qScopeGuard([theme = QApplication::palette()] { QApplication::setPalette(theme); });
    const QPalette theme = dark ? darkPalette() : QApplication::palette();
    if (!whileRunning) {
        QApplication::setPalette(theme);
        createWindow();
    }
    writeFirstRunDefaults();
    m_window->load();
    m_window->tick();
    if (whileRunning) {
        QApplication::setPalette(theme);
        QCoreApplication::processEvents(); // the windows learn of it from a posted event
    }

    const QList<QLineEdit *> boxes = m_window->findChildren<QLineEdit *>();
    QCOMPARE(boxes.size(), 27);
    for (QLineEdit *box : boxes) {
        QVERIFY2(!box->text().isEmpty(), qPrintable(box->objectName()));
        const double ratio = drawnContrast(box);
        QVERIFY2(
            ratio >= 4.5,
            qPrintable(
                u"%1 \"%2\": %3 : 1"_s.arg(box->objectName(), box->text()).arg(ratio, 0, 'f', 1)));
    }
    // The slots follow the theme: a name on its button face, a time on its window colour.
    for (int k = 1; k <= kSlotCount; ++k) {
        QCOMPARE(m_window->nameBox(k)->palette().color(QPalette::Base),
                 theme.color(QPalette::Button));
        QCOMPARE(m_window->timeBox(k)->palette().color(QPalette::Base),
                 theme.color(QPalette::Base));
    }
}

void TestMainWindow::initialTexts()
{
    const QStringList cities = {u"ロンドン"_s,   u"ベルリン"_s,     u"モスクワ"_s,
                                u"ジャカルタ"_s, u"東京"_s,         u"シドニー"_s,
                                u"ホノルル"_s,   u"ロサンゼルス"_s, u"ニューヨーク"_s};
    for (int k = 1; k <= 9; ++k) {
        QCOMPARE(m_window->nameBox(k)->text(), cities[k - 1]);
        QCOMPARE(m_window->nameBox(k)->objectName(), u"Text%1"_s.arg(9 + k));
        QCOMPARE(timeText(k), QString()); // until the first tick
    }
    for (int n = 19; n <= 27; ++n)
        QCOMPARE(m_window->findChild<QLineEdit *>(u"Text%1"_s.arg(n))->text(), QString());
    QCOMPARE(m_window->findChild<QPushButton *>(u"Command2"_s)->text(), u"設定"_s);
    QCOMPARE(m_window->findChild<QPushButton *>(u"Command1"_s)->text(), u"終了"_s);
}

void TestMainWindow::firstRunDefaultsAtFixedInstant()
{
    writeFirstRunDefaults();
    m_window->tick();
    const QStringList expected = {u"01日 23:30"_s, u"02日 00:30"_s, u"02日 02:30"_s,
                                  u"02日 06:30"_s, u"02日 08:30"_s, u"02日 09:30"_s,
                                  u"01日 13:30"_s, u"01日 15:30"_s, u"01日 18:30"_s};
    for (int k = 1; k <= 9; ++k)
        QCOMPARE(timeText(k), expected[k - 1]);
    // The clock moves on: the next tick recomputes from the clock, not from the last text.
    m_clock.set(kMorning.addSecs(61));
    m_window->tick();
    QCOMPARE(timeText(5), u"02日 08:31"_s);
}

void TestMainWindow::slotChoice_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("choice"); // tiiki<slot>; null: absent
    QTest::addColumn<QString>("offset"); // the slot's custom offset; null: absent
    QTest::addColumn<QString>("clockZone");
    QTest::addColumn<QString>("expected"); // at 2024-03-02 08:30 local

    const QString none;
    QTest::newRow("preset row 2: Tehran 3.5") << 3 << u"2"_s << none << u"9"_s << u"02日 03:00"_s;
    QTest::newRow("Dallas is -6") << 9 << u"4"_s << none << u"9"_s << u"01日 17:30"_s;
    QTest::newRow("choice absent: row 1") << 2 << none << none << u"9"_s << u"02日 00:30"_s;
    QTest::newRow("choice a word: row 1") << 2 << u"Berlin"_s << none << u"9"_s << u"02日 00:30"_s;
    QTest::newRow("choice 6: empty") << 2 << u"6"_s << none << u"9"_s << QString();
    QTest::newRow("choice 0: empty") << 2 << u"0"_s << none << u"9"_s << QString();
    QTest::newRow("custom 5.75") << 5 << u"5"_s << u"5.75"_s << u"9"_s << u"02日 05:15"_s;
    QTest::newRow("custom offset absent: zone 0")
        << 5 << u"5"_s << none << u"9"_s << u"01日 23:30"_s;
    QTest::newRow("custom offset a word: zone 0")
        << 5 << u"5"_s << u"abc"_s << u"9"_s << u"01日 23:30"_s;
    QTest::newRow("custom 14: empty") << 5 << u"5"_s << u"14"_s << u"9"_s << QString();
    QTest::newRow("custom -13: empty") << 5 << u"5"_s << u"-13"_s << u"9"_s << QString();
    QTest::newRow("custom at the clock zone")
        << 4 << u"5"_s << u"+9"_s << u"9"_s << u"02日 08:30"_s;
    QTest::newRow("custom typed full-width")
        << 4 << u"5"_s << u"－５"_s << u"9"_s << u"01日 18:30"_s;
    QTest::newRow("clock zone 8") << 5 << u"1"_s << none << u"8"_s << u"02日 09:30"_s;
    QTest::newRow("clock zone absent: zone 0 empty") << 1 << u"1"_s << none << none << QString();
    QTest::newRow("clock zone absent: others unshifted")
        << 9 << u"1"_s << none << none << u"02日 08:30"_s;
    QTest::newRow("clock zone a word: custom 0 empty")
        << 6 << u"5"_s << u"0"_s << u"東京"_s << QString();
}

void TestMainWindow::slotChoice()
{
    QFETCH(int, slot);
    QFETCH(QString, choice);
    QFETCH(QString, offset);
    QFETCH(QString, clockZone);
    QFETCH(QString, expected);
    if (!clockZone.isNull())
        m_store->write(keys::time(), keys::clockZoneOffset(), clockZone);
    if (!choice.isNull())
        m_store->write(keys::time(), keys::slotChoice(slot), choice);
    if (!offset.isNull())
        m_store->write(keys::time(), keys::slotOffset(slot), offset);
    m_window->tick();
    QCOMPARE(timeText(slot), expected);
}

void TestMainWindow::unshowableTimeIsClearedEveryTick()
{
    writeFirstRunDefaults();
    m_store->write(keys::time(), keys::slotChoice(5), u"5"_s);
    m_store->write(keys::time(), keys::slotOffset(5), u"9"_s);
    m_window->tick();
    QCOMPARE(timeText(5), u"02日 08:30"_s);
    // Changed in the store between ticks: the box follows at the next tick, and an offset
    // outside the catalogue empties it rather than leaving the old time standing.
    m_store->write(keys::time(), keys::slotOffset(5), u"14"_s);
    m_window->tick();
    QCOMPARE(timeText(5), QString());
    m_store->write(keys::time(), keys::slotOffset(5), u"9.5"_s);
    m_window->tick();
    QCOMPARE(timeText(5), u"02日 09:00"_s);
}

void TestMainWindow::onlyChangedTextsRepaint_data()
{
    QTest::addColumn<int>("seconds"); // the clock moves on by this much before the tick
    QTest::addColumn<QStringList>("repainted");

    const QStringList bottomLines = {u"Text21"_s, u"Text24"_s, u"Text27"_s};
    QStringList timeBoxes;
    for (int k = 1; k <= kSlotCount; ++k)
        timeBoxes << u"Text%1"_s.arg(k);
    QTest::newRow("the same second: nothing") << 0 << QStringList();
    // The opaque lines leave the popup boxes beneath them alone.
    QTest::newRow("the seconds move: the popups' time lines") << 1 << bottomLines;
    QTest::newRow("the same minute: the slot times stay") << 30 << bottomLines;
    QTest::newRow("the minute turns: every time") << 60 << timeBoxes + bottomLines;
}

// A tick writes only the texts that changed, so nothing else repaints, and it shows or hides
// no popup box that is already so.
void TestMainWindow::onlyChangedTextsRepaint()
{
    QFETCH(int, seconds);
    QFETCH(QStringList, repainted);
    writeFirstRunDefaults(); // map 1 and the three popups on their preset cities
    m_window->load();
    m_window->timer().stop();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_window->tick();
    QCoreApplication::processEvents();

    PaintWatch watch;
    for (int k = 1; k <= kSlotCount; ++k) {
        m_window->timeBox(k)->installEventFilter(&watch);
        m_window->nameBox(k)->installEventFilter(&watch);
    }
    for (int box = 1; box <= 3; ++box) {
        m_window->popupFrame(box)->installEventFilter(&watch);
        for (int line = 1; line <= 3; ++line)
            m_window->popupLine(box, line)->installEventFilter(&watch);
    }

    m_clock.set(kMorning.addSecs(seconds));
    m_window->tick();
    const QSet<QString> expected(repainted.begin(), repainted.end());
    QTRY_VERIFY(watch.painted.contains(expected));
    QCoreApplication::processEvents();
    QCOMPARE(watch.painted, expected);
    QCOMPARE(watch.showHides, 0);
}

void TestMainWindow::tickInterval_data()
{
    QTest::addColumn<int>("msec");
    QTest::addColumn<int>("interval");

    QTest::newRow("on phase") << kTickPhaseMs << 1000;
    QTest::newRow("a little late") << kTickPhaseMs + 15 << 1000;
    QTest::newRow("drifted late") << 400 << 1000 + kTickPhaseMs - 400;
    QTest::newRow("just before the phase") << kTickPhaseMs - 1 << 1001;
    QTest::newRow("at the second") << 0 << 1000 + kTickPhaseMs;
    QTest::newRow("end of the second") << 999 << 1000 + kTickPhaseMs - 999;
}

void TestMainWindow::tickInterval()
{
    QFETCH(int, msec);
    QFETCH(int, interval);
    QCOMPARE(nextTickInterval(msec), interval);
    // Whatever the phase was, the next tick lands on the phase of a later second.
    QCOMPARE((msec + interval) % 1000, interval == 1000 ? msec : kTickPhaseMs);
    QVERIFY(msec + interval >= 1000);
}

void TestMainWindow::timerRunsPrecise()
{
    auto *timer = m_window->findChild<QTimer *>(u"Timer1"_s);
    QVERIFY(timer);
    QVERIFY(!timer->isActive()); // no tick before the restore has run
    writeFirstRunDefaults();
    m_window->load();
    QVERIFY(m_window->isLoaded());
    QVERIFY(timer->isActive());
    QCOMPARE(timer->timerType(), Qt::PreciseTimer);
    // The first tick comes at the phase of the next second; the fixed clock stands at .000.
    QCOMPARE(timer->interval(), 1000 + kTickPhaseMs);
    QCOMPARE(timeText(5), QString());
}

void TestMainWindow::timerKeepsPhase()
{
    writeFirstRunDefaults();
    QTimer &timer = m_window->timer();
    // A tick that fires 400 ms into its second sets the next one to the phase of the next
    // second; a tick on the phase goes back to plain 1000 ms steps.
    m_clock.set(kMorning.addMSecs(400));
    timer.start(1);
    QTRY_COMPARE(timer.interval(), 1000 + kTickPhaseMs - 400);
    QCOMPARE(timeText(5), u"02日 08:30"_s); // and it did tick
    m_clock.set(kMorning.addMSecs(1000 + kTickPhaseMs));
    QTRY_COMPARE_WITH_TIMEOUT(timer.interval(), 1000, 2000);
    QVERIFY(timer.isActive());
}

void TestMainWindow::oneClockReadingPerTick()
{
    writeFirstRunDefaults();
    RunningClock clock;
    MainWindow window(*m_store, clock);
    window.timer().stop();
    clock.readings = 0;
    window.tick();
    QCOMPARE(clock.readings, 1);
    const QStringList at0830 = {u"01日 23:30"_s, u"02日 00:30"_s, u"02日 02:30"_s,
                                u"02日 06:30"_s, u"02日 08:30"_s, u"02日 09:30"_s,
                                u"01日 13:30"_s, u"01日 15:30"_s, u"01日 18:30"_s};
    for (int k = 1; k <= 9; ++k)
        QCOMPARE(window.timeBox(k)->text(), at0830[k - 1]);

    // The timer's own handler re-times itself from the same reading.
    clock.readings = 0;
    window.timer().start(1);
    QTRY_VERIFY(clock.readings > 0);
    window.timer().stop();
    QCOMPARE(clock.readings, 1);
    QCOMPARE(window.timeBox(5)->text(), u"02日 08:30"_s);
    QCOMPARE(window.timeBox(9)->text(), u"01日 18:30"_s);
}

void TestMainWindow::boxesAreNamedByTheirCity()
{
    const auto nameOf = [this](const QString &box) {
        QAccessibleInterface *iface =
            QAccessible::queryAccessibleInterface(m_window->findChild<QLineEdit *>(box));
        return iface ? iface->text(QAccessible::Name) : QString();
    };
    // Each time by its slot and city: the same city may stand in two slots, or in a slot and
    // a popup.
    QCOMPARE(nameOf(u"Text1"_s), u"1: ロンドン 時刻"_s);
    QCOMPARE(nameOf(u"Text9"_s), u"9: ニューヨーク 時刻"_s);
    QCOMPARE(nameOf(u"Text10"_s), u"1の都市名"_s);
    QCOMPARE(nameOf(u"Text18"_s), u"9の都市名"_s);
    // The time follows the city the slot shows.
    m_window->setSlotName(1, u"カサブランカ"_s);
    QCOMPARE(nameOf(u"Text1"_s), u"1: カサブランカ 時刻"_s);
    QCOMPARE(nameOf(u"Text2"_s), u"2: ベルリン 時刻"_s);
    m_window->setSlotName(2, QString());
    QCOMPARE(nameOf(u"Text2"_s), u"2 時刻"_s);

    // Popup lines: the box's place, and the city once one stands in its top line.
    QCOMPARE(nameOf(u"Text19"_s), u"左のポップアップの都市名"_s);
    QCOMPARE(nameOf(u"Text20"_s), u"左のポップアップ 日付"_s);
    QCOMPARE(nameOf(u"Text24"_s), u"中央のポップアップ 時刻"_s);
    m_window->findChild<QLineEdit *>(u"Text25"_s)->setText(u"ニューヨーク"_s);
    QCOMPARE(nameOf(u"Text26"_s), u"右のポップアップ: ニューヨーク 日付"_s);
    QCOMPARE(nameOf(u"Text27"_s), u"右のポップアップ: ニューヨーク 時刻"_s);
    QCOMPARE(nameOf(u"Text21"_s), u"左のポップアップ 時刻"_s);
}

void TestMainWindow::popupsAtFirstRunDefaults()
{
    writeFirstRunDefaults();
    // Its first creation stores "false" for the other three maps.
    CityDialog *d = m_window->cityDialog().loadedView();
    QVERIFY(d);
    m_window->tick();
    QCOMPARE(popupShown(1), u"ロンドン|03月01日(金)|PM 11:30:00"_s);
    QCOMPARE(popupShown(2), u"東京|03月02日(土)|AM 08:30:00"_s);
    QCOMPARE(popupShown(3), u"ニューヨーク|03月01日(金)|PM 06:30:00"_s);
    // Seconds advance with the clock.
    m_clock.set(kMorning.addSecs(1));
    m_window->tick();
    QCOMPARE(popupShown(2), u"東京|03月02日(土)|AM 08:30:01"_s);
    QCOMPARE(m_window->cityDialog().builtView(), d);
}

void TestMainWindow::popupPlacement_data()
{
    QTest::addColumn<QStringList>("mapKeys"); // option48..51; "-": absent
    QTest::addColumn<QStringList>("store");   // key=value pairs besides the first-run defaults
    QTest::addColumn<QStringList>("boxes");   // left, centre, right after the first tick

    const QString london = u"ロンドン|03月01日(金)|PM 11:30:00"_s;
    const QString tokyo = u"東京|03月02日(土)|AM 08:30:00"_s;
    const QString newYork = u"ニューヨーク|03月01日(金)|PM 06:30:00"_s;
    const QStringList firstKind = {london, tokyo, newYork};
    const QStringList secondKind = {newYork, london, tokyo};
    const QStringList f4 = {u"false"_s, u"false"_s, u"false"_s, u"false"_s};
    auto only = [&](int map, const QString &value) {
        QStringList keys = f4;
        keys[map - 1] = value;
        return keys;
    };

    QTest::newRow("map 1") << only(1, u"true"_s) << QStringList() << firstKind;
    QTest::newRow("map 2") << only(2, u"true"_s) << QStringList() << secondKind;
    QTest::newRow("map 3") << only(3, u"true"_s) << QStringList() << firstKind;
    QTest::newRow("map 4") << only(4, u"TRUE"_s) << QStringList() << secondKind;
    QTest::newRow("map 1, others absent: every pass runs, maps 2 and 4 win")
        << QStringList{u"true"_s, u"-"_s, u"-"_s, u"-"_s} << QStringList() << secondKind;
    QTest::newRow("map 3 and an unreadable map 2 key")
        << QStringList{u"false"_s, u"yes"_s, u"true"_s, u"false"_s} << QStringList() << secondKind;
    QTest::newRow("custom 5.5 named ニューデリー")
        << only(1, u"true"_s) << QStringList{u"pop1=3"_s, u"text21=5.5"_s, u"text22=ニューデリー"_s}
        << QStringList{u"ニューデリー|03月02日(土)|AM 05:00:00"_s, tokyo, newYork};
    QTest::newRow("custom outside the catalogue shows its offset")
        << only(1, u"true"_s) << QStringList{u"pop1=3"_s, u"text21=14"_s, u"text22=どこか"_s}
        << QStringList{u"どこか||14"_s, tokyo, newYork};
    QTest::newRow("custom offset not a number: zone 0")
        << only(2, u"true"_s) << QStringList{u"pop3=3"_s, u"text25=abc"_s, u"text26=X"_s}
        << QStringList{u"X|03月01日(金)|PM 11:30:00"_s, london, tokyo};
    QTest::newRow("custom 0 whatever text21 holds")
        << only(1, u"true"_s) << QStringList{u"pop3=3"_s, u"text25=0"_s, u"text21=9"_s}
        << QStringList{london, tokyo, u"|03月01日(金)|PM 11:30:00"_s};
    QTest::newRow("choice a word: hidden") << only(1, u"true"_s) << QStringList{u"pop2=x"_s}
                                           << QStringList{london, u"hidden"_s, newYork};
    QTest::newRow("choice 7: box untouched")
        << only(1, u"true"_s) << QStringList{u"pop1=7"_s} << QStringList{u"||"_s, tokyo, newYork};
}

void TestMainWindow::popupPlacement()
{
    QFETCH(QStringList, mapKeys);
    QFETCH(QStringList, store);
    QFETCH(QStringList, boxes);
    writeFirstRunDefaults();
    for (int m = 1; m <= 4; ++m)
        this->store(keys::mapFlag(m), mapKeys[m - 1] == u"-"_s ? QString() : mapKeys[m - 1]);
    for (const QString &pair : store) {
        const qsizetype eq = pair.indexOf(u'=');
        this->store(pair.left(eq), pair.mid(eq + 1));
    }
    m_window->tick();
    for (int box = 1; box <= 3; ++box)
        QCOMPARE(popupShown(box), boxes[box - 1]);
}

void TestMainWindow::hiddenPopupKeepsItsLines()
{
    writeFirstRunDefaults();
    m_window->cityDialog().loadedView();
    m_window->tick();
    store(keys::popupChoice(2), u"1"_s);
    m_clock.set(kMorning.addSecs(5));
    m_window->tick();
    QVERIFY(m_window->popupFrame(2)->isHidden());
    QCOMPARE(m_window->popupLine(2, 3)->text(), u"AM 08:30:00"_s);
    QCOMPARE(popupShown(1), u"ロンドン|03月01日(金)|PM 11:30:05"_s);
}

void TestMainWindow::tickShowsAHiddenBoxAgain_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("shown");

    QTest::newRow("preset city") << u"2"_s << u"東京|03月02日(土)|AM 08:30:00"_s;
    QTest::newRow("custom city") << u"3"_s << u"ムンバイ|03月02日(土)|AM 05:00:00"_s;
}

void TestMainWindow::tickShowsAHiddenBoxAgain()
{
    // Hidden by one tick, then chosen again in the store, as another copy of the program
    // or a hand edit leaves it: the next tick shows the box.
    QFETCH(QString, choice);
    QFETCH(QString, shown);
    writeFirstRunDefaults();
    store(keys::popupChoice(2), u"1"_s);
    store(keys::popupOffset(2), u"5.5"_s);
    store(keys::popupName(2), u"ムンバイ"_s);
    // Its load step fills the custom name box, then empties the keys as it hides popup 2.
    m_window->cityDialog().loadedView();
    m_window->tick();
    QCOMPARE(popupShown(2), u"hidden"_s);
    // As another copy's "その他" and "入力" leave the file.
    store(keys::popupChoice(2), choice);
    store(keys::popupOffset(2), u"5.5"_s);
    store(keys::popupName(2), u"ムンバイ"_s);
    m_window->tick();
    QCOMPARE(popupShown(2), shown);
}

void TestMainWindow::noPassRunsWhenEveryMapKeyIsFalse()
{
    writeFirstRunDefaults();
    m_window->cityDialog().loadedView();
    m_window->tick();
    const QStringList before = {popupShown(1), popupShown(2), popupShown(3)};
    for (int m = 1; m <= 4; ++m)
        store(keys::mapFlag(m), u"false"_s);
    store(keys::popupChoice(1), u"1"_s); // would hide the left box, were any pass to run
    m_clock.set(kMorning.addSecs(7));
    m_window->tick();
    QCOMPARE((QStringList{popupShown(1), popupShown(2), popupShown(3)}), before);
    QCOMPARE(timeText(5), u"02日 08:30"_s); // the slots still tick
    store(keys::mapFlag(3), u"true"_s);
    m_window->tick();
    QCOMPARE(popupShown(1), u"hidden"_s);
    QCOMPARE(popupShown(2), u"東京|03月02日(土)|AM 08:30:07"_s);
}

void TestMainWindow::customNameFollowsTheBoxWhileTicking()
{
    writeFirstRunDefaults();
    store(keys::popupChoice(1), u"3"_s);
    store(keys::popupOffset(1), u"5.5"_s);
    store(keys::popupName(1), u"ニューデリー"_s);
    m_window->cityDialog().open();
    CityDialog *d = m_window->cityDialog().builtView();
    m_window->tick();
    QCOMPARE(popupShown(1), u"ニューデリー|03月02日(土)|AM 05:00:00"_s);
    // Typed into the open dialog, not yet stored with "入力".
    d->text(form2::popupNameBox(1))->setText(u"ムンバイ"_s);
    m_window->tick();
    QCOMPARE(popupShown(1), u"ムンバイ|03月02日(土)|AM 05:00:00"_s);
    QCOMPARE(m_store->read(keys::time(), keys::popupName(1)), u"ニューデリー"_s);
    // The accessible names follow the city on the top line.
    QAccessibleInterface *time = QAccessible::queryAccessibleInterface(m_window->popupLine(1, 3));
    QCOMPARE(time->text(QAccessible::Name), u"左のポップアップ: ムンバイ 時刻"_s);
}

void TestMainWindow::dialogClosedBetweenTicks()
{
    writeFirstRunDefaults();
    store(keys::popupChoice(1), u"3"_s);
    store(keys::popupOffset(1), u"-3"_s);
    store(keys::popupName(1), u"リオ"_s);
    m_window->cityDialog().open();
    CityDialog *d = m_window->cityDialog().builtView();
    d->text(form2::popupNameBox(1))->setText(u"typed, never stored"_s);
    m_window->tick();
    QCOMPARE(popupShown(1), u"typed, never stored|03月01日(金)|PM 08:30:00"_s);
    d->command(form2::kCloseButton)->click(); // "終了"
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(m_window->cityDialog().builtView(), nullptr);

    QVERIFY(!m_window->choices().isLoaded());

    m_window->tick();
    // The choices loaded again, without a window; their load step filled the name box from
    // the store.
    QVERIFY(m_window->choices().isLoaded());
    QCOMPARE(m_window->cityDialog().builtView(), nullptr);
    for (QWidget *w : QApplication::topLevelWidgets())
        QVERIFY(w->objectName() != u"Form2"_s || !w->isVisible());
    QCOMPARE(m_window->choices().boxText(form2::popupNameBox(1)), u"リオ"_s);
    QCOMPARE(popupShown(1), u"リオ|03月01日(金)|PM 08:30:00"_s);
}

void TestMainWindow::menuItemsStoreApplyAndFollowTheFile_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("key");
    QTest::newRow("夏時間を反映する") << u"realZonesAction"_s << keys::realZones();
    QTest::newRow("昼と夜を表示する") << u"daylightAction"_s << keys::daylight();
}

void TestMainWindow::menuItemsStoreApplyAndFollowTheFile()
{
    // Both items of the context menu alike: a trigger stores the new state and the window
    // shows it at once; the menu's opening shows what another copy stored, and the window
    // follows it then, not at the next tick.
    QFETCH(QString, item);
    QFETCH(QString, key);
    const testing::TimeZoneOverride utc("UTC");
    writeFirstRunDefaults();
    loadWindow();
    m_window->tick();
    QAction *action = m_window->contextMenu()->findChild<QAction *>(item);
    QVERIFY(action);
    // London at 08:30 UTC: 23:30 the day before when the computer clock counts as zone 9.
    const auto applied = [&] {
        return key == keys::realZones() ? timeText(1) == u"02日 08:30"_s
                                        : m_window->daylightShade()->isShading();
    };
    QVERIFY(!action->isChecked());
    QVERIFY(!applied());

    action->trigger();
    QVERIFY(action->isChecked());
    QCOMPARE(SettingsStore(keys::application()).read(keys::orvanta(), key), u"true"_s);
    QVERIFY(applied());

    SettingsStore(keys::application()).write(keys::orvanta(), key, u"false"_s);
    emit m_window->contextMenu()->aboutToShow();
    QVERIFY(!action->isChecked());
    QVERIFY(!applied());
}

void TestMainWindow::computerClockOnAnotherOffsetIsTold_data()
{
    QTest::addColumn<QByteArray>("computerZone");
    QTest::addColumn<QString>("clockZone");
    QTest::addColumn<bool>("realZones");
    QTest::addColumn<QString>("berlin"); // slot 2's tooltip, before any note
    QTest::addColumn<QString>("tokyo");  // popup 2's
    QTest::addColumn<QString>("note");   // empty: none

    const QString berlin = u"ベルリン\nUTC+1\n夏時間は考慮しません"_s;
    const QString tokyo = u"東京\nUTC+9\n夏時間は考慮しません"_s;
    QTest::newRow("Tokyo, zone 9")
        << QByteArray("Asia/Tokyo") << u"9"_s << false << berlin << tokyo << QString();
    QTest::newRow("Kolkata, zone 5.5")
        << QByteArray("Asia/Kolkata") << u"5.5"_s << false << berlin << tokyo << QString();
    QTest::newRow("Paris in winter, zone 9")
        << QByteArray("Europe/Paris") << u"9"_s << false << berlin << tokyo
        << u"PCの時計はUTC+1ですが、内蔵時計の設定はUTC+9です。"_s;
    QTest::newRow("St. John's, zone -3")
        << QByteArray("America/St_Johns") << u"-3"_s << false << berlin << tokyo
        << u"PCの時計はUTC\u22123:30ですが、内蔵時計の設定はUTC\u22123です。"_s;
    // A clock zone that is no number leaves the times unshifted and their offsets unknown.
    QTest::newRow("UTC, zone empty")
        << QByteArray("UTC") << QString() << false << u"ベルリン\n夏時間は考慮しません"_s
        << u"東京\n夏時間は考慮しません"_s
        << u"PCの時計はUTC+0ですが、内蔵時計の設定がありません。"_s;
    QTest::newRow("UTC, zone in words")
        << QByteArray("UTC") << u"九"_s << false << u"ベルリン\n夏時間は考慮しません"_s
        << u"東京\n夏時間は考慮しません"_s
        << u"PCの時計はUTC+0ですが、内蔵時計の設定は「九」です。"_s;
    // The real zone rules reckon from UTC: the clock zone plays no part.
    QTest::newRow("Paris, zone 9, real zones")
        << QByteArray("Europe/Paris") << u"9"_s << true
        << u"ベルリン\nUTC+1\n夏時間ではありません"_s << u"東京\nUTC+9\n夏時間ではありません"_s
        << QString();
}

void TestMainWindow::computerClockOnAnotherOffsetIsTold()
{
    // With the first-run defaults on a computer whose clock keeps another offset than the
    // clock zone every time is off: each time's tooltip and "設定"'s say why, as a screen
    // reader does; "設定" is where it is put right.
    QFETCH(QByteArray, computerZone);
    QFETCH(QString, clockZone);
    QFETCH(bool, realZones);
    QFETCH(QString, berlin);
    QFETCH(QString, tokyo);
    QFETCH(QString, note);
    const testing::TimeZoneOverride zone(computerZone.constData());
    m_clock.set(QDateTime(kMorning.date(), kMorning.time())); // in the zone pinned
    writeFirstRunDefaults();
    store(keys::clockZoneOffset(), clockZone);
    m_store->write(keys::orvanta(), keys::realZones(), realZones ? u"true"_s : u"false"_s);
    loadWindow();
    m_window->tick();

    const auto withNote = [&](const QString &hint) {
        return note.isEmpty() ? hint : hint + u'\n' + note;
    };
    const auto hintOf = [](const QWidget *box) {
        return box->toolTip() == box->accessibleDescription() ? box->toolTip() : u"(differs)"_s;
    };
    QCOMPARE(hintOf(m_window->nameBox(2)), withNote(berlin));
    QCOMPARE(hintOf(m_window->timeBox(2)), withNote(berlin));
    for (int line = 1; line <= 3; ++line)
        QCOMPARE(hintOf(m_window->popupLine(2, line)), withNote(tokyo));
    auto *settings = m_window->findChild<QPushButton *>(u"Command2"_s);
    QVERIFY(settings);
    QCOMPARE(hintOf(settings),
             note.isEmpty() ? QString()
                            : note + u"\n「内蔵時計の設定時刻」の「変更」で合わせられます。"_s);
    // The window itself keeps its design: the captions stay.
    QCOMPARE(settings->text(), u"設定"_s);

    // The clock zone put right, the next tick drops the note.
    if (!note.isEmpty() && !realZones) {
        const int computer = m_clock.localNow().offsetFromUtc();
        store(keys::clockZoneOffset(), QString::number(computer / 3600.0));
        m_window->tick();
        QVERIFY(!hintOf(m_window->timeBox(2)).contains(u"PCの時計"_s));
        QCOMPARE(hintOf(settings), QString());
    }
}

QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
