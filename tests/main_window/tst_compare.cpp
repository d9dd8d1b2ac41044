// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT

// The main window comparing one moment across its cities: entering and leaving it, the steps,
// a typed moment, both reckonings across the summer-time changes, the marks, the copied text
// and --at's lines, and that nothing is stored meanwhile. The computer's zone and the clock
// are pinned.

#include "compare_strip.h"
#include "compared_cities.h"
#include "comparing_mode.h"
#include "daylight_shade.h"
#include "hour_marks.h"
#include "moment.h"
#include "time_zone_override.h"
#include "window_fixture.h"

#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>

#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#include <qpa/qwindowsysteminterface.h>

#include <sys/stat.h>

using namespace orvanta;
using orvanta::testing::TimeZoneOverride;
using namespace Qt::StringLiterals;

namespace {

QDateTime utc(const char *iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate).toUTC();
}

// Every accessibility event for one object.
QList<QAccessible::Event> g_events;
const QObject *g_watched = nullptr;
void hear(QAccessibleEvent *event)
{
    if (event->object() == g_watched)
        g_events.append(event->type());
}

// The file as the disk has it: its bytes, and its inode and time, which a save by rename or
// a rewrite in place would change.
struct OnDisk
{
    QByteArray bytes;
    ino_t inode = 0;
    qint64 modifiedNs = 0;
    bool operator==(const OnDisk &) const = default;
};
OnDisk onDisk(const QString &path)
{
    OnDisk d;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        d.bytes = file.readAll();
    struct stat st
    {
    };
    if (::stat(path.toLocal8Bit().constData(), &st) == 0) {
        d.inode = st.st_ino;
        d.modifiedNs = qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    }
    return d;
}

} // namespace

class TestCompare : public QObject, protected testing::WindowFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void nothingBuiltAtStart();
    void enterAndLeave_data();
    void enterAndLeave();
    void steps_data();
    void steps();
    void typedMoments_data();
    void typedMoments();
    void acrossSummerTimeChanges_data();
    void acrossSummerTimeChanges();
    void quarterHourZones_data();
    void quarterHourZones();
    void referenceByClickAndEnter();
    void marksSaidAndReadable_data();
    void marksSaidAndReadable();
    void copiedText();
    void atPrintsWhatTheWindowCopies_data();
    void atPrintsWhatTheWindowCopies();
    void nothingStoredWhileComparing();
    void oneAnnouncementPerStep();
    void exitStoresThePlacementAsLive();

private:
    void store(const QString &section, const QString &key, const QString &value)
    {
        m_store->write(section, key, value);
    }
    QAction *compareItem() const
    {
        return m_window->contextMenu()->findChild<QAction *>(u"compareAction"_s);
    }
    CompareStrip *strip() const
    {
        ComparingMode *mode = m_window->comparingIfBuilt();
        return mode ? mode->strip() : nullptr;
    }
    // As the windowing system delivers a turn of the wheel over the widget, so that it travels
    // the way a user's does: from the widget under the pointer up to the window.
    void wheel(QWidget *over, int angle, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        const QPointF at = over->mapTo(m_window.get(), QPointF(over->width() / 2.0, 5));
        QWindowSystemInterface::handleWheelEvent(m_window->windowHandle(), at,
                                                 m_window->mapToGlobal(at), QPoint(),
                                                 QPoint(0, angle), keys);
        QWindowSystemInterface::flushWindowSystemEvents();
    }
    void notches(QWidget *over, int n, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        wheel(over, 120 * n, keys);
    }
    // Types into the strip's time box and presses Enter.
    void typeMoment(const QString &text)
    {
        QLineEdit *box = strip()->timeBox();
        box->setFocus();
        box->selectAll();
        box->insert(text);
        QTest::keyClick(box, Qt::Key_Return);
    }
    void setInstant(const QDateTime &instant) { m_clock.set(instant.toLocalTime()); }
    QString slot(int k) const { return m_window->timeBox(k)->text(); }

    std::unique_ptr<TimeZoneOverride> m_zone;
};

void TestCompare::initTestCase()
{
    QApplication::setEffectEnabled(Qt::UI_AnimateMenu, false);
}

