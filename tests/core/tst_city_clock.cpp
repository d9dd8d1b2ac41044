// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "city_clock.h"
#include "stored_text_internal.h"
#include "time_zone_override.h"
#include "world_cities.h"
#include "zone_clock.h"
#include "zone_rules.h"

#include <QTest>

#include <limits>

using namespace orvanta;
using orvanta::testing::TimeZoneOverride;
using namespace Qt::StringLiterals;

namespace {

QDateTime utc(const char *iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate).toUTC();
}

// What a computer clock in the zone TZ names shows at that instant.
QDateTime localAt(const QDateTime &instant)
{
    return instant.toLocalTime();
}

QString slotText(const CityTime &t)
{
    return zoneText(t.time, TextForm::SlotTime);
}

QString popupTime(const CityTime &t)
{
    return zoneText(t.time, TextForm::PopupTime);
}

} // namespace

class TestCityClock : public QObject
{
    Q_OBJECT

private slots:
    void presetsInBothReckonings_data();
    void presetsInBothReckonings();
    void customCityInBothReckonings();
    void customCityByZoneOrTypedOffset_data();
    void customCityByZoneOrTypedOffset();
    void fixedOffsetReckoningIsUnchanged();
    void offsetsKeptUntilTheNextTransition();
    void dayRollsAtATransition();
    void clockGoingBackAsksAgain();
    void unknownZoneKeepsItsStandardOffset();
    void storedZoneUsedOnlyWithRealOffsets_data();
    void storedZoneUsedOnlyWithRealOffsets();
    void everyWorldCityZoneIsUsed();
    void utcOffsetTexts_data();
    void utcOffsetTexts();
    void hints_data();
    void hints();
};

void TestCityClock::presetsInBothReckonings_data()
{
    QTest::addColumn<QByteArray>("computerZone");
    QTest::addColumn<QDateTime>("instant");
    QTest::addColumn<int>("slot");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("fixedOffset"); // clock zone left at 9
    QTest::addColumn<QString>("real");
    QTest::addColumn<int>("realOffset");
    QTest::addColumn<bool>("summerTime");

    // A computer in Tokyo, the clock zone right.
    QTest::newRow("London in July") << QByteArray("Asia/Tokyo") << utc("2024-07-15T18:42:00Z") << 1
                                    << 1 << u"15日 18:42"_s << u"15日 19:42"_s << 3600 << true;
    QTest::newRow("London in January")
        << QByteArray("Asia/Tokyo") << utc("2024-01-15T18:42:00Z") << 1 << 1 << u"15日 18:42"_s
        << u"15日 18:42"_s << 0 << false;
    QTest::newRow("New York in July")
        << QByteArray("Asia/Tokyo") << utc("2024-07-15T02:30:00Z") << 9 << 1 << u"14日 21:30"_s
        << u"14日 22:30"_s << -4 * 3600 << true;
    QTest::newRow("New York in January")
        << QByteArray("Asia/Tokyo") << utc("2024-01-15T02:30:00Z") << 9 << 1 << u"14日 21:30"_s
        << u"14日 21:30"_s << -5 * 3600 << false;
    QTest::newRow("Sydney in January")
        << QByteArray("Asia/Tokyo") << utc("2024-01-15T02:30:00Z") << 6 << 1 << u"15日 12:30"_s
        << u"15日 13:30"_s << 11 * 3600 << true;
    // Morocco steps back an hour in Ramadan: that is no summer time.
    QTest::newRow("Casablanca in Ramadan")
        << QByteArray("Asia/Tokyo") << utc("2024-03-20T12:00:00Z") << 1 << 3 << u"20日 12:00"_s
        << u"20日 12:00"_s << 0 << false;
    // A computer in Berlin in summer, the clock zone left at 9: the design is 7 hours off.
    QTest::newRow("Tokyo from Berlin")
        << QByteArray("Europe/Berlin") << utc("2024-07-15T10:00:00Z") << 5 << 1 << u"15日 12:00"_s
        << u"15日 19:00"_s << 9 * 3600 << false;
    QTest::newRow("London from Berlin")
        << QByteArray("Europe/Berlin") << utc("2024-07-15T10:00:00Z") << 1 << 1 << u"15日 03:00"_s
        << u"15日 11:00"_s << 3600 << true;
    QTest::newRow("Berlin from Berlin")
        << QByteArray("Europe/Berlin") << utc("2024-07-15T10:00:00Z") << 2 << 1 << u"15日 04:00"_s
        << u"15日 12:00"_s << 7200 << true;
}

