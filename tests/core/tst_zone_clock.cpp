// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "stored_text_internal.h"
#include "time_zone_override.h"
#include "zone_clock.h"
#include "zone_rules.h"

#include <QTest>
#include <QTimeZone>

#include <algorithm>

using namespace orvanta;
using orvanta::testing::TimeZoneOverride;
using namespace Qt::StringLiterals;

namespace {

// The text carries no zone suffix, so Qt reads it as local time: the result is a wall-clock
// reading in the computer's own zone, which is what ZoneClock is given. Adding a "Z" would turn it
// into a UTC instant.
QDateTime at(const char *iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

} // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus "_data". The two names must stay in step: a test that uses QFETCH fails without its rows.
// Slots with no such partner run once.
class TestZoneClock : public QObject
{
    Q_OBJECT

private slots:
    void zoneTexts_data();
    void zoneTexts();
    void textsIgnoreTheUserLocale_data();
    void textsIgnoreTheUserLocale();
    void clockZoneNotANumber();
    void fractionalShiftRoundsToSecond();
    void absurdClockZoneShowsNothing();
    void daylightSavingChangeAddsNoHour();
    void customOffsetsShowTheirTime_data();
    void customOffsetsShowTheirTime();
    void presets_data();
    void presets();
};

// Every expected text is the local reading moved by (zone - clockZone) hours. For New York from
// Tokyo that is -5 - 9 = -14 h, so 08:30 on 2 March becomes 18:30 on 1 March, and the weekday
// moves with the date.
void TestZoneClock::zoneTexts_data()
{
    QTest::addColumn<QDateTime>("local");
    QTest::addColumn<QString>("clockZone");
    // A double column takes only doubles: Qt Test aborts the run on a value of another type, so
    // whole zones are written -5.0 and not -5.
    QTest::addColumn<double>("zone");
    QTest::addColumn<QString>("slotTime");
    QTest::addColumn<QString>("popupDate");
    QTest::addColumn<QString>("popupTime");

    const QDateTime morning = at("2024-03-02T08:30:00");
    QTest::newRow("New York from Tokyo")
        << morning << u"9"_s << -5.0 << u"01日 18:30"_s << u"03月01日(金)"_s << u"PM 06:30:00"_s;
    QTest::newRow("clock zone itself")
        << morning << u"9"_s << 9.0 << u"02日 08:30"_s << u"03月02日(土)"_s << u"AM 08:30:00"_s;
    const QDateTime midnight = at("2024-03-02T00:00:00");
    // 5.75 - 9 is -3.25 h, so 00:00 goes back 3 h 15 min to 20:45 of the day before.
    QTest::newRow("5.75 at midnight")
        << midnight << u"9"_s << 5.75 << u"01日 20:45"_s << u"03月01日(金)"_s << u"PM 08:45:00"_s;
    // The 12-hour form has no hour 0: midnight reads AM 12 here and noon PM 12 in the next row,
    // while the slot's 24-hour form keeps 00:00 and 12:00.
    QTest::newRow("midnight is AM 12")
        << midnight << u"9"_s << 9.0 << u"02日 00:00"_s << u"03月02日(土)"_s << u"AM 12:00:00"_s;
    QTest::newRow("noon is PM 12") << at("2024-03-02T12:00:00") << u"9"_s << 9.0 << u"02日 12:00"_s
                                   << u"03月02日(土)"_s << u"PM 12:00:00"_s;
    // 13 - 9 is +4 h, from 23:10 to 03:10. 2024 is a leap year, so the day after 28 February is
    // the 29th and only this shift reaches March.
    QTest::newRow("leap day rolls into March")
        << at("2024-02-29T23:10:00") << u"9"_s << 13.0 << u"01日 03:10"_s << u"03月01日(金)"_s
        << u"AM 03:10:00"_s;
    // -14 h from 03:00 on 1 January 2024 lands on 31 December 2023. The texts show no year, so the
    // weekday, a Sunday, is what tells that the year went back too.
    QTest::newRow("year rolls back") << at("2024-01-01T03:00:00") << u"9"_s << -5.0
                                     << u"31日 13:00"_s << u"12月31日(日)"_s << u"PM 01:00:00"_s;
    QTest::newRow("fractional clock zone")
        << at("2024-03-02T12:00:00") << u"5.5"_s << 0.0 << u"02日 06:30"_s << u"03月02日(土)"_s
        << u"AM 06:30:00"_s;
    QTest::newRow("seconds and weekday")
        << at("2024-03-03T23:59:59") << u"9"_s << 9.0 << u"03日 23:59"_s << u"03月03日(日)"_s
        << u"PM 11:59:59"_s;
    // 30.999 s must read 30: the part below a second is cut off and not rounded up to 31.
    QTest::newRow("milliseconds dropped")
        << at("2024-03-04T10:20:30.999") << u"9"_s << 9.0 << u"04日 10:20"_s << u"03月04日(月)"_s
        << u"AM 10:20:30"_s;
    // A full-width plus sign and digit count as 9, so the shift is 0 - 9 = -9 h, from 08:30 to
    // 23:30 the day before.
    QTest::newRow("clock zone typed full-width")
        << morning << u"＋９"_s << 0.0 << u"01日 23:30"_s << u"03月01日(金)"_s << u"PM 11:30:00"_s;
}

void TestZoneClock::zoneTexts()
{
    QFETCH(QDateTime, local);
    QFETCH(QString, clockZone);
    QFETCH(double, zone);
    QFETCH(QString, slotTime);
    QFETCH(QString, popupDate);
    QFETCH(QString, popupTime);
    const ZoneClock clock(local, clockZone);
    // One shifted time serves all three forms. It stays an optional because zoneText takes it that
    // way and gives an empty text where no time can be shown, as the tests below check.
    const std::optional<QDateTime> t = clock.zoneTime(zone);
    QCOMPARE(zoneText(t, TextForm::SlotTime), slotTime);
    QCOMPARE(zoneText(t, TextForm::PopupDate), popupDate);
    QCOMPARE(zoneText(t, TextForm::PopupTime), popupTime);
}

void TestZoneClock::textsIgnoreTheUserLocale_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::newRow("Japanese") << QLocale(QLocale::Japanese, QLocale::Japan);
    QTest::newRow("Arabic") << QLocale(QLocale::Arabic, QLocale::Egypt);
    QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany);
}

