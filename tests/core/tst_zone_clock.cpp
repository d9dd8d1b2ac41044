// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "zone_clock.h"

#include <QTest>

#include <cstdlib>
#include <ctime>

using namespace orvanta;
using namespace Qt::StringLiterals;

namespace {

QDateTime at(const char *iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

} // namespace

class TestZoneClock : public QObject
{
    Q_OBJECT

private slots:
    void readNumber_data();
    void readNumber();
    void lookupZone_data();
    void lookupZone();
    void matchChoice_data();
    void matchChoice();
    void zoneTexts_data();
    void zoneTexts();
    void clockZoneNotANumber();
    void fractionalShiftRoundsToSecond();
    void absurdClockZoneShowsNothing();
    void daylightSavingChangeAddsNoHour();
    void presets_data();
    void presets();
    void presetZonesInCatalogue();
};

void TestZoneClock::readNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isNumber");
    QTest::addColumn<double>("value");

    QTest::newRow("plain") << u"9"_s << true << 9.0;
    QTest::newRow("plus") << u"+9"_s << true << 9.0;
    QTest::newRow("leading zero") << u"09"_s << true << 9.0;
    QTest::newRow("point zero") << u"9.0"_s << true << 9.0;
    QTest::newRow("spaces") << u"  9  "_s << true << 9.0;
    QTest::newRow("negative fraction") << u"-3.5"_s << true << -3.5;
    QTest::newRow("bare point") << u".5"_s << true << 0.5;
    QTest::newRow("trailing point") << u"5."_s << true << 5.0;
    QTest::newRow("full-width digits") << u"５．７５"_s << true << 5.75;
    QTest::newRow("full-width minus") << u"－５"_s << true << -5.0;
    QTest::newRow("full-width plus") << u"＋９"_s << true << 9.0;
    QTest::newRow("minus sign") << u"−3.5"_s << true << -3.5;
    QTest::newRow("ideographic space") << u"\u30009\u3000"_s << true << 9.0;
    QTest::newRow("empty") << QString() << false << 0.0;
    QTest::newRow("blank") << u"   "_s << false << 0.0;
    QTest::newRow("word") << u"abc"_s << false << 0.0;
    QTest::newRow("sign only") << u"-"_s << false << 0.0;
    QTest::newRow("point only") << u"."_s << false << 0.0;
    QTest::newRow("two points") << u"1.2.3"_s << false << 0.0;
    QTest::newRow("inner space") << u"- 5"_s << false << 0.0;
    QTest::newRow("sign after") << u"5-"_s << false << 0.0;
    QTest::newRow("exponent") << u"1e1"_s << false << 0.0;
    QTest::newRow("hex") << u"0x10"_s << false << 0.0;
    QTest::newRow("inf") << u"inf"_s << false << 0.0;
    QTest::newRow("nan") << u"nan"_s << false << 0.0;
    QTest::newRow("grouping") << u"1,000"_s << false << 0.0;
    QTest::newRow("decimal comma") << u"5,5"_s << false << 0.0;
}

void TestZoneClock::readNumber()
{
    QFETCH(QString, text);
    QFETCH(bool, isNumber);
    QFETCH(double, value);
    const std::optional<double> n = orvanta::readNumber(text);
    QCOMPARE(n.has_value(), isNumber);
    if (isNumber)
        QCOMPARE(*n, value);
}

void TestZoneClock::lookupZone_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("found");
    QTest::addColumn<double>("zone");

    QTest::newRow("4.5 not 4 or 5") << u"4.5"_s << true << 4.5;
    QTest::newRow("-3.5 not -3 or -4") << u"-3.5"_s << true << -3.5;
    QTest::newRow("5.75") << u"5.75"_s << true << 5.75;
    QTest::newRow("9.5") << u"9.5"_s << true << 9.5;
    QTest::newRow("13 top") << u"13"_s << true << 13.0;
    QTest::newRow("-12 bottom") << u"-12"_s << true << -12.0;
    QTest::newRow("+09.0 spaced") << u" +09.0 "_s << true << 9.0;
    QTest::newRow("negative zero") << u"-0"_s << true << 0.0;
    QTest::newRow("empty counts as 0") << QString() << true << 0.0;
    QTest::newRow("word counts as 0") << u"abc"_s << true << 0.0;
    QTest::newRow("14 outside") << u"14"_s << false << 0.0;
    QTest::newRow("-13 outside") << u"-13"_s << false << 0.0;
    QTest::newRow("6.5 not listed") << u"6.5"_s << false << 0.0;
    QTest::newRow("5.25 not listed") << u"5.25"_s << false << 0.0;
    QTest::newRow("huge") << QString(400, u'9') << false << 0.0;
}