void TestCompare::init()
{
    // A computer in Tokyo, as the first run's clock zone 9 says.
    m_zone = std::make_unique<TimeZoneOverride>("Asia/Tokyo");
    startStore();
    writeFirstRunDefaults();
    setInstant(utc("2027-01-04T23:07:20Z")); // Tuesday 08:07:20 in Tokyo
    loadWindow();
    m_window->tick();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestCompare::cleanup()
{
    stopWindow();
    m_zone.reset();
}

void TestCompare::nothingBuiltAtStart()
{
    QCOMPARE(m_window->comparingIfBuilt(), nullptr);
    QCOMPARE(m_window->findChild<CompareStrip *>(), nullptr);
    QCOMPARE(compareItem()->text(), u"時刻を比べる"_s);
    QVERIFY(compareItem()->isCheckable());
    QVERIFY(!compareItem()->isChecked());
    // The third item, below the two stored choices.
    QCOMPARE(m_window->contextMenu()->actions().indexOf(compareItem()), 2);
    QCOMPARE(slot(5), u"05日 08:07"_s);
}

void TestCompare::enterAndLeave_data()
{
    QTest::addColumn<QString>("enter");
    QTest::addColumn<QString>("leave");
    QTest::addColumn<QString>("shown"); // 東京 right after entering

    // By the menu the moment stays this minute; a step moves it at once.
    QTest::newRow("menu, then Esc") << u"menu"_s << u"Esc"_s << u"05(火)08:07"_s;
    QTest::newRow("wheel over the map, then 今に戻る")
        << u"wheel"_s << u"now"_s << u"05(火)08:15"_s;
    QTest::newRow("wheel over a slot, then the menu")
        << u"wheel on a slot"_s << u"menu"_s << u"05(火)08:15"_s;
    QTest::newRow("+ on a time, then Esc") << u"+"_s << u"Esc"_s << u"05(火)08:15"_s;
    QTest::newRow("− on a popup line, then 今に戻る") << u"-"_s << u"now"_s << u"05(火)08:00"_s;
    QTest::newRow("PageDown, then the menu") << u"PageDown"_s << u"menu"_s << u"05(火)07:07"_s;
    QTest::newRow("Ctrl+PageUp, then Esc") << u"Ctrl+PageUp"_s << u"Esc"_s << u"06(水)08:07"_s;
}

void TestCompare::enterAndLeave()
{
    QFETCH(QString, enter);
    QFETCH(QString, leave);
    QFETCH(QString, shown);
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    const QPalette livePalette = m_window->timeBox(5)->palette();
    if (enter == u"menu"_s) {
        compareItem()->trigger();
    } else if (enter == u"wheel"_s) {
        notches(m_window->picture(), 1);
    } else if (enter == u"wheel on a slot"_s) {
        notches(m_window->timeBox(3), 1);
    } else if (enter == u"+"_s) {
        m_window->timeBox(2)->setFocus();
        QTest::keyClick(m_window->timeBox(2), Qt::Key_Plus);
    } else if (enter == u"-"_s) {
        m_window->popupLine(2, 3)->setFocus();
        QTest::keyClick(m_window->popupLine(2, 3), Qt::Key_Minus);
    } else if (enter == u"PageDown"_s) {
        QTest::keyClick(m_window.get(), Qt::Key_PageDown);
    } else {
        m_window->timeBox(7)->setFocus();
        QTest::keyClick(m_window->timeBox(7), Qt::Key_PageUp, Qt::ControlModifier);
    }
    QVERIFY(m_window->isComparing());
    QVERIFY(compareItem()->isChecked());
    QVERIFY(strip()->isVisible());
    // The wider form shows whole in the box, its widest digits too (a box keeps 2 pixels at
    // either side of its text).
    QLineEdit *tokyo = m_window->timeBox(5);
    for (char16_t digit = u'0'; digit <= u'9'; ++digit) {
        const QString widest = u"00(水)00:00"_s.replace(u'0', QChar(digit));
        QVERIFY2(QFontMetrics(tokyo->font()).horizontalAdvance(widest) <= tokyo->width() - 5,
                 qPrintable(widest));
    }
    QCOMPARE(slot(5), shown);
    QCOMPARE(strip()->cityLabel()->text(), u"東京"_s);
    QVERIFY(m_window->timeBox(5)->palette() != livePalette);
    if (enter == u"menu"_s) // chosen from the menu, the moment is there to be typed
        QCOMPARE(QApplication::focusWidget(), strip()->timeBox());

    // The clock goes on while comparing; the moment stays.
    setInstant(utc("2027-01-04T23:09:41Z"));
    m_window->tick();
    QCOMPARE(slot(5), shown);

    if (leave == u"Esc"_s)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    else if (leave == u"now"_s)
        strip()->button(u"compareNow")->click();
    else
        compareItem()->trigger();
    // The live clock at once, on the second, before any tick.
    QVERIFY(!m_window->isComparing());
    QVERIFY(!compareItem()->isChecked());
    QVERIFY(strip()->isHidden());
    QCOMPARE(slot(5), u"05日 08:09"_s);
    QCOMPARE(m_window->popupLine(2, 3)->text(), u"AM 08:09:41"_s);
    QCOMPARE(m_window->timeBox(5)->palette(), livePalette);
    QVERIFY(!m_window->timeBox(5)->toolTip().contains(u"勤務時間"_s));
    QVERIFY(QApplication::focusWidget() && QApplication::focusWidget()->isVisible());
}

void TestCompare::steps_data()
{
    QTest::addColumn<int>("notches");
    QTest::addColumn<int>("keys");
    QTest::addColumn<QString>("tokyo");
    QTest::addColumn<QString>("newYork"); // popup 3, its date and time lines
    QTest::addColumn<QString>("distance");

    QTest::newRow("a notch") << 1 << int(Qt::NoModifier) << u"05(火)08:15"_s
                             << u"01月04日(月)|PM 06:15:00"_s << u"今から +8分"_s;
    QTest::newRow("three notches back") << -3 << int(Qt::NoModifier) << u"05(火)07:30"_s
                                        << u"01月04日(月)|PM 05:30:00"_s << u"今から −37分"_s;
    QTest::newRow("Shift: hours") << 2 << int(Qt::ShiftModifier) << u"05(火)10:07"_s
                                  << u"01月04日(月)|PM 08:07:00"_s << u"今から +2時間"_s;
    QTest::newRow("Ctrl: days") << -1 << int(Qt::ControlModifier) << u"04(月)08:07"_s
                                << u"01月03日(日)|PM 06:07:00"_s << u"今から −1日"_s;
}

void TestCompare::steps()
{
    QFETCH(int, notches);
    QFETCH(int, keys);
    QFETCH(QString, tokyo);
    QFETCH(QString, newYork);
    QFETCH(QString, distance);
    store(keys::orvanta(), keys::daylight(), u"true"_s);
    m_window->tick();
    const QDateTime before = m_window->daylightShade()->instant();
    this->notches(m_window->picture(), notches, Qt::KeyboardModifiers(keys));
    QCOMPARE(slot(5), tokyo);
    QCOMPARE(m_window->popupLine(3, 2)->text() + u'|' + m_window->popupLine(3, 3)->text(), newYork);
    QCOMPARE(strip()->distanceLabel()->text(), distance);
    // The shade is drawn for the moment shown.
    QCOMPARE(m_window->daylightShade()->instant().toUTC(),
             *m_window->comparingIfBuilt()->instant());
    QVERIFY(m_window->daylightShade()->instant() != before);
    // A touchpad's small turns add up to a notch.
    const QString shown = slot(5);
    for (int i = 0; i < 3; ++i)
        wheel(m_window->picture(), 30);
    QCOMPARE(slot(5), shown);
}

void TestCompare::typedMoments_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("tokyo"); // empty: not taken
    QTest::addColumn<QString>("london");

    QTest::newRow("10:00") << u"10:00"_s << u"05(火)10:00"_s << u"05(火)01:00"_s;
    QTest::newRow("1000") << u"1000"_s << u"05(火)10:00"_s << u"05(火)01:00"_s;
    QTest::newRow("10") << u"10"_s << u"05(火)10:00"_s << u"05(火)01:00"_s;
    QTest::newRow("1/9 keeps the time") << u"1/9"_s << u"09(土)08:07"_s << u"08(金)23:07"_s;
    QTest::newRow("2027-03-01 and a time")
        << u"2027-03-01 18:30"_s << u"01(月)18:30"_s << u"01(月)09:30"_s;
    QTest::newRow("no time") << u"あした"_s << QString() << QString();
    QTest::newRow("25:00") << u"25:00"_s << QString() << QString();
}