void TestZoneClock::textsIgnoreTheUserLocale()
{
    // A Japanese desktop would say 午後 for PM; another locale could bring its own digits.
    QFETCH(QLocale, locale);
    // A default-constructed QLocale is a copy of the current default, so it has to be taken before
    // setDefault replaces it.
    const QLocale before;
    QLocale::setDefault(locale);
    const ZoneClock clock(at("2024-03-02T08:30:00"), u"9");
    const std::optional<QDateTime> t = clock.zoneTime(-5);
    // All three texts are made while the foreign locale is in force and compared only after it is
    // put back. QCOMPARE returns from the function on a failure, so comparing earlier could leave
    // that locale set for the tests that follow.
    const QStringList texts = {zoneText(t, TextForm::SlotTime), zoneText(t, TextForm::PopupDate),
                               zoneText(t, TextForm::PopupTime)};
    QLocale::setDefault(before);
    // The extra parentheses keep the commas inside the braces from being taken as separators of
    // the macro's arguments.
    QCOMPARE(texts, (QStringList{u"01日 18:30"_s, u"03月01日(金)"_s, u"PM 06:30:00"_s}));
}

// With a clock zone that cannot be read there is no difference to shift by. Zone 0 then shows
// nothing in any form, while other zones show the computer's own time.
void TestZoneClock::clockZoneNotANumber()
{
    for (const QString &clockZone : {QString(), u"abc"_s}) {
        const ZoneClock clock(at("2024-03-02T08:30:00"), clockZone);
        for (TextForm form : {TextForm::SlotTime, TextForm::PopupDate, TextForm::PopupTime})
            QCOMPARE(zoneText(clock.zoneTime(0), form), QString());
        // 9 and -5 would lie 14 hours apart if a shift were applied; both giving 08:30 shows that
        // the local time comes through unmoved.
        QCOMPARE(zoneText(clock.zoneTime(9), TextForm::SlotTime), u"02日 08:30"_s);
        QCOMPARE(zoneText(clock.zoneTime(-5), TextForm::SlotTime), u"02日 08:30"_s);
    }
}

void TestZoneClock::fractionalShiftRoundsToSecond()
{
    // 9.3333 h is 33599.88 s: rounded to 9:20:00, where cutting off would give 9:19:59.
    const ZoneClock clock(at("2024-03-02T12:00:00"), u"9.3333");
    // 12:00:00 less 9:20:00 is 02:40:00. A shift cut off to whole seconds would show 02:40:01.
    QCOMPARE(zoneText(clock.zoneTime(0), TextForm::PopupTime), u"AM 02:40:00"_s);
    // 0.0001 h is 0.36 s: rounds to no shift at all.
    const ZoneClock tiny(at("2024-03-02T12:00:00"), u"8.9999");
    QCOMPARE(zoneText(tiny.zoneTime(9), TextForm::PopupTime), u"PM 12:00:00"_s);
}

