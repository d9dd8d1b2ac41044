// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "city_dialog.h"
#include "city_dialog_layout.h"
#include "main_window.h"
#include "settings_keys.h"
#include "settings_store.h"
#include "time_zone_override.h"
#include "window_fixture.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

using namespace orvanta;
using orvanta::testing::TimeZoneOverride;
using namespace Qt::StringLiterals;

namespace {

// A summer instant: 18:42 in Tokyo, 10:42 in London (summer time), 05:42 in New York.
const QDateTime kSummerUtc(QDate(2024, 7, 15), QTime(9, 42), Qt::UTC);
const QDateTime kWinterUtc(QDate(2024, 1, 15), QTime(9, 42), Qt::UTC);

QString description(QWidget *widget)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
    return iface ? iface->text(QAccessible::Description) : QString();
}

} // namespace

class TestRealZones : public QObject, protected testing::WindowFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void menuOpensFromEveryPart_data();
    void menuOpensFromEveryPart();
    void menuKeyOpensIt();
    void choiceStoredInItsOwnSection();
    void menuFollowsTheFile();
    void timesInBothReckonings_data();
    void timesInBothReckonings();
    void customCitiesFromUtc();
    void tickAsksTheRulesOnlyAtChanges();
    void tooltipsSayWhatEachTimeIs();
    void storedZonesWithoutRealOffsets_data();
    void storedZonesWithoutRealOffsets();
    void clockHintShownAndHidden_data();
    void clockHintShownAndHidden();
    void clockHintFollowsOk();

private:
    void store(const QString &key, const QString &value)
    {
        m_store->write(keys::time(), key, value);
    }
    QAction *realZonesItem() const
    {
        return m_window->contextMenu()->findChild<QAction *>(u"realZonesAction"_s);
    }
    // The clock at this UTC instant, as the computer in TZ shows it.
    void setInstant(const QDateTime &instant) { m_clock.set(instant.toLocalTime()); }
    QString popupLine(int box, int line) const { return m_window->popupLine(box, line)->text(); }
};

void TestRealZones::initTestCase()
{
    QApplication::setEffectEnabled(Qt::UI_AnimateMenu, false);
}

void TestRealZones::init()
{
    startStore();
    writeFirstRunDefaults();
    loadWindow();
}

void TestRealZones::cleanup()
{
    m_window->contextMenu()->hide();
    stopWindow();
}

void TestRealZones::menuOpensFromEveryPart_data()
{
    QTest::addColumn<QString>("control");
    QTest::newRow("map") << u"Picture1"_s;
    QTest::newRow("popup box") << u"Frame2"_s;
    QTest::newRow("popup line") << u"Text23"_s;
    QTest::newRow("name box") << u"Text14"_s;
    QTest::newRow("time box") << u"Text5"_s;
    QTest::newRow("button") << u"Command2"_s;
}

void TestRealZones::menuOpensFromEveryPart()
{
    QFETCH(QString, control);
    auto *widget = m_window->findChild<QWidget *>(control);
    QVERIFY(widget);
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QMenu *menu = m_window->contextMenu();
    QVERIFY(!menu->isVisible());
    // As the windowing system delivers a right click, so that the event travels the way a
    // user's does: a box with a menu of its own would keep it.
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(3, 3),
                            widget->mapToGlobal(QPoint(3, 3)));
    QCoreApplication::sendEvent(widget, &click);
    QTRY_VERIFY(menu->isVisible());
    QCOMPARE(menu->actions().first(), realZonesItem());
    QCOMPARE(realZonesItem()->text(), u"夏時間を反映する"_s);
    QVERIFY(realZonesItem()->isCheckable());
    // Nothing but the window's own menu came up.
    QCOMPARE(QApplication::activePopupWidget(), menu);
}