void TestCompare::typedMoments()
{
    QFETCH(QString, typed);
    QFETCH(QString, tokyo);
    QFETCH(QString, london);
    compareItem()->trigger();
    const QString before = slot(5);
    typeMoment(typed);
    if (tokyo.isEmpty()) {
        // Said in words, and the moment stays: never a silent "now".
        const QString why = u"「%1」は日時として読めません"_s.arg(typed);
        QCOMPARE(strip()->distanceLabel()->text(), why);
        QCOMPARE(slot(5), before);
        // The word stays while the clock ticks on, until the moment moves.
        setInstant(utc("2027-01-04T23:08:20Z"));
        m_window->tick();
        QCOMPARE(strip()->distanceLabel()->text(), why);
        notches(m_window->picture(), 1);
        QCOMPARE(strip()->distanceLabel()->text(), u"今から +7分"_s);
        return;
    }
    QCOMPARE(slot(5), tokyo);
    QCOMPARE(slot(1), london);
    QCOMPARE(strip()->timeBox()->text(), tokyo.right(5));
}

void TestCompare::acrossSummerTimeChanges_data()
{
    QTest::addColumn<bool>("real");
    QTest::addColumn<QString>("typed"); // in Tokyo, the reference
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("otherOffsetSaid"); // than today's, 2027-01-05

    // By the real rules, on the hour after each change of 2027; by the fixed offsets, as
    // designed, no change at all.
    const struct
    {
        const char *name;
        const char16_t *typed;
        int slot;
        const char16_t *fixed;
        const char16_t *real;
        bool differs;
    } rows[] = {
        {"New York, March 14", u"2027-03-14 16:30", 9, u"14(日)02:30", u"14(日)03:30", true},
        {"New York, November 7", u"2027-11-07 15:30", 9, u"07(日)01:30", u"07(日)01:30", false},
        {"London, March 28", u"2027-03-28 10:30", 1, u"28(日)01:30", u"28(日)02:30", true},
        {"London, October 31", u"2027-10-31 10:30", 1, u"31(日)01:30", u"31(日)01:30", false},
        {"Sydney, April 4", u"2027-04-04 01:30", 6, u"04(日)02:30", u"04(日)02:30", true},
        {"Sydney, October 3", u"2027-10-03 01:30", 6, u"03(日)02:30", u"03(日)03:30", false},
    };
    for (const auto &row : rows) {
        QTest::addRow("%s, fixed offsets", row.name)
            << false << QString::fromUtf16(row.typed) << row.slot << QString::fromUtf16(row.fixed)
            << false;
        QTest::addRow("%s, real zones", row.name)
            << true << QString::fromUtf16(row.typed) << row.slot << QString::fromUtf16(row.real)
            << row.differs;
    }
}