void TestZoneClock::absurdClockZoneShowsNothing()
{
    // Forty nines still read as a number, about 1e40, but that many hours in seconds is far beyond
    // a 64-bit integer. The answer must be no time at all, unlike the unreadable clock zone above,
    // where zone 9 shows the local time.
    const ZoneClock clock(at("2024-03-02T12:00:00"), QString(40, u'9'));
    QCOMPARE(zoneText(clock.zoneTime(9), TextForm::SlotTime), QString());
}

void TestZoneClock::daylightSavingChangeAddsNoHour()
{
    // Berlin springs forward at 02:00 on 2024-03-31. Local 01:30 shifted by +1 h is 02:30 on
    // the calendar, even though that wall time does not exist in the computer's own zone.
    const TimeZoneOverride berlin("Europe/Berlin");
    const QDateTime local(QDate(2024, 3, 31), QTime(1, 30), Qt::LocalTime);
    QCOMPARE(local.offsetFromUtc(), 3600); // the zone rules are really in force
    // addSecs moves along real time and so jumps the missing hour: 01:30 plus 3600 s reads 03:30.
    // ZoneClock must not shift a local QDateTime this way, or the checks below would come out an
    // hour off.
    QCOMPARE(local.addSecs(3600).time(), QTime(3, 30));
    const ZoneClock clock(local, u"1");
    QCOMPARE(zoneText(clock.zoneTime(2), TextForm::PopupTime), u"AM 02:30:00"_s);
    // 3 - 1 is +2 h on the calendar, so 01:30 becomes 03:30, the same reading that the real-time
    // step above reaches after a single hour.
    QCOMPARE(zoneText(clock.zoneTime(3), TextForm::PopupTime), u"AM 03:30:00"_s);
    // After the change, local 03:30 CEST minus one hour is 02:30, not 01:30.
    const ZoneClock after(QDateTime(QDate(2024, 3, 31), QTime(3, 30), Qt::LocalTime), u"1");
    QCOMPARE(zoneText(after.zoneTime(0), TextForm::PopupTime), u"AM 02:30:00"_s);
}

void TestZoneClock::customOffsetsShowTheirTime_data()
{
    QTest::addColumn<QString>("offset");   // as typed for a custom city
    QTest::addColumn<QString>("slotTime"); // the empty text: nothing shows

    // Computer clock 2024-03-02 12:00, clock zone 9. Every fractional zone there is, both ends
    // of the range, the two next beyond them and a fraction that is not a zone.
    QTest::newRow("3.5") << u"3.5"_s << u"02日 06:30"_s;
    QTest::newRow("4.5") << u"4.5"_s << u"02日 07:30"_s;
    QTest::newRow("5.5") << u"5.5"_s << u"02日 08:30"_s;
    // 5.75 - 9 is -3 h 15 min, so 12:00 becomes 08:45.
    QTest::newRow("5.75") << u"5.75"_s << u"02日 08:45"_s;
    QTest::newRow("9.5") << u"9.5"_s << u"02日 12:30"_s;
    QTest::newRow("-3.5") << u"-3.5"_s << u"01日 23:30"_s;
    QTest::newRow("13, the last zone east") << u"13"_s << u"02日 16:00"_s;
    // The widest shift of the table: -12 - 9 = -21 h, from 12:00 back to 15:00 on the day before.
    QTest::newRow("-12, the last zone west") << u"-12"_s << u"01日 15:00"_s;
    QTest::newRow("14 is no zone") << u"14"_s << QString();
    QTest::newRow("-13 is no zone") << u"-13"_s << QString();
    // A fraction between zones is not moved to a near one such as 5.5 or 5.75; it has no zone, and
    // nothing shows.
    QTest::newRow("6.5 is no zone") << u"6.5"_s << QString();
    // A text that cannot be compared takes the first zone of the lookup, 0.
    QTest::newRow("a word shows zone 0") << u"abc"_s << u"02日 03:00"_s;
    // An empty custom offset counts as zone 0, so 12:00 less 9 h is 03:00. An empty clock zone
    // behaves otherwise: see clockZoneNotANumber.
    QTest::newRow("empty shows zone 0") << QString() << u"02日 03:00"_s;
}