void TestCityClock::presetsInBothReckonings()
{
    QFETCH(QByteArray, computerZone);
    QFETCH(QDateTime, instant);
    QFETCH(int, slot);
    QFETCH(int, row);
    QFETCH(QString, fixedOffset);
    QFETCH(QString, real);
    QFETCH(int, realOffset);
    QFETCH(bool, summerTime);
    const TimeZoneOverride zone(computerZone.constData());
    const PresetCity &city = slotPreset(slot, row);

    const CityTime byFixedOffset = CityClock(localAt(instant), 9.0).preset(city);
    QCOMPARE(slotText(byFixedOffset), fixedOffset);
    QCOMPARE(byFixedOffset.utcOffsetSeconds, std::optional<int>(int(city.zone * 3600)));
    QCOMPARE(byFixedOffset.summerTime, std::nullopt);

    ZoneRules rules;
    const CityTime byRules = CityClock(instant, rules).preset(city);
    QCOMPARE(slotText(byRules), real);
    QCOMPARE(byRules.utcOffsetSeconds, std::optional<int>(realOffset));
    QCOMPARE(byRules.summerTime, std::optional<bool>(summerTime));
    // The UTC clock alone decides: a UTC reading of the same instant gives the same.
    QCOMPARE(slotText(CityClock(localAt(instant), rules).preset(city)), real);
}

void TestCityClock::customCityInBothReckonings()
{
    // A custom city at 5.5 on a computer in Berlin in summer, clock zone 9.
    const TimeZoneOverride berlin("Europe/Berlin");
    const QDateTime instant = utc("2024-07-15T10:00:00Z");
    const CityTime byFixedOffset = CityClock(localAt(instant), 9.0).customCity(Offset{5.5});
    QCOMPARE(popupTime(byFixedOffset), u"AM 08:30:00"_s); // local 12:00 + (5.5 - 9) hours
    ZoneRules rules;
    const CityTime byOffset = CityClock(instant, rules).customCity(Offset{5.5});
    QCOMPARE(popupTime(byOffset), u"PM 03:30:00"_s); // UTC 10:00 + 5.5 hours
    QCOMPARE(byOffset.utcOffsetSeconds, std::optional<int>(19800));
    QCOMPARE(byOffset.summerTime, std::nullopt); // a typed offset follows no rule
    QCOMPARE(rules.databaseQueries(), 0u);
}