void TestCompare::acrossSummerTimeChanges()
{
    QFETCH(bool, real);
    QFETCH(QString, typed);
    QFETCH(int, slot);
    QFETCH(QString, shown);
    QFETCH(bool, otherOffsetSaid);
    if (real)
        store(keys::orvanta(), keys::realZones(), u"true"_s);
    m_window->tick();
    compareItem()->trigger();
    typeMoment(typed);
    QCOMPARE(this->slot(slot), shown);
    QCOMPARE(this->slot(5).right(5), typed.right(5)); // Tokyo shows what was typed
    QCOMPARE(m_window->timeBox(slot)->toolTip().contains(u"とは時差が違います"_s), otherOffsetSaid);
}

void TestCompare::quarterHourZones_data()
{
    QTest::addColumn<bool>("real");
    QTest::addColumn<QString>("offset");
    QTest::addColumn<QString>("zone");
    QTest::addColumn<QString>("shown"); // at Tokyo's 2027-01-05 10:00

    QTest::newRow("Kathmandu, fixed")
        << false << u"5.75"_s << u"Asia/Kathmandu"_s << u"05(火)06:45"_s;
    QTest::newRow("Kathmandu, real")
        << true << u"5.75"_s << u"Asia/Kathmandu"_s << u"05(火)06:45"_s;
    // Off the catalogue, 12.75 shows nothing as designed; by its zone, its summer's 13.75.
    QTest::newRow("Chatham, fixed") << false << u"12.75"_s << u"Pacific/Chatham"_s << QString();
    QTest::newRow("Chatham, real")
        << true << u"12.75"_s << u"Pacific/Chatham"_s << u"05(火)14:45"_s;
}