void TestZoneClock::customOffsetsShowTheirTime()
{
    QFETCH(QString, offset);
    QFETCH(QString, slotTime);
    const ZoneClock clock(at("2024-03-02T12:00:00"), u"9");
    // The typed text goes through the lookup first, and only a zone found there reaches the clock.
    // For 14 or 6.5 the lookup gives no value, and the comparison below uses the empty text
    // without asking for a time.
    const std::optional<double> zone = lookupZone(offset);
    QCOMPARE(zone ? zoneText(clock.zoneTime(*zone), TextForm::SlotTime) : QString(), slotTime);
}

// The zone column is the fixed offset shown without daylight saving, so Berlin is 1.0 the whole
// year, and the zone id stands beside it for the real rules. Changing a preset means changing its
// row here.
void TestZoneClock::presets_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<int>("row"); // 0: the popup preset of popup `slot`
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("zone");
    QTest::addColumn<QByteArray>("zoneId"); // its real zone, for "夏時間を反映する"

    QTest::newRow("slot 1 row 1") << 1 << 1 << u"ロンドン"_s << 0.0 << QByteArray("Europe/London");
    QTest::newRow("slot 1 row 2") << 1 << 2 << u"パリ"_s << 1.0 << QByteArray("Europe/Paris");
    QTest::newRow("slot 1 row 3") << 1 << 3 << u"カサブランカ"_s << 0.0
                                  << QByteArray("Africa/Casablanca");
    QTest::newRow("slot 1 row 4") << 1 << 4 << u"ケープタウン"_s << 2.0
                                  << QByteArray("Africa/Johannesburg");
    QTest::newRow("slot 2 row 1") << 2 << 1 << u"ベルリン"_s << 1.0 << QByteArray("Europe/Berlin");
    QTest::newRow("slot 2 row 2") << 2 << 2 << u"ローマ"_s << 1.0 << QByteArray("Europe/Rome");
    QTest::newRow("slot 2 row 3") << 2 << 3 << u"アテネ"_s << 2.0 << QByteArray("Europe/Athens");
    QTest::newRow("slot 2 row 4") << 2 << 4 << u"カイロ"_s << 2.0 << QByteArray("Africa/Cairo");
    QTest::newRow("slot 3 row 1") << 3 << 1 << u"モスクワ"_s << 3.0 << QByteArray("Europe/Moscow");
    QTest::newRow("slot 3 row 2") << 3 << 2 << u"テヘラン"_s << 3.5 << QByteArray("Asia/Tehran");
    QTest::newRow("slot 3 row 3") << 3 << 3 << u"ナイロビ"_s << 3.0 << QByteArray("Africa/Nairobi");
    QTest::newRow("slot 3 row 4") << 3 << 4 << u"ニューデリー"_s << 5.5
                                  << QByteArray("Asia/Kolkata");
    QTest::newRow("slot 4 row 1") << 4 << 1 << u"ジャカルタ"_s << 7.0 << QByteArray("Asia/Jakarta");
    QTest::newRow("slot 4 row 2") << 4 << 2 << u"バンコク"_s << 7.0 << QByteArray("Asia/Bangkok");
    QTest::newRow("slot 4 row 3") << 4 << 3 << u"マニラ"_s << 8.0 << QByteArray("Asia/Manila");
    // Names are compared character by character, so a half-width caption must be half-width here
    // as well; its full-width spelling would fail.
    QTest::newRow("slot 4 row 4") << 4 << 4 << u"ｸｱﾗﾙﾝﾌﾟｰﾙ"_s << 8.0
                                  << QByteArray("Asia/Kuala_Lumpur");
    QTest::newRow("slot 5 row 1") << 5 << 1 << u"東京"_s << 9.0 << QByteArray("Asia/Tokyo");
    QTest::newRow("slot 5 row 2") << 5 << 2 << u"ソウル"_s << 9.0 << QByteArray("Asia/Seoul");
    QTest::newRow("slot 5 row 3") << 5 << 3 << u"北京"_s << 8.0 << QByteArray("Asia/Shanghai");
    QTest::newRow("slot 5 row 4") << 5 << 4 << u"台北"_s << 8.0 << QByteArray("Asia/Taipei");
    QTest::newRow("slot 6 row 1") << 6 << 1 << u"シドニー"_s << 10.0
                                  << QByteArray("Australia/Sydney");
    QTest::newRow("slot 6 row 2") << 6 << 2 << u"グアム"_s << 10.0 << QByteArray("Pacific/Guam");
    QTest::newRow("slot 6 row 3") << 6 << 3 << u"香港"_s << 8.0 << QByteArray("Asia/Hong_Kong");
    QTest::newRow("slot 6 row 4") << 6 << 4 << u"オークランド"_s << 12.0
                                  << QByteArray("Pacific/Auckland");
    QTest::newRow("slot 7 row 1") << 7 << 1 << u"ホノルル"_s << -10.0
                                  << QByteArray("Pacific/Honolulu");
    QTest::newRow("slot 7 row 2") << 7 << 2 << u"アンカレジ"_s << -9.0
                                  << QByteArray("America/Anchorage");
    QTest::newRow("slot 7 row 3") << 7 << 3 << u"シアトル"_s << -8.0
                                  << QByteArray("America/Los_Angeles");
    // Zone ids are not unique among the presets: this city shares its id with Seattle and Los
    // Angeles, so an id alone does not identify a preset.
    QTest::newRow("slot 7 row 4") << 7 << 4 << u"ｻﾝﾌﾗﾝｼｽｺ"_s << -8.0
                                  << QByteArray("America/Los_Angeles");
    QTest::newRow("slot 8 row 1") << 8 << 1 << u"ロサンゼルス"_s << -8.0
                                  << QByteArray("America/Los_Angeles");
    QTest::newRow("slot 8 row 2") << 8 << 2 << u"ﾒｷｼｺｼﾃｨ"_s << -6.0
                                  << QByteArray("America/Mexico_City");
    QTest::newRow("slot 8 row 3") << 8 << 3 << u"リマ"_s << -5.0 << QByteArray("America/Lima");
    QTest::newRow("slot 8 row 4") << 8 << 4 << u"パナマ"_s << -5.0 << QByteArray("America/Panama");
    QTest::newRow("slot 9 row 1") << 9 << 1 << u"ニューヨーク"_s << -5.0
                                  << QByteArray("America/New_York");
    QTest::newRow("slot 9 row 2") << 9 << 2 << u"ﾓﾝﾄﾘｵｰﾙ"_s << -5.0
                                  << QByteArray("America/Toronto");
    QTest::newRow("slot 9 row 3") << 9 << 3 << u"ﾘｵﾃﾞｼﾞｬﾈｲﾛ"_s << -3.0
                                  << QByteArray("America/Sao_Paulo");
    QTest::newRow("slot 9 row 4") << 9 << 4 << u"ダラス"_s << -6.0
                                  << QByteArray(
                                         "America/Chicago"); // standard time, as every other preset
    // Slot rows count from 1, which leaves row 0 free to mark a popup; the first number is then
    // the popup's and not a slot's.
    QTest::newRow("popup 1") << 1 << 0 << u"ロンドン"_s << 0.0 << QByteArray("Europe/London");
    QTest::newRow("popup 2") << 2 << 0 << u"東京"_s << 9.0 << QByteArray("Asia/Tokyo");
    QTest::newRow("popup 3") << 3 << 0 << u"ニューヨーク"_s << -5.0
                             << QByteArray("America/New_York");
}