void TestCityClock::customCityByZoneOrTypedOffset_data()
{
    QTest::addColumn<bool>("realZones");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("zoneId");
    QTest::addColumn<QDateTime>("instant");
    QTest::addColumn<QString>("shown");     // slot time text; empty: nothing shown
    QTest::addColumn<int>("offsetMinutes"); // when shown
    QTest::addColumn<int>("summerTime");    // -1: no rule followed, else 0 or 1

    const QDateTime july = utc("2024-07-15T18:00:00Z");
    const QDateTime january = utc("2024-01-15T18:00:00Z");
    const QByteArray denver("America/Denver");
    // Real zones on: the chosen zone's rules.
    QTest::newRow("Denver in July")
        << true << u"-7"_s << denver << july << u"15日 12:00"_s << -6 * 60 << 1;
    QTest::newRow("Denver in January")
        << true << u"-7"_s << denver << january << u"15日 11:00"_s << -7 * 60 << 0;
    QTest::newRow("Kathmandu") << true << u"5.75"_s << QByteArray("Asia/Kathmandu") << july
                               << u"15日 23:45"_s << 345 << 0;
    // The zone decides, whatever offset was typed beside it.
    QTest::newRow("zone over a mistyped offset")
        << true << u"3"_s << denver << july << u"15日 12:00"_s << -6 * 60 << 1;
    // A zone the system does not know falls back to the typed offset.
    QTest::newRow("unknown zone") << true << u"-7"_s << QByteArray("Nowhere/Atlantis") << july
                                  << u"15日 11:00"_s << -7 * 60 << -1;
    // Without a zone: the typed offset from UTC, also off the catalogue.
    QTest::newRow("typed 6.5") << true << u"6.5"_s << QByteArray() << july << u"16日 00:30"_s << 390
                               << -1;
    QTest::newRow("typed 12.75") << true << u"12.75"_s << QByteArray() << july << u"16日 06:45"_s
                                 << 765 << -1;
    QTest::newRow("typed 14") << true << u"14"_s << QByteArray() << july << u"16日 08:00"_s
                              << 14 * 60 << -1;
    QTest::newRow("typed -9.5") << true << u"-9.5"_s << QByteArray() << july << u"15日 08:30"_s
                                << -570 << -1;
    QTest::newRow("typed -12") << true << u"-12"_s << QByteArray() << july << u"15日 06:00"_s
                               << -12 * 60 << -1;
    QTest::newRow("no number counts as 0")
        << true << u"abc"_s << QByteArray() << july << u"15日 18:00"_s << 0 << -1;
    // No zone keeps these: shown as nothing, as an offset outside the catalogue is.
    QTest::newRow("typed 5.6") << true << u"5.6"_s << QByteArray() << july << QString() << 0 << -1;
    QTest::newRow("typed -13") << true << u"-13"_s << QByteArray() << july << QString() << 0 << -1;
    QTest::newRow("typed 14.25") << true << u"14.25"_s << QByteArray() << july << QString() << 0
                                 << -1;
    // Real zones off: the catalogue, as designed, the zone playing no part (a computer in
    // Tokyo, clock zone 9).
    QTest::newRow("off: Denver in July")
        << false << u"-7"_s << denver << july << u"15日 11:00"_s << -7 * 60 << -1;
    QTest::newRow("off: typed 6.5")
        << false << u"6.5"_s << QByteArray() << july << QString() << 0 << -1;
    QTest::newRow("off: typed 14 with a zone")
        << false << u"14"_s << QByteArray("Pacific/Kiritimati") << july << QString() << 0 << -1;
    QTest::newRow("off: no number counts as 0")
        << false << u"abc"_s << denver << july << u"15日 18:00"_s << 0 << -1;
}

void TestCityClock::customCityByZoneOrTypedOffset()
{
    QFETCH(bool, realZones);
    QFETCH(QString, typed);
    QFETCH(QByteArray, zoneId);
    QFETCH(QDateTime, instant);
    QFETCH(QString, shown);
    QFETCH(int, offsetMinutes);
    QFETCH(int, summerTime);
    const TimeZoneOverride tokyo("Asia/Tokyo");
    ZoneRules rules;
    const CityClock clock =
        realZones ? CityClock(instant, rules) : CityClock(localAt(instant), 9.0);
    const CityTime t = clock.customCity(Offset{readNumber(typed)}, zoneId);
    QCOMPARE(slotText(t), shown);
    if (shown.isEmpty()) {
        QCOMPARE(t.utcOffsetSeconds, std::nullopt);
        return;
    }
    QCOMPARE(t.utcOffsetSeconds, std::optional<int>(offsetMinutes * 60));
    QCOMPARE(t.summerTime, summerTime < 0 ? std::nullopt : std::optional<bool>(summerTime == 1));
    // Off, the new call is the designed one for every catalogue zone.
    if (!realZones)
        QCOMPARE(slotText(clock.customCity(Offset{*lookupZone(typed)})), shown);
}