void TestCompare::quarterHourZones()
{
    QFETCH(bool, real);
    QFETCH(QString, offset);
    QFETCH(QString, zone);
    QFETCH(QString, shown);
    store(keys::time(), keys::slotChoice(4), u"5"_s);
    store(keys::time(), keys::slotOffset(4), offset);
    store(keys::time(), keys::slotName(4), u"町"_s);
    store(keys::orvanta(), keys::slotZone(4), zone);
    store(keys::orvanta(), keys::realZones(), real ? u"true"_s : u"false"_s);
    m_window->tick();
    compareItem()->trigger();
    typeMoment(u"2027-01-05 10:00"_s);
    QCOMPARE(slot(4), shown);
    if (shown.isEmpty())
        return;
    // As the reference, its quarter hour steps to its own next quarter.
    QTest::mouseClick(m_window->timeBox(4), Qt::LeftButton);
    QCOMPARE(strip()->cityLabel()->text(), u"町"_s);
    QCOMPARE(strip()->timeBox()->text(), shown.right(5));
    typeMoment(u"7:10"_s);
    notches(m_window->picture(), 1);
    QCOMPARE(slot(4), shown.left(5) + u"07:15"_s);
}

void TestCompare::referenceByClickAndEnter()
{
    compareItem()->trigger();
    QTest::mouseClick(m_window->timeBox(9), Qt::LeftButton);
    QCOMPARE(strip()->cityLabel()->text(), u"ニューヨーク"_s);
    typeMoment(u"10:00"_s);
    QCOMPARE(slot(9), u"04(月)10:00"_s); // New York's Monday while Tokyo's Tuesday is now
    QCOMPARE(slot(5), u"05(火)00:00"_s);
    // Enter on a focused popup line: the popup's city, whichever box it stands in.
    m_window->popupLine(1, 2)->setFocus();
    QTest::keyClick(m_window->popupLine(1, 2), Qt::Key_Return);
    QCOMPARE(strip()->cityLabel()->text(), u"ロンドン"_s);
    QCOMPARE(strip()->timeBox()->text(), u"15:00"_s);
    // A slot with no time cannot be the reference.
    store(keys::time(), keys::slotChoice(2), u"6"_s);
    m_window->tick();
    QTest::mouseClick(m_window->nameBox(2), Qt::LeftButton);
    QCOMPARE(strip()->cityLabel()->text(), u"ロンドン"_s);
}

void TestCompare::marksSaidAndReadable_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

void TestCompare::marksSaidAndReadable()
{
    QFETCH(bool, dark);
    if (dark) {
        QPalette palette(QColor(0x30, 0x30, 0x30));
        palette.setColor(QPalette::WindowText, Qt::white);
        palette.setColor(QPalette::Text, Qt::white);
        palette.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
        m_window->setPalette(palette);
    }
    // Friday 2027-01-08 10:00 in Tokyo: work there, night in London, Thursday evening in
    // New York; Saturday in Sydney is a day off.
    store(keys::orvanta(), u"workdays"_s, u"1234"_s); // and Friday off by one's own days
    compareItem()->trigger();
    typeMoment(u"2027-01-08 10:00"_s);
    const struct
    {
        int slot;
        HourMark mark;
    } rows[] = {
        {5, HourMark::DayOff}, {1, HourMark::Night}, {9, HourMark::DayEdge}, {8, HourMark::Work}};
    for (const auto &row : rows) {
        QLineEdit *box = m_window->timeBox(row.slot);
        const QString word = hourMarkWord(row.mark);
        QVERIFY2(box->toolTip().startsWith(word), qPrintable(box->toolTip()));
        QVERIFY(box->accessibleDescription().startsWith(word));
        const MarkColours colours = hourMarkColours(row.mark, dark);
        QCOMPARE(box->palette().color(QPalette::Base), colours.background);
        QCOMPARE(box->palette().color(QPalette::Text), colours.text);
        QVERIFY(contrastRatio(box->palette().color(QPalette::Text),
                              box->palette().color(QPalette::Base)) >= 4.5);
    }
    store(keys::orvanta(), u"workdays"_s, QString());
    m_window->tick();
    QVERIFY(m_window->timeBox(5)->toolTip().startsWith(u"勤務時間"_s));
    // The popup lines keep their fixed light colours, so their marks are the light ones.
    QLineEdit *tokyo = m_window->popupLine(2, 3);
    QCOMPARE(tokyo->palette().color(QPalette::Base),
             hourMarkColours(HourMark::Work, false).background);
    QVERIFY(tokyo->toolTip().startsWith(u"勤務時間"_s));
    QVERIFY(m_window->popupLine(1, 1)->toolTip().startsWith(u"夜"_s));
}