void TestZoneClock::presets()
{
    QFETCH(int, slot);
    QFETCH(int, row);
    QFETCH(QString, name);
    QFETCH(double, zone);
    QFETCH(QByteArray, zoneId);
    // Both functions return references to a PresetCity, so the conditional binds to the preset
    // itself and makes no copy.
    const PresetCity &city = row == 0 ? popupPreset(slot) : slotPreset(slot, row);
    QCOMPARE(city.name.toString(), name);
    QCOMPARE(city.zone, zone);
    QCOMPARE(QByteArray(city.zoneId), zoneId);
    // Debian's tzdata has it under this very name (not only as a link of tzdata-legacy), and
    // the zone rules take it as a zone of the database with a real offset.
    QVERIFY(QTimeZone(zoneId).isValid());
    ZoneRules rules;
    // The instant is given in UTC, so the computer's zone has no part in the answer. Only the
    // presence of a state is checked, not its offset against the preset's fixed zone.
    QVERIFY(rules.state(city.zoneId, QDateTime(QDate(2024, 7, 15), QTime(12, 0), Qt::UTC)));
    // Every preset zone can be shown.
    QVERIFY(std::find(kZoneCatalogue.begin(), kZoneCatalogue.end(), zone) != kZoneCatalogue.end());
}

// The guiless main starts a QCoreApplication, so the test needs no display. The moc output is
// included after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestZoneClock)
#include "tst_zone_clock.moc"