void TestCityClock::fixedOffsetReckoningIsUnchanged()
{
    // Character for character what the zone clock gives, for every zone, in every form, also
    // with a clock zone that is no number.
    const QDateTime local(QDate(2024, 3, 2), QTime(8, 30, 15));
    for (const std::optional<double> &clockZone :
         {std::optional<double>(9), std::optional<double>(5.5), std::optional<double>()}) {
        const ZoneClock zones(local, clockZone);
        const CityClock cities(local, clockZone);
        for (double zone : kZoneCatalogue) {
            for (TextForm form : {TextForm::SlotTime, TextForm::PopupDate, TextForm::PopupTime})
                QCOMPARE(zoneText(cities.customCity(Offset{zone}).time, form),
                         zoneText(zones.zoneTime(zone), form));
        }
        for (int k = 1; k <= kSlotCount; ++k) {
            for (int r = 1; r <= kPresetRows; ++r) {
                const PresetCity &city = slotPreset(k, r);
                QCOMPARE(zoneText(cities.preset(city).time, TextForm::PopupTime),
                         zoneText(zones.zoneTime(city.zone), TextForm::PopupTime));
            }
        }
    }
}

void TestCityClock::offsetsKeptUntilTheNextTransition()
{
    // London springs forward at 01:00 UTC on 2024-03-31. A tick every second for two hours
    // around it asks the database once at the start and once at the change.
    ZoneRules rules;
    const PresetCity &london = slotPreset(1, 1);
    const QDateTime start = utc("2024-03-31T00:00:00Z");
    QStringList around;
    for (int s = 0; s < 7200; ++s) {
        const QDateTime now = start.addSecs(s);
        const QString text = popupTime(CityClock(now, rules).preset(london));
        if (s == 3599 || s == 3600)
            around << text;
    }
    QCOMPARE(around, (QStringList{u"AM 12:59:59"_s, u"AM 02:00:00"_s}));
    QCOMPARE(rules.databaseQueries(), 2u);

    // A zone without transitions is asked once for good.
    ZoneRules tokyo;
    for (int s = 0; s < 600; ++s)
        CityClock(start.addSecs(s), tokyo).preset(slotPreset(5, 1));
    QCOMPARE(tokyo.databaseQueries(), 1u);
}

void TestCityClock::dayRollsAtATransition()
{
    // Cairo springs from 2024-04-25 24:00 straight to 04-26 01:00 (22:00 UTC), and falls back
    // from 10-31 24:00 to 23:00 of the same day (21:00 UTC), with one cache across each.
    struct Step
    {
        const char *instant;
        const char *slot;
        const char *date;
    };
    const Step steps[] = {
        {"2024-04-25T21:59:59Z", "25日 23:59", "04月25日(木)"},
        {"2024-04-25T22:00:00Z", "26日 01:00", "04月26日(金)"},
        {"2024-10-31T20:59:59Z", "31日 23:59", "10月31日(木)"},
        {"2024-10-31T21:00:00Z", "31日 23:00", "10月31日(木)"},
        {"2024-10-31T22:00:00Z", "01日 00:00", "11月01日(金)"},
    };
    ZoneRules rules;
    const PresetCity &cairo = slotPreset(2, 4);
    for (const Step &step : steps) {
        const CityTime t = CityClock(utc(step.instant), rules).preset(cairo);
        QCOMPARE(slotText(t), QString::fromUtf8(step.slot));
        QCOMPARE(zoneText(t.time, TextForm::PopupDate), QString::fromUtf8(step.date));
    }
}

void TestCityClock::clockGoingBackAsksAgain()
{
    // A computer clock set back by half a year must not keep the summer offset.
    ZoneRules rules;
    const PresetCity &newYork = slotPreset(9, 1);
    // A clock that could not be read shows nothing and keeps nothing.
    QCOMPARE(slotText(CityClock(QDateTime(), rules).preset(newYork)), QString());
    QCOMPARE(CityClock(utc("2024-07-15T12:00:00Z"), rules).preset(newYork).utcOffsetSeconds,
             std::optional<int>(-4 * 3600));
    QCOMPARE(CityClock(utc("2024-01-15T12:00:00Z"), rules).preset(newYork).utcOffsetSeconds,
             std::optional<int>(-5 * 3600));
    QCOMPARE(CityClock(utc("2024-07-15T12:00:00Z"), rules).preset(newYork).utcOffsetSeconds,
             std::optional<int>(-4 * 3600));
}