void TestZoneClock::lookupZone()
{
    QFETCH(QString, text);
    QFETCH(bool, found);
    QFETCH(double, zone);
    const std::optional<double> z = orvanta::lookupZone(text);
    QCOMPARE(z.has_value(), found);
    if (found)
        QCOMPARE(*z, zone);
}

void TestZoneClock::matchChoice_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected"); // 0: no value matches

    QTest::newRow("1") << u"1"_s << 1;
    QTest::newRow("5") << u"5"_s << 5;
    QTest::newRow("2.0") << u"2.0"_s << 2;
    QTest::newRow("absent is 1") << QString() << 1;
    QTest::newRow("word is 1") << u"two"_s << 1;
    QTest::newRow("6 matches none") << u"6"_s << 0;
    QTest::newRow("0 matches none") << u"0"_s << 0;
    QTest::newRow("2.5 matches none") << u"2.5"_s << 0;
}

void TestZoneClock::matchChoice()
{
    QFETCH(QString, text);
    QFETCH(int, expected);
    QCOMPARE(orvanta::matchChoice(text, 5).value_or(0), expected);
}

void TestZoneClock::zoneTexts_data()
{
    QTest::addColumn<QDateTime>("local");
    QTest::addColumn<QString>("clockZone");
    QTest::addColumn<double>("zone");
    QTest::addColumn<QString>("slotTime");
    QTest::addColumn<QString>("popupDate");
    QTest::addColumn<QString>("popupTime");

    const QDateTime morning = at("2024-03-02T08:30:00");
    QTest::newRow("New York from Tokyo") << morning << u"9"_s << -5.0 << u"01日 18:30"_s
                                         << u"03月01日(金)"_s << u"PM 06:30:00"_s;
    QTest::newRow("clock zone itself") << morning << u"9"_s << 9.0 << u"02日 08:30"_s
                                       << u"03月02日(土)"_s << u"AM 08:30:00"_s;
    const QDateTime midnight = at("2024-03-02T00:00:00");
    QTest::newRow("5.75 at midnight") << midnight << u"9"_s << 5.75 << u"01日 20:45"_s
                                      << u"03月01日(金)"_s << u"PM 08:45:00"_s;
    QTest::newRow("midnight is AM 12") << midnight << u"9"_s << 9.0 << u"02日 00:00"_s
                                       << u"03月02日(土)"_s << u"AM 12:00:00"_s;
    QTest::newRow("noon is PM 12") << at("2024-03-02T12:00:00") << u"9"_s << 9.0
                                   << u"02日 12:00"_s << u"03月02日(土)"_s << u"PM 12:00:00"_s;
    QTest::newRow("leap day rolls into March")
        << at("2024-02-29T23:10:00") << u"9"_s << 13.0 << u"01日 03:10"_s
        << u"03月01日(金)"_s << u"AM 03:10:00"_s;
    QTest::newRow("year rolls back") << at("2024-01-01T03:00:00") << u"9"_s << -5.0
                                     << u"31日 13:00"_s << u"12月31日(日)"_s
                                     << u"PM 01:00:00"_s;
    QTest::newRow("fractional clock zone") << at("2024-03-02T12:00:00") << u"5.5"_s << 0.0
                                           << u"02日 06:30"_s << u"03月02日(土)"_s
                                           << u"AM 06:30:00"_s;
    QTest::newRow("seconds and weekday") << at("2024-03-03T23:59:59") << u"9"_s << 9.0
                                         << u"03日 23:59"_s << u"03月03日(日)"_s
                                         << u"PM 11:59:59"_s;
    QTest::newRow("milliseconds dropped") << at("2024-03-04T10:20:30.999") << u"9"_s << 9.0
                                          << u"04日 10:20"_s << u"03月04日(月)"_s
                                          << u"AM 10:20:30"_s;
    QTest::newRow("clock zone typed full-width") << morning << u"＋９"_s << 0.0
                                                 << u"01日 23:30"_s << u"03月01日(金)"_s
                                                 << u"PM 11:30:00"_s;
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
    const std::optional<QDateTime> t = clock.zoneTime(zone);
    QCOMPARE(zoneText(t, TextForm::SlotTime), slotTime);
    QCOMPARE(zoneText(t, TextForm::PopupDate), popupDate);
    QCOMPARE(zoneText(t, TextForm::PopupTime), popupTime);
}

void TestZoneClock::clockZoneNotANumber()
{
    for (const QString &clockZone : {QString(), u"abc"_s}) {
        const ZoneClock clock(at("2024-03-02T08:30:00"), clockZone);
        for (TextForm form : {TextForm::SlotTime, TextForm::PopupDate, TextForm::PopupTime})
            QCOMPARE(zoneText(clock.zoneTime(0), form), QString());
        QCOMPARE(zoneText(clock.zoneTime(9), TextForm::SlotTime), u"02日 08:30"_s);
        QCOMPARE(zoneText(clock.zoneTime(-5), TextForm::SlotTime), u"02日 08:30"_s);
    }
}

