// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "city_dialog_layout.h"
#include "design.h"
#include "dialog_fixture.h"
#include "time_zone_override.h"

#include <QAbstractItemView>
#include <QAction>
#include <QMenu>

using namespace orvanta;
using namespace orvanta::testing;
using namespace Qt::StringLiterals;

namespace {

// 18:42 in Tokyo; Denver on summer time (UTC−6), and on standard time (UTC−7) in January.
const QDateTime kJulyUtc(QDate(2024, 7, 15), QTime(9, 42), Qt::UTC);
const QDateTime kJanuaryUtc(QDate(2024, 1, 15), QTime(9, 42), Qt::UTC);

enum Place { Slot, Popup }; // slot 3's custom row, or popup 1's

} // namespace

// A custom city chosen by its Japanese name from the world's cities, through the dialog as a
// user does it, and shown by the tick in both reckonings. The computer is in Tokyo, its clock
// zone 9.
class TestDialogWorldCities : public QObject, protected DialogFixture
{
    Q_OBJECT

private slots:
    void init()
    {
        startDialogTest();
        writeFirstRunDefaults();
    }
    void cleanup() { stopWindow(); }

    void chosenCityInBothReckonings_data();
    void chosenCityInBothReckonings();
    void storedZoneTheSystemDoesNotKnow();

private:
    // Typed as a Japanese user types: the input method commits the word.
    static void commit(QLineEdit *box, const QString &text)
    {
        QInputMethodEvent event;
        event.setCommitString(text);
        QApplication::sendEvent(box, &event);
    }
    // Types into the place's name box, then takes the list's first line with Down and Enter,
    // the keys going where the window system sends them.
    void chooseFromList(CityDialog *d, Place place, const QString &typed)
    {
        QLineEdit *box = d->text(nameBoxOf(place));
        box->setFocus();
        commit(box, typed);
        QTest::keyClick(d->windowHandle(), Qt::Key_Down);
        QTest::keyClick(d->windowHandle(), Qt::Key_Return);
    }
    static int nameBoxOf(Place place)
    {
        return place == Slot ? form2::slotNameBox(3) : form2::popupNameBox(1);
    }
    // The place's time as the main window shows it, and its tooltip.
    QString shownTime(Place place) const
    {
        return place == Slot ? m_window->timeBox(3)->text()
                             : m_window->popupLine(1, form1::kPopupTimeLine)->text();
    }
    QString shownHint(Place place) const
    {
        return place == Slot ? m_window->timeBox(3)->toolTip()
                             : m_window->popupLine(1, form1::kPopupTimeLine)->toolTip();
    }
    void setRealZones(bool on)
    {
        m_store->write(keys::orvanta(), keys::realZones(), on ? u"true"_s : u"false"_s);
    }
};

void TestDialogWorldCities::chosenCityInBothReckonings_data()
{
    QTest::addColumn<int>("place");
    QTest::addColumn<QString>("typed");     // into the name box, then the list's first line
    QTest::addColumn<QString>("renamedTo"); // typed over the chosen name; null: kept
    QTest::addColumn<QDateTime>("instant");
    QTest::addColumn<bool>("realZones");
    QTest::addColumn<QString>("offset"); // what the choice put into the offset box
    QTest::addColumn<QString>("zone");   // stored under section orvanta
    QTest::addColumn<QString>("time");   // slot "dd日 hh:mm", popup "AM/PM hh:nn:ss"
    QTest::addColumn<QString>("hint");

    const QString denver = u"America/Denver"_s;
    for (const Place place : {Slot, Popup}) {
        const QByteArray where = place == Slot ? "slot 3, " : "popup 1, ";
        const auto time = [place](const char16_t *slotTime, const char16_t *popupTime) {
            return QString::fromUtf16(place == Slot ? slotTime : popupTime);
        };
        QTest::newRow(where + "でんばー, July, real zones")
            << int(place) << u"でんばー"_s << QString() << kJulyUtc << true << u"-7"_s << denver
            << time(u"15日 03:42", u"AM 03:42:00") << u"デンバー\nUTC\u22126\n夏時間です"_s;
        QTest::newRow(where + "ﾃﾞﾝﾊﾞｰ, January, real zones")
            << int(place) << u"ﾃﾞﾝﾊﾞｰ"_s << QString() << kJanuaryUtc << true << u"-7"_s << denver
            << time(u"15日 02:42", u"AM 02:42:00")
            << u"デンバー\nUTC\u22127\n夏時間ではありません"_s;
        // The fixed offsets: the typed -7 against the clock zone 9, summer or not.
        QTest::newRow(where + "デンバー, July, fixed offsets")
            << int(place) << u"デンバー"_s << QString() << kJulyUtc << false << u"-7"_s << denver
            << time(u"15日 02:42", u"AM 02:42:00")
            << u"デンバー\nUTC\u22127\n夏時間は考慮しません"_s;
        QTest::newRow(where + "デンバー, January, fixed offsets")
            << int(place) << u"デンバー"_s << QString() << kJanuaryUtc << false << u"-7"_s << denver
            << time(u"15日 02:42", u"AM 02:42:00")
            << u"デンバー\nUTC\u22127\n夏時間は考慮しません"_s;
        QTest::newRow(where + "カトマンズ, real zones")
            << int(place) << u"かとまんず"_s << QString() << kJulyUtc << true << u"5.75"_s
            << u"Asia/Kathmandu"_s << time(u"15日 15:27", u"PM 03:27:00")
            << u"カトマンズ\nUTC+5:45\n夏時間ではありません"_s;
        QTest::newRow(where + "ヤンゴン, real zones")
            << int(place) << u"ヤンゴン"_s << QString() << kJulyUtc << true << u"6.5"_s
            << u"Asia/Yangon"_s << time(u"15日 16:12", u"PM 04:12:00")
            << u"ヤンゴン\nUTC+6:30\n夏時間ではありません"_s;
        // Renamed by hand, the city is the typed offset alone, from UTC.
        QTest::newRow(where + "renamed, July, real zones")
            << int(place) << u"でんばー"_s << u"デンバー市"_s << kJulyUtc << true << u"-7"_s
            << QString() << time(u"15日 02:42", u"AM 02:42:00")
            << u"デンバー市\nUTC\u22127\n夏時間は考慮しません"_s;
    }
}