void TestCompare::copiedText()
{
    store(keys::time(), keys::popupChoice(2), u"1"_s); // a hidden popup is no shown city
    m_window->tick();
    compareItem()->trigger();
    typeMoment(u"2027-01-05 10:00"_s);
    const QString expected = u"ロンドン 1月5日(火) 01:00\n"
                             u"ベルリン 1月5日(火) 02:00\n"
                             u"モスクワ 1月5日(火) 04:00\n"
                             u"ジャカルタ 1月5日(火) 08:00\n"
                             u"東京 1月5日(火) 10:00\n"
                             u"シドニー 1月5日(火) 11:00\n" // its fixed offset, 10
                             u"ホノルル 1月4日(月) 15:00\n"
                             u"ロサンゼルス 1月4日(月) 17:00\n"
                             u"ニューヨーク 1月4日(月) 20:00\n"
                             u"ロンドン 1月5日(火) 01:00\n"
                             u"ニューヨーク 1月4日(月) 20:00\n"_s;
    QApplication::clipboard()->clear();
    // Ctrl+C on a focused time, which would copy nothing of its own.
    m_window->timeBox(3)->setFocus();
    QTest::keySequence(m_window->timeBox(3), QKeySequence::Copy);
    QCOMPARE(QApplication::clipboard()->text(), expected);
    QApplication::clipboard()->clear();
    strip()->button(u"compareCopy")->click();
    QCOMPARE(QApplication::clipboard()->text(), expected);
    // In the strip's box Ctrl+C copies what is selected there, as a box does.
    strip()->timeBox()->setFocus();
    strip()->timeBox()->selectAll();
    QTest::keySequence(strip()->timeBox(), QKeySequence::Copy);
    QCOMPARE(QApplication::clipboard()->text(), u"10:00"_s);
}

void TestCompare::atPrintsWhatTheWindowCopies_data()
{
    QTest::addColumn<bool>("real");
    QTest::addColumn<QString>("moment");
    QTest::addColumn<QString>("city"); // empty: the clock zone's city
    QTest::addColumn<int>("referenceSlot");

    QTest::newRow("fixed offsets") << false << u"2027-01-05 10:00"_s << QString() << 5;
    QTest::newRow("real zones, across New York's change")
        << true << u"2027-03-14 03:30"_s << u"ニューヨーク"_s << 9;
    QTest::newRow("real zones, London by its English name")
        << true << u"2027-10-31 01:30"_s << u"london"_s << 1;
}

void TestCompare::atPrintsWhatTheWindowCopies()
{
    QFETCH(bool, real);
    QFETCH(QString, moment);
    QFETCH(QString, city);
    QFETCH(int, referenceSlot);
    store(keys::orvanta(), keys::realZones(), real ? u"true"_s : u"false"_s);
    store(keys::time(), keys::slotChoice(3), u"5"_s);
    store(keys::time(), keys::slotOffset(3), u"5.75"_s);
    store(keys::time(), keys::slotName(3), u"カトマンズ"_s);
    store(keys::orvanta(), keys::slotZone(3), u"Asia/Kathmandu"_s);
    m_window->tick();
    compareItem()->trigger();
    QTest::mouseClick(m_window->timeBox(referenceSlot), Qt::LeftButton);
    typeMoment(moment);
    const QString copied = m_window->comparingIfBuilt()->copiedText();

    QProcess at;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(u"DISPLAY"_s);
    env.insert(u"TZ"_s, u"Asia/Tokyo"_s);
    env.insert(u"XDG_CONFIG_HOME"_s, m_home->path());
    at.setProcessEnvironment(env);
    QStringList arguments{u"--at"_s, moment};
    if (!city.isEmpty())
        arguments << u"--city"_s << city;
    at.start(QStringLiteral(ORVANTA_BINARY), arguments);
    QVERIFY(at.waitForFinished(10000));
    QCOMPARE(at.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(at.readAllStandardError()), QString());
    QCOMPARE(QString::fromUtf8(at.readAllStandardOutput()), copied);
    QVERIFY(copied.count(u'\n') == 12);
}