void TestCityClock::unknownZoneKeepsItsStandardOffset()
{
    ZoneRules rules;
    QCOMPARE(rules.state("Nowhere/Atlantis", utc("2024-07-15T12:00:00Z")), std::nullopt);
    const PresetCity lost{u"アトランティス", 5.5, "Nowhere/Atlantis"};
    const CityTime t = CityClock(utc("2024-07-15T12:00:00Z"), rules).preset(lost);
    QCOMPARE(popupTime(t), u"PM 05:30:00"_s);
    QCOMPARE(t.summerTime, std::nullopt);
}

void TestCityClock::storedZoneUsedOnlyWithRealOffsets_data()
{
    QTest::addColumn<QByteArray>("zoneId");
    QTest::addColumn<bool>("used");
    QTest::addColumn<int>("offsetMinutes"); // when used, at the July instant

    // Valid to QTimeZone, but with no offset data in Qt 6.4 (INT_MIN), or offsets that no
    // database names.
    QTest::newRow("UTC") << QByteArray("UTC") << false << 0;
    QTest::newRow("UTC-12:00") << QByteArray("UTC-12:00") << false << 0;
    QTest::newRow("UTC+05:30") << QByteArray("UTC+05:30") << false << 0;
    QTest::newRow("UTC+14:00") << QByteArray("UTC+14:00") << false << 0;
    // POSIX rules, read from the id's own text: 99 hours east, 13 west, and in range.
    QTest::newRow("<+99>-99") << QByteArray("<+99>-99") << false << 0;
    QTest::newRow("<-13>13") << QByteArray("<-13>13") << false << 0;
    QTest::newRow("GMT+5") << QByteArray("GMT+5") << false << 0;
    // QTimeZone("") is the computer's zone, and text it cannot read it takes as UTC+0.
    QTest::newRow("empty") << QByteArray() << false << 0;
    QTest::newRow("garbage") << QByteArray("garbage") << false << 0;
    // The database's own: the ends of the range, a rule-like name it has, real cities.
    QTest::newRow("Etc/GMT+12") << QByteArray("Etc/GMT+12") << true << -12 * 60;
    QTest::newRow("Etc/GMT-14") << QByteArray("Etc/GMT-14") << true << 14 * 60;
    QTest::newRow("EST5EDT") << QByteArray("EST5EDT") << true << -4 * 60;
    QTest::newRow("America/Denver") << QByteArray("America/Denver") << true << -6 * 60;
    QTest::newRow("Asia/Kathmandu") << QByteArray("Asia/Kathmandu") << true << 345;
}

void TestCityClock::storedZoneUsedOnlyWithRealOffsets()
{
    QFETCH(QByteArray, zoneId);
    QFETCH(bool, used);
    QFETCH(int, offsetMinutes);
    const TimeZoneOverride tokyo("Asia/Tokyo");
    const QDateTime july = utc("2024-07-15T18:00:00Z");
    ZoneRules rules;
    // Twice: the second answer comes from what the first kept.
    for (int tick = 0; tick < 2; ++tick) {
        const std::optional<ZoneState> state = rules.state(zoneId.constData(), july.addSecs(tick));
        QCOMPARE(state.has_value(), used);
        if (used)
            QCOMPARE(state->offsetSeconds, offsetMinutes * 60);
    }

    // Otherwise a custom city shows its typed offset, a preset its standard one, and the
    // tooltip says so.
    const CityClock clock(july, rules);
    const CityTime custom = clock.customCity(Offset{readNumber(u"9")}, zoneId);
    const CityTime preset = clock.preset(PresetCity{u"どこか", 5.5, zoneId.constData()});
    if (used) {
        QCOMPARE(custom.utcOffsetSeconds, std::optional<int>(offsetMinutes * 60));
        QCOMPARE(preset.utcOffsetSeconds, std::optional<int>(offsetMinutes * 60));
        QVERIFY(custom.summerTime.has_value());
    } else {
        QCOMPARE(slotText(custom), u"16日 03:00"_s);
        QCOMPARE(cityHint(u"どこか"_s, custom), u"どこか\nUTC+9\n夏時間は考慮しません"_s);
        QCOMPARE(popupTime(preset), u"PM 11:30:00"_s);
        QCOMPARE(cityHint(u"どこか"_s, preset), u"どこか\nUTC+5:30\n夏時間は考慮しません"_s);
    }
}