void TestDialogWorldCities::chosenCityInBothReckonings()
{
    QFETCH(int, place);
    QFETCH(QString, typed);
    QFETCH(QString, renamedTo);
    QFETCH(QDateTime, instant);
    QFETCH(bool, realZones);
    QFETCH(QString, offset);
    QFETCH(QString, zone);
    QFETCH(QString, time);
    QFETCH(QString, hint);
    const TimeZoneOverride tokyo("Asia/Tokyo");
    m_clock.set(instant.toLocalTime());
    const Place where = Place(place);
    const int nameBox = nameBoxOf(where);

    CityDialog *d = opened();
    d->selectOption(where == Slot ? form2::slotOption(3, kCustomRow)
                                  : form2::popupOption(1, kPopupCustom));
    chooseFromList(d, where, typed);
    QCOMPARE(d->text(nameBox - 1)->text(), offset);
    QCOMPARE(d->text(nameBox)->text(),
             renamedTo.isNull() ? hint.section(u'\n', 0, 0) : u"デンバー"_s);
    if (!renamedTo.isNull()) {
        d->text(nameBox)->selectAll();
        commit(d->text(nameBox), renamedTo);
    }
    QTest::mouseClick(
        d->command(where == Slot ? form2::slotEnterButton(3) : form2::popupEnterButton(1)),
        Qt::LeftButton); // "入力"
    QCOMPARE(stored(keys::text(nameBox - 1)), offset);
    QCOMPARE(m_store->read(keys::orvanta(), where == Slot ? keys::slotZone(3) : keys::popupZone(1)),
             zone);

    setRealZones(realZones);
    m_window->tick();
    QCOMPARE(shownTime(where), time);
    QCOMPARE(shownHint(where), hint);
}

// A zone stored by another machine or an older database: the typed offset, from UTC.
void TestDialogWorldCities::storedZoneTheSystemDoesNotKnow()
{
    const TimeZoneOverride tokyo("Asia/Tokyo");
    m_clock.set(kJulyUtc.toLocalTime());
    store(keys::slotChoice(3), u"5"_s);
    store(keys::slotOffset(3), u"-7"_s);
    store(keys::slotName(3), u"デンバー"_s);
    store(keys::popupChoice(1), u"3"_s);
    store(keys::popupOffset(1), u"-7"_s);
    store(keys::popupName(1), u"デンバー"_s);
    for (int m = 2; m <= 4; ++m)
        store(keys::mapFlag(m), u"false"_s); // map 1 alone: popup 1 in the left box
    m_store->write(keys::orvanta(), keys::slotZone(3), u"Mars/Olympus_Mons"_s);
    m_store->write(keys::orvanta(), keys::popupZone(1), u"Mars/Olympus_Mons"_s);
    setRealZones(true);
    m_window->tick();
    QCOMPARE(shownTime(Slot), u"15日 02:42"_s);
    QCOMPARE(shownTime(Popup), u"AM 02:42:00"_s);
}

QTEST_MAIN(TestDialogWorldCities)
#include "tst_dialog_world_cities.moc"