void TestZoneClock::fractionalShiftRoundsToSecond()
{
    // 9.3333 h is 33599.88 s: rounded to 9:20:00, where cutting off would give 9:19:59.
    const ZoneClock clock(at("2024-03-02T12:00:00"), u"9.3333");
    QCOMPARE(zoneText(clock.zoneTime(0), TextForm::PopupTime), u"AM 02:40:00"_s);
    // 0.0001 h is 0.36 s: rounds to no shift at all.
    const ZoneClock tiny(at("2024-03-02T12:00:00"), u"8.9999");
    QCOMPARE(zoneText(tiny.zoneTime(9), TextForm::PopupTime), u"PM 12:00:00"_s);
}

void TestZoneClock::absurdClockZoneShowsNothing()
{
    const ZoneClock clock(at("2024-03-02T12:00:00"), QString(40, u'9'));
    QCOMPARE(zoneText(clock.zoneTime(9), TextForm::SlotTime), QString());
}

void TestZoneClock::daylightSavingChangeAddsNoHour()
{
    // Berlin springs forward at 02:00 on 2024-03-31. Local 01:30 shifted by +1 h is 02:30 on
    // the calendar, even though that wall time does not exist in the computer's own zone.
    const QByteArray oldTz = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    tzset();
    const QDateTime local(QDate(2024, 3, 31), QTime(1, 30), Qt::LocalTime);
    QCOMPARE(local.offsetFromUtc(), 3600); // the zone rules are really in force
    QCOMPARE(local.addSecs(3600).time(), QTime(3, 30));
    const ZoneClock clock(local, u"1");
    QCOMPARE(zoneText(clock.zoneTime(2), TextForm::PopupTime), u"AM 02:30:00"_s);
    QCOMPARE(zoneText(clock.zoneTime(3), TextForm::PopupTime), u"AM 03:30:00"_s);
    // After the change, local 03:30 CEST minus one hour is 02:30, not 01:30.
    const ZoneClock after(QDateTime(QDate(2024, 3, 31), QTime(3, 30), Qt::LocalTime), u"1");
    QCOMPARE(zoneText(after.zoneTime(0), TextForm::PopupTime), u"AM 02:30:00"_s);
    if (oldTz.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", oldTz);
    tzset();
}

void TestZoneClock::presets_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("zone");

    QTest::newRow("slot 1 row 1") << 1 << 1 << u"ロンドン"_s << 0.0;
    QTest::newRow("Tehran") << 3 << 2 << u"テヘラン"_s << 3.5;
    QTest::newRow("New Delhi") << 3 << 4 << u"ニューデリー"_s << 5.5;
    QTest::newRow("half-width Kuala Lumpur") << 4 << 4 << u"ｸｱﾗﾙﾝﾌﾟｰﾙ"_s << 8.0;
    QTest::newRow("Tokyo") << 5 << 1 << u"東京"_s << 9.0;
    QTest::newRow("Auckland") << 6 << 4 << u"オークランド"_s << 12.0;
    QTest::newRow("Honolulu") << 7 << 1 << u"ホノルル"_s << -10.0;
    QTest::newRow("Mexico City") << 8 << 2 << u"ﾒｷｼｺｼﾃｨ"_s << -6.0;
    QTest::newRow("Rio") << 9 << 3 << u"ﾘｵﾃﾞｼﾞｬﾈｲﾛ"_s << -3.0;
    QTest::newRow("Dallas keeps standard time") << 9 << 4 << u"ダラス"_s << -6.0;
}

void TestZoneClock::presets()
{
    QFETCH(int, slot);
    QFETCH(int, row);
    QFETCH(QString, name);
    QFETCH(double, zone);
    const PresetCity &city = slotPreset(slot, row);
    QCOMPARE(city.name.toString(), name);
    QCOMPARE(city.zone, zone);
}

void TestZoneClock::presetZonesInCatalogue()
{
    for (int k = 1; k <= kSlotCount; ++k) {
        for (int r = 1; r <= kPresetRows; ++r)
            QVERIFY(orvanta::lookupZone(QString::number(slotPreset(k, r).zone)).has_value());
    }
    const double popupZones[] = {0, 9, -5};
    for (int p = 1; p <= kPopupCount; ++p)
        QCOMPARE(popupPreset(p).zone, popupZones[p - 1]);
}

QTEST_GUILESS_MAIN(TestZoneClock)
#include "tst_zone_clock.moc"