void TestCityClock::everyWorldCityZoneIsUsed()
{
    // What the list stores beside a chosen city must pass the same test as a hand edit.
    const QDateTime july = utc("2024-07-15T18:00:00Z");
    const WorldCities world(july);
    QVERIFY(world.cities().size() > 400);
    ZoneRules rules;
    for (const WorldCity &city : world.cities())
        QVERIFY2(rules.state(city.zoneId.constData(), july), city.zoneId.constData());
}

void TestCityClock::utcOffsetTexts_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("typed"); // as an offset box takes it
    QTest::newRow("zero") << 0 << u"UTC+0"_s << u"0"_s;
    QTest::newRow("whole") << 7200 << u"UTC+2"_s << u"2"_s;
    QTest::newRow("half") << 19800 << u"UTC+5:30"_s << u"5.5"_s;
    QTest::newRow("quarter") << 20700 << u"UTC+5:45"_s << u"5.75"_s;
    QTest::newRow("three quarters") << 49500 << u"UTC+13:45"_s << u"13.75"_s;
    QTest::newRow("negative half") << -12600 << u"UTC\u22123:30"_s << u"-3.5"_s;
    QTest::newRow("negative two digits") << -36000 << u"UTC\u221210"_s << u"-10"_s;
    QTest::newRow("negative under an hour") << -1800 << u"UTC\u22120:30"_s << u"-0.5"_s;
    QTest::newRow("fourteen") << 50400 << u"UTC+14"_s << u"14"_s;
    // Tokyo's local mean time, before 1888.
    QTest::newRow("odd seconds") << 33539 << u"UTC+9:18:59"_s << u"9.32"_s;
    // Nonsense an offset lookup may answer with: written out, never overflowing.
    QTest::newRow("int min") << std::numeric_limits<int>::min() << u"UTC\u2212596523:14:08"_s
                             << u"-596523.24"_s;
    QTest::newRow("int max") << std::numeric_limits<int>::max() << u"UTC+596523:14:07"_s
                             << u"596523.24"_s;
}

void TestCityClock::utcOffsetTexts()
{
    QFETCH(int, seconds);
    QFETCH(QString, text);
    QFETCH(QString, typed);
    QCOMPARE(utcOffsetText(seconds), text);
    QCOMPARE(typedOffsetText(seconds), typed);
}

void TestCityClock::hints_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("realZones");
    QTest::addColumn<int>("slot");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("hint");

    QTest::newRow("fixed offset") << u"ロンドン"_s << false << 1 << 1
                                  << u"ロンドン\nUTC+0\n夏時間は考慮しません"_s;
    QTest::newRow("summer time") << u"ロンドン"_s << true << 1 << 1
                                 << u"ロンドン\nUTC+1\n夏時間です"_s;
    QTest::newRow("no summer time")
        << u"東京"_s << true << 5 << 1 << u"東京\nUTC+9\n夏時間ではありません"_s;
    QTest::newRow("long name whole")
        << u"ｸｱﾗﾙﾝﾌﾟｰﾙ"_s << true << 4 << 4 << u"ｸｱﾗﾙﾝﾌﾟｰﾙ\nUTC+8\n夏時間ではありません"_s;
    QTest::newRow("no name") << QString() << true << 9 << 1 << u"UTC\u22124\n夏時間です"_s;
}

void TestCityClock::hints()
{
    QFETCH(QString, name);
    QFETCH(bool, realZones);
    QFETCH(int, slot);
    QFETCH(int, row);
    QFETCH(QString, hint);
    const TimeZoneOverride tokyo("Asia/Tokyo");
    const QDateTime instant = utc("2024-07-15T03:00:00Z");
    ZoneRules rules;
    const CityClock clock =
        realZones ? CityClock(instant, rules) : CityClock(localAt(instant), 9.0);
    QCOMPARE(cityHint(name, clock.preset(slotPreset(slot, row))), hint);
}

QTEST_GUILESS_MAIN(TestCityClock)
#include "tst_city_clock.moc"