void TestRealZones::menuKeyOpensIt()
{
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QLineEdit *focused = m_window->timeBox(3);
    focused->setFocus();
    QMenu *menu = m_window->contextMenu();
    // Both open the menu at the focused box, not wherever the pointer happens to be.
    const auto atTheBox = [focused, menu] {
        return focused->rect().contains(focused->mapFromGlobal(menu->pos()));
    };
    QTest::keyClick(m_window->windowHandle(), Qt::Key_F10, Qt::ShiftModifier);
    QTRY_VERIFY(menu->isVisible());
    QVERIFY(atTheBox());
    QTest::keyClick(menu, Qt::Key_Escape);
    QTRY_VERIFY(!menu->isVisible());

    // What the X11 platform delivers for the Menu key: a keyboard request to the window,
    // which passes it to the focused box.
    QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(), QPoint());
    QCoreApplication::sendEvent(m_window->windowHandle(), &key);
    QTRY_VERIFY(menu->isVisible());
    QVERIFY(atTheBox());
}

void TestRealZones::choiceStoredInItsOwnSection()
{
    QAction *item = realZonesItem();
    QVERIFY(!item->isChecked()); // absent reads as off
    QCOMPARE(m_store->read(keys::orvanta(), keys::realZones()), QString());

    item->trigger();
    QVERIFY(item->isChecked());
    QCOMPARE(m_store->read(keys::orvanta(), keys::realZones()), u"true"_s);
    item->trigger();
    QVERIFY(!item->isChecked());
    QCOMPARE(m_store->read(keys::orvanta(), keys::realZones()), u"false"_s);

    // On disk: its own section, and the designed sections keep only their own keys.
    QFile file(m_store->filePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    QVERIFY2(text.contains(u"[orvanta]\nrealzones=false"_s), qPrintable(text));
    QCOMPARE(text.count(u"realzones"_s), 1);
    QCOMPARE(m_store->read(keys::time(), keys::realZones()), QString());
    QCOMPARE(m_store->read(keys::position(), keys::realZones()), QString());
}

void TestRealZones::menuFollowsTheFile()
{
    // A hand edit or another copy: the menu shows the stored state when it opens, and a
    // word other than "true" is off.
    QMenu *menu = m_window->contextMenu();
    for (const auto &[text, on] :
         {std::pair{u"TRUE"_s, true}, {u"yes"_s, false}, {u"True"_s, true}}) {
        m_store->write(keys::orvanta(), keys::realZones(), text);
        menu->popup(m_window->mapToGlobal(QPoint(20, 20)));
        QCOMPARE(realZonesItem()->isChecked(), on);
        menu->hide();
    }
}

void TestRealZones::timesInBothReckonings_data()
{
    QTest::addColumn<QByteArray>("computerZone");
    QTest::addColumn<QDateTime>("instant");
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("fixedOffset");
    QTest::addColumn<QString>("real");

    QTest::newRow("London in July")
        << QByteArray("Asia/Tokyo") << kSummerUtc << 1 << u"15日 09:42"_s << u"15日 10:42"_s;
    QTest::newRow("London in January")
        << QByteArray("Asia/Tokyo") << kWinterUtc << 1 << u"15日 09:42"_s << u"15日 09:42"_s;
    QTest::newRow("New York in July")
        << QByteArray("Asia/Tokyo") << kSummerUtc << 9 << u"15日 04:42"_s << u"15日 05:42"_s;
    QTest::newRow("New York in January")
        << QByteArray("Asia/Tokyo") << kWinterUtc << 9 << u"15日 04:42"_s << u"15日 04:42"_s;
    QTest::newRow("Sydney in January")
        << QByteArray("Asia/Tokyo") << kWinterUtc << 6 << u"15日 19:42"_s << u"15日 20:42"_s;
    // A computer in Berlin with the clock zone left at 9.
    QTest::newRow("Tokyo from Berlin")
        << QByteArray("Europe/Berlin") << kSummerUtc << 5 << u"15日 11:42"_s << u"15日 18:42"_s;
    QTest::newRow("London from Berlin")
        << QByteArray("Europe/Berlin") << kSummerUtc << 1 << u"15日 02:42"_s << u"15日 10:42"_s;
    // A computer keeping UTC, as servers and many virtual machines do.
    QTest::newRow("London from UTC")
        << QByteArray("UTC") << QDateTime(QDate(2024, 7, 15), QTime(18, 42), Qt::UTC) << 1
        << u"15日 09:42"_s << u"15日 19:42"_s;
}

void TestRealZones::timesInBothReckonings()
{
    QFETCH(QByteArray, computerZone);
    QFETCH(QDateTime, instant);
    QFETCH(int, slot);
    QFETCH(QString, fixedOffset);
    QFETCH(QString, real);
    const TimeZoneOverride zone(computerZone.constData());
    setInstant(instant);
    m_window->tick();
    QCOMPARE(m_window->timeBox(slot)->text(), fixedOffset);
    const QStringList fixedOffsetPopups = {popupShown(1), popupShown(2), popupShown(3)};

    // The choice shows at once, without waiting for the tick.
    realZonesItem()->trigger();
    QCOMPARE(m_window->timeBox(slot)->text(), real);
    m_window->tick();
    QCOMPARE(m_window->timeBox(slot)->text(), real);

    // Off again: every box as before, to the character.
    realZonesItem()->trigger();
    QCOMPARE(m_window->timeBox(slot)->text(), fixedOffset);
    QCOMPARE((QStringList{popupShown(1), popupShown(2), popupShown(3)}), fixedOffsetPopups);
}

void TestRealZones::customCitiesFromUtc()
{
    // Slot 5 and popup 1 on custom cities at 5.5; the computer in Berlin, clock zone 9.
    const TimeZoneOverride berlin("Europe/Berlin");
    setInstant(kSummerUtc); // 11:42 in Berlin
    store(keys::slotChoice(5), u"5"_s);
    store(keys::slotOffset(5), u"5.5"_s);
    store(keys::popupChoice(1), u"3"_s);
    store(keys::popupOffset(1), u"5.5"_s);
    m_window->tick();
    QCOMPARE(m_window->timeBox(5)->text(), u"15日 08:12"_s); // 11:42 + (5.5 - 9)
    QCOMPARE(popupLine(1, 3), u"AM 08:12:00"_s);
    realZonesItem()->trigger();
    QCOMPARE(m_window->timeBox(5)->text(), u"15日 15:12"_s); // 09:42 UTC + 5.5
    QCOMPARE(popupLine(1, 3), u"PM 03:12:00"_s);
    // From UTC any quarter hour from -12 to +14 is a zone somewhere; off them, nothing.
    store(keys::slotOffset(5), u"14"_s);
    m_window->tick();
    QCOMPARE(m_window->timeBox(5)->text(), u"15日 23:42"_s);
    store(keys::slotOffset(5), u"5.6"_s);
    m_window->tick();
    QCOMPARE(m_window->timeBox(5)->text(), QString());
    // The fixed offsets keep to the catalogue, where 14 is not.
    store(keys::slotOffset(5), u"14"_s);
    realZonesItem()->trigger();
    QCOMPARE(m_window->timeBox(5)->text(), QString());
}

void TestRealZones::tickAsksTheRulesOnlyAtChanges()
{
    const TimeZoneOverride tokyo("Asia/Tokyo");
    setInstant(kSummerUtc);
    realZonesItem()->trigger();
    // Ten minutes of ticks: each of the nine zones shown is asked once (the popups' three
    // are among them).
    for (int s = 0; s < 600; ++s) {
        setInstant(kSummerUtc.addSecs(s));
        m_window->tick();
    }
    QCOMPARE(m_window->zoneRules().databaseQueries(), 9u);
    QCOMPARE(popupLine(1, 3), u"AM 10:51:59"_s);
}

void TestRealZones::tooltipsSayWhatEachTimeIs()
{
    const TimeZoneOverride tokyo("Asia/Tokyo");
    setInstant(kSummerUtc);
    // A long custom name, cut in its box, stands whole in the tooltip.
    const QString longName = u"サンティアゴ・デ・コンポステーラ"_s;
    store(keys::slotChoice(2), u"5"_s);
    store(keys::slotOffset(2), u"1"_s);
    store(keys::slotName(2), longName);
    m_window->tick();

    const auto hintOf = [](QWidget *box) {
        // The same text is said by a screen reader.
        return box->toolTip() == description(box) ? box->toolTip() : u"(differs)"_s;
    };
    QCOMPARE(hintOf(m_window->timeBox(1)), u"ロンドン\nUTC+0\n夏時間は考慮しません"_s);
    QCOMPARE(hintOf(m_window->nameBox(1)), u"ロンドン\nUTC+0\n夏時間は考慮しません"_s);
    QCOMPARE(hintOf(m_window->timeBox(2)), longName + u"\nUTC+1\n夏時間は考慮しません"_s);
    for (int line = 1; line <= 3; ++line)
        QCOMPARE(hintOf(m_window->popupLine(3, line)),
                 u"ニューヨーク\nUTC\u22125\n夏時間は考慮しません"_s);

    realZonesItem()->trigger();
    QCOMPARE(hintOf(m_window->timeBox(1)), u"ロンドン\nUTC+1\n夏時間です"_s);
    QCOMPARE(hintOf(m_window->nameBox(5)), u"東京\nUTC+9\n夏時間ではありません"_s);
    QCOMPARE(hintOf(m_window->timeBox(2)), longName + u"\nUTC+1\n夏時間は考慮しません"_s);
    QCOMPARE(hintOf(m_window->popupLine(3, 2)), u"ニューヨーク\nUTC\u22124\n夏時間です"_s);
    QCOMPARE(hintOf(m_window->popupLine(2, 3)), u"東京\nUTC+9\n夏時間ではありません"_s);
}

void TestRealZones::storedZonesWithoutRealOffsets_data()
{
    QTest::addColumn<QString>("zoneId");
    QTest::addColumn<QString>("slotTime");
    QTest::addColumn<QString>("popupTime");
    QTest::addColumn<QString>("hint");

    // Beside the offset typed as -7; 09:42 UTC. A zone without a real offset leaves it.
    const QString typed = u"どこか\nUTC\u22127\n夏時間は考慮しません"_s;
    QTest::newRow("UTC") << u"UTC"_s << u"15日 02:42"_s << u"AM 02:42:00"_s << typed;
    QTest::newRow("UTC+05:30") << u"UTC+05:30"_s << u"15日 02:42"_s << u"AM 02:42:00"_s << typed;
    QTest::newRow("<+99>-99") << u"<+99>-99"_s << u"15日 02:42"_s << u"AM 02:42:00"_s << typed;
    QTest::newRow("garbage") << u"garbage"_s << u"15日 02:42"_s << u"AM 02:42:00"_s << typed;
    QTest::newRow("Denver") << u"America/Denver"_s << u"15日 03:42"_s << u"AM 03:42:00"_s
                            << u"どこか\nUTC\u22126\n夏時間です"_s;
    QTest::newRow("Kathmandu") << u"Asia/Kathmandu"_s << u"15日 15:27"_s << u"PM 03:27:00"_s
                               << u"どこか\nUTC+5:45\n夏時間ではありません"_s;
}

void TestRealZones::storedZonesWithoutRealOffsets()
{
    QFETCH(QString, zoneId);
    QFETCH(QString, slotTime);
    QFETCH(QString, popupTime);
    QFETCH(QString, hint);
    const TimeZoneOverride tokyo("Asia/Tokyo");
    setInstant(kSummerUtc);
    store(keys::slotChoice(5), u"5"_s);
    store(keys::slotOffset(5), u"-7"_s);
    store(keys::slotName(5), u"どこか"_s);
    m_store->write(keys::orvanta(), keys::slotZone(5), zoneId);
    m_window->setSlotName(5, u"どこか"_s);
    store(keys::popupChoice(1), u"3"_s);
    store(keys::popupOffset(1), u"-7"_s);
    m_store->write(keys::orvanta(), keys::popupZone(1), zoneId);
    realZonesItem()->trigger();
    m_window->tick();

    QCOMPARE(m_window->timeBox(5)->text(), slotTime);
    QCOMPARE(m_window->timeBox(5)->toolTip(), hint);
    QCOMPARE(description(m_window->timeBox(5)), hint);
    QCOMPARE(popupLine(1, 3), popupTime);
    // The popup's name is the dialog's box's, filled before the name was stored here.
    QCOMPARE(m_window->popupLine(1, 3)->toolTip().section(u'\n', -2), hint.section(u'\n', -2));
}

void TestRealZones::clockHintShownAndHidden_data()
{
    QTest::addColumn<QByteArray>("computerZone");
    QTest::addColumn<QDateTime>("instant");
    QTest::addColumn<QString>("clockZone");
    QTest::addColumn<QString>("hint"); // empty: no label

    QTest::newRow("Tokyo, clock zone 9")
        << QByteArray("Asia/Tokyo") << kSummerUtc << u"9"_s << QString();
    QTest::newRow("typed +09.0") << QByteArray("Asia/Tokyo") << kSummerUtc << u" +09.0"_s
                                 << QString();
    QTest::newRow("Berlin in summer")
        << QByteArray("Europe/Berlin") << kSummerUtc << u"9"_s << u"PCの時計: UTC+2"_s;
    QTest::newRow("Berlin in summer, zone 1")
        << QByteArray("Europe/Berlin") << kSummerUtc << u"1"_s << u"PCの時計: UTC+2"_s;
    QTest::newRow("Berlin in winter, zone 1")
        << QByteArray("Europe/Berlin") << kWinterUtc << u"1"_s << QString();
    QTest::newRow("Kolkata") << QByteArray("Asia/Kolkata") << kSummerUtc << u"9"_s
                             << u"PCの時計: UTC+5:30"_s;
    QTest::newRow("St. John's in winter")
        << QByteArray("America/St_Johns") << kWinterUtc << u"-3.5"_s << QString();
    QTest::newRow("St. John's, zone 9")
        << QByteArray("America/St_Johns") << kWinterUtc << u"9"_s << u"PCの時計: UTC\u22123:30"_s;
    QTest::newRow("clock zone empty")
        << QByteArray("UTC") << kSummerUtc << QString() << u"PCの時計: UTC+0"_s;
}

void TestRealZones::clockHintShownAndHidden()
{
    QFETCH(QByteArray, computerZone);
    QFETCH(QDateTime, instant);
    QFETCH(QString, clockZone);
    QFETCH(QString, hint);
    const TimeZoneOverride zone(computerZone.constData());
    setInstant(instant);
    store(keys::clockZoneOffset(), clockZone);
    m_window->cityDialog().open();
    CityDialog *d = m_window->cityDialog().builtView();
    QVERIFY(d);
    auto *label = d->findChild<QLabel *>(u"computerClockLabel"_s);
    QVERIFY(label);
    QCOMPARE(label->parentWidget(), static_cast<QWidget *>(d->frame(form2::kClockZoneFrame)));
    QCOMPARE(label->isVisibleTo(d), !hint.isEmpty());
    if (!hint.isEmpty()) {
        QCOMPARE(label->text(), hint);
        // Whole, after the indent, and inside its frame.
        QVERIFY(label->fontMetrics().horizontalAdvance(hint) <= label->width() - label->indent());
        QVERIFY(label->parentWidget()->rect().contains(label->geometry()));
    }
}

void TestRealZones::clockHintFollowsOk()
{
    const TimeZoneOverride berlin("Europe/Berlin");
    setInstant(kSummerUtc);
    m_window->cityDialog().open();
    CityDialog *d = m_window->cityDialog().builtView();
    auto *label = d->findChild<QLabel *>(u"computerClockLabel"_s);
    QVERIFY(label->isVisibleTo(d));
    d->command(form2::kClockZoneChangeButton)->click();
    d->text(form2::kClockZoneOffsetBox)->setText(u"2"_s);
    QVERIFY(label->isVisibleTo(d)); // typed, not yet stored
    d->command(form2::kClockZoneOkButton)->click();
    QVERIFY(!label->isVisibleTo(d));
    // The computer's clock falls back to UTC+1 in October; the next tick says so.
    setInstant(QDateTime(QDate(2024, 10, 27), QTime(1, 0), Qt::UTC));
    m_window->tick();
    QVERIFY(label->isVisibleTo(d));
    QCOMPARE(label->text(), u"PCの時計: UTC+1"_s);
}

QTEST_MAIN(TestRealZones)
#include "tst_real_zones.moc"