void TestCompare::nothingStoredWhileComparing()
{
    const QString path = m_store->filePath();
    const OnDisk before = onDisk(path);
    QVERIFY(!before.bytes.isEmpty());
    compareItem()->trigger();
    notches(m_window->picture(), 3);
    QTest::keyClick(m_window.get(), Qt::Key_PageUp);
    typeMoment(u"2027-01-05 10:00"_s);
    typeMoment(u"no time"_s);
    QTest::mouseClick(m_window->timeBox(9), Qt::LeftButton);
    strip()->button(u"compareCopy")->click();
    for (int s = 0; s < 3; ++s) {
        setInstant(utc("2027-01-04T23:10:00Z").addSecs(s));
        m_window->tick();
    }
    m_window->contextMenu()->popup(QPoint(10, 10));
    m_window->contextMenu()->hide();
    QCOMPARE(onDisk(path), before);
    QVERIFY(!m_store->hasPendingWrites());

    // Another hand's change shows at the chosen moment, as it does live.
    QVERIFY(m_window->isComparing());
    {
        SettingsStore other(keys::application());
        other.write(keys::time(), keys::slotChoice(1), u"2"_s); // パリ
    }
    m_window->tick();
    QCOMPARE(m_window->nameBox(1)->text(), u"パリ"_s);
    QCOMPARE(slot(1), u"05(火)02:00"_s); // Tokyo's 10:00, in Paris
    const OnDisk edited = onDisk(path);

    strip()->button(u"compareNow")->click();
    QCOMPARE(onDisk(path), edited);
}

void TestCompare::oneAnnouncementPerStep()
{
    compareItem()->trigger();
    QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(true);
    g_events.clear();
    g_watched = strip();
    QAccessible::installUpdateHandler(hear);
    notches(m_window->picture(), 1);
    QCOMPARE(g_events.count(QAccessible::DescriptionChanged), 1);
    QCOMPARE(strip()->accessibleDescription(), u"東京 1月5日(火) 08:15、今から +8分"_s);
    // The clock ticking on says nothing, also when the distance from now changes.
    for (int s = 0; s < 70; s += 10) {
        setInstant(utc("2027-01-04T23:08:00Z").addSecs(s));
        m_window->tick();
    }
    QCOMPARE(g_events.count(QAccessible::DescriptionChanged), 1);
    QCOMPARE(strip()->distanceLabel()->text(), u"今から +6分"_s);
    strip()->button(u"compareHourOn")->click();
    QCOMPARE(g_events.count(QAccessible::DescriptionChanged), 2);
    QTest::mouseClick(m_window->timeBox(1), Qt::LeftButton);
    QCOMPARE(g_events.count(QAccessible::DescriptionChanged), 3);
    QVERIFY(strip()->accessibleDescription().startsWith(u"ロンドン 1月5日(火) 00:15"_s));
    QAccessible::installUpdateHandler(nullptr);
    g_watched = nullptr;
}

void TestCompare::exitStoresThePlacementAsLive()
{
    // The exit's and a session save's one write is the placement, comparing or not, and
    // nothing of the mode goes with it.
    m_window->move(200, 150);
    compareItem()->trigger();
    notches(m_window->picture(), 2);
    m_window->storePlacement();
    QVERIFY(m_window->isComparing());
    QVERIFY(!m_store->read(keys::position(), keys::left()).isEmpty());
    QCOMPARE(m_store->read(keys::position(), keys::winState()), u"0"_s);
    QFile file(m_store->filePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    QVERIFY(saved.contains("[position]"));
    for (const char *word : {"work", "compar", "moment"})
        QVERIFY2(!saved.contains(word), word);
}

QTEST_MAIN(TestCompare)
#include "tst_compare.moc"
