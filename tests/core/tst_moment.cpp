// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "moment.h"
#include "settings.h"
#include "time_zone_override.h"
#include "zone_clock.h"
#include "zone_rules.h"

#include <QTest>

using namespace orvanta;
using orvanta::testing::TimeZoneOverride;
using namespace Qt::StringLiterals;

namespace {

// Checks how an instant becomes the wall time a city shows and how a typed wall time leads back to
// an instant, together with stepping a moment, reading typed text, work hours and their marks, and
// the short texts made from them. Most checks are tables: a function ending in _data fills the
// rows, and its partner fetches the columns by the same names. Instants are built as real UTC,
// while wall times carry the UTC label only as plain calendar values, so the two must not be
// mixed. Tests that build a city clock first pin the computer's zone, because fixed offsets are
// counted from its reading.
QDateTime utc(const char *iso)
{
    // The text must end in Z. Without a zone Qt would read it as local time, and toUTC would then
    // shift it by the zone of the computer running the test.
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate).toUTC();
}

// A wall time as CityTime holds it: a plain calendar value.
QDateTime wall(const char *iso)
{
    // The text names no zone, so Qt takes it as local time. Only the date and the time of day are
    // carried over: 10:00 stays 10:00, where toUTC on a Tokyo computer would make it 01:00.
    const QDateTime t = QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
    return QDateTime(t.date(), t.time(), Qt::UTC);
}

// A city by its real zone, or by its fixed offset when the zone id is empty; in the reckoning
// given, on the computer's zone of the test (clock zone 9).
CityAt cityAt(bool real, double zone, const char *zoneId, ZoneRules &rules)
{
    // A new clock is made for each instant, since the offsets in force depend on it. The rules are
    // held by reference and zoneId as a bare pointer, so both must outlive the returned function.
    return [=, &rules](const QDateTime &instant) {
        const CityClock clock = cityClockAt(instant, real, 9.0, rules);
        // An empty id selects the fixed offset. The first character is read without a check, so
        // zoneId must not be null.
        if (*zoneId == 0)
            return clock.customCity(Offset{zone});
        // The name stays empty because the callers here look only at the time.
        return clock.preset(PresetCity{u"", zone, zoneId});
    };
}

// The text holds the day of the month, the hour and the minute, as in "14日 01:30". A wrong month,
// year or second does not show in it and needs a check of its own.
QString slotText(const CityTime &t)
{
    return zoneText(t.time, TextForm::SlotTime);
}

} // namespace

// Qt Test runs the private slots as tests, calling each _data slot first and then its partner once
// per row. A partner is found by name, so the two must be renamed together.
class TestMoment : public QObject
{
    Q_OBJECT

private slots:
    void acrossSummerTimeChanges_data();
    void acrossSummerTimeChanges();
    void fixedOffsetsFollowTheComputersClock();
    void quarterHourZones_data();
    void quarterHourZones();
    void instantOfAWallTime_data();
    void instantOfAWallTime();
    void steps_data();
    void steps();
    void typedMoments_data();
    void typedMoments();
    void distanceFromNow_data();
    void distanceFromNow();
    void workHoursRead_data();
    void workHoursRead();
    void hourMarks_data();
    void hourMarks();
    void texts();
};

// Across each pair of rows one real hour passes. The fixed reading moves on by that hour (01:30 to
// 02:30 in New York in March), while the real one jumps to 03:30 in spring and repeats its 01:30
// in autumn.
void TestMoment::acrossSummerTimeChanges_data()
{
    QTest::addColumn<QDateTime>("instant");
    // The number handed to slotPreset: the rows use 9 for New York, 1 for London and 6 for Sydney.
    QTest::addColumn<int>("slot");
    // Counted from Tokyo's reading: 06:30 UTC is 15:30 there, and New York at -5 lies 14 hours
    // behind zone 9, which gives 01:30.
    QTest::addColumn<QString>("fixedOffsets"); // computer in Tokyo, clock zone 9
    QTest::addColumn<QString>("realZones");
    QTest::addColumn<bool>("summerTime");
    QTest::addColumn<bool>("shownTwice"); // by the real rules, an hour after the first time

    // Half an hour either side of each change of 2027.
    QTest::newRow("New York before March 14")
        << utc("2027-03-14T06:30:00Z") << 9 << u"14日 01:30"_s << u"14日 01:30"_s << false << false;
    QTest::newRow("New York after March 14")
        << utc("2027-03-14T07:30:00Z") << 9 << u"14日 02:30"_s << u"14日 03:30"_s << true << false;
    QTest::newRow("New York before November 7")
        << utc("2027-11-07T05:30:00Z") << 9 << u"07日 00:30"_s << u"07日 01:30"_s << true << false;
    // 01:30 was first shown at 05:30 UTC in summer time and comes again here at 06:30 UTC, hence
    // the true in the last column.
    QTest::newRow("New York after November 7")
        << utc("2027-11-07T06:30:00Z") << 9 << u"07日 01:30"_s << u"07日 01:30"_s << false << true;
    QTest::newRow("London before March 28")
        << utc("2027-03-28T00:30:00Z") << 1 << u"28日 00:30"_s << u"28日 00:30"_s << false << false;
    QTest::newRow("London after March 28")
        << utc("2027-03-28T01:30:00Z") << 1 << u"28日 01:30"_s << u"28日 02:30"_s << true << false;
    QTest::newRow("London before October 31")
        << utc("2027-10-31T00:30:00Z") << 1 << u"31日 00:30"_s << u"31日 01:30"_s << true << false;
    QTest::newRow("London after October 31")
        << utc("2027-10-31T01:30:00Z") << 1 << u"31日 01:30"_s << u"31日 01:30"_s << false << true;
    // The change falls at 16:00 UTC, when it is already April 4 in Sydney, so the expected day is
    // one later than the day of the instant.
    QTest::newRow("Sydney before April 4")
        << utc("2027-04-03T15:30:00Z") << 6 << u"04日 01:30"_s << u"04日 02:30"_s << true << false;
    QTest::newRow("Sydney after April 4")
        << utc("2027-04-03T16:30:00Z") << 6 << u"04日 02:30"_s << u"04日 02:30"_s << false << true;
    QTest::newRow("Sydney before October 3")
        << utc("2027-10-02T15:30:00Z") << 6 << u"03日 01:30"_s << u"03日 01:30"_s << false << false;
    QTest::newRow("Sydney after October 3")
        << utc("2027-10-02T16:30:00Z") << 6 << u"03日 02:30"_s << u"03日 03:30"_s << true << false;
}

void TestMoment::acrossSummerTimeChanges()
{
    QFETCH(QDateTime, instant);
    QFETCH(int, slot);
    QFETCH(QString, fixedOffsets);
    QFETCH(QString, realZones);
    QFETCH(bool, summerTime);
    QFETCH(bool, shownTwice);
    // The zone has to be Tokyo before any clock is built, so that the computer's reading agrees
    // with the clock zone 9.0 passed below.
    const TimeZoneOverride tokyo("Asia/Tokyo");
    ZoneRules rules;
    const PresetCity &city = slotPreset(slot, 1);

    const CityTime fixed = cityClockAt(instant, false, 9.0, rules).preset(city);
    QCOMPARE(slotText(fixed), fixedOffsets);
    // With fixed offsets the state of summer time is unknown, which is kept apart from a plain
    // false.
    QCOMPARE(fixed.summerTime, std::nullopt);
    const CityTime real = cityClockAt(instant, true, 9.0, rules).preset(city);
    QCOMPARE(slotText(real), realZones);
    QCOMPARE(real.summerTime, std::optional<bool>(summerTime));

    // A wall time typed for the city comes back as the same instant, in either reckoning; an
    // hour that the clock shows twice as the first of the two.
    for (const bool reckoning : {false, true}) {
        const CityAt at = cityAt(reckoning, city.zone, city.zoneId, rules);
        // Dereferenced without a check: the comparisons above have already returned from the test
        // if the city showed no such time.
        const QDateTime shown = *at(instant).time;
        // The search starts three days early. In the rows after a change that is on the other side
        // of it, where another offset holds, so the start's own offset would give a wrong answer.
        const std::optional<QDateTime> found = instantAtWall(at, shown, instant.addDays(-3));
        QVERIFY(found);
        QCOMPARE(*at(*found).time, shown);
        // For New York after November 7 the real rules give back 05:30 UTC, not the 06:30 that was
        // put in. The fixed reckoning shows no hour twice here, as Tokyo has no summer time, and
        // returns the instant itself.
        QCOMPARE(*found, reckoning && shownTwice ? instant.addSecs(-3600) : instant);
    }
}

void TestMoment::fixedOffsetsFollowTheComputersClock()
{
    // As designed, every fixed offset is counted from what the computer's clock reads: a
    // computer in London moves them all by its own summer time, the real rules do not.
    const TimeZoneOverride london("Europe/London");
    ZoneRules rules;
    const PresetCity &tokyo = slotPreset(5, 1);
    const auto fixedTokyo = [&](const QDateTime &instant) {
        return slotText(cityClockAt(instant, false, 0.0, rules).preset(tokyo));
    };
    QCOMPARE(fixedTokyo(utc("2027-03-28T00:30:00Z")), u"28日 09:30"_s);
    // London's clock already reads 02:30 at this instant, and nine hours on makes 11:30. One real
    // hour after the line above, the fixed reading has moved by two.
    QCOMPARE(fixedTokyo(utc("2027-03-28T01:30:00Z")), u"28日 11:30"_s);
    // By the real rules Tokyo is nine hours from UTC itself, so 01:30 gives 10:30.
    QCOMPARE(slotText(cityClockAt(utc("2027-03-28T01:30:00Z"), true, 0.0, rules).preset(tokyo)),
             u"28日 10:30"_s);
}

void TestMoment::quarterHourZones_data()
{
    QTest::addColumn<bool>("real");
    QTest::addColumn<double>("zone");
    // Empty in the fixed rows, which then depend on the zone number alone.
    QTest::addColumn<QByteArray>("zoneId");
    QTest::addColumn<QDateTime>("typedWall");
    QTest::addColumn<QDateTime>("instant"); // none: the city shows no time

    // Kathmandu keeps 5:45 all year; Chatham 12:45, and 13:45 in its summer (January).
    QTest::newRow("Kathmandu, fixed")
        << false << 5.75 << QByteArray() << wall("2027-01-05T10:00") << utc("2027-01-05T04:15:00Z");
    QTest::newRow("Kathmandu, real") << true << 5.75 << QByteArray("Asia/Kathmandu")
                                     << wall("2027-01-05T10:00") << utc("2027-01-05T04:15:00Z");
    // 10:00 less 13:45 is 20:15 UTC on the day before. The extra hour has to come from the zone
    // id, since the number beside it stays at 12.75 in both real rows.
    QTest::newRow("Chatham, real in its summer")
        << true << 12.75 << QByteArray("Pacific/Chatham") << wall("2027-01-05T10:00")
        << utc("2027-01-04T20:15:00Z");
    QTest::newRow("Chatham, real in its winter")
        << true << 12.75 << QByteArray("Pacific/Chatham") << wall("2027-07-05T10:00")
        << utc("2027-07-04T21:15:00Z");
    // Typed by hand, 12.75 is off the designed catalogue and shows nothing.
    QTest::newRow("Chatham, fixed")
        << false << 12.75 << QByteArray() << wall("2027-01-05T10:00") << QDateTime();
}

void TestMoment::quarterHourZones()
{
    QFETCH(bool, real);
    QFETCH(double, zone);
    QFETCH(QByteArray, zoneId);
    QFETCH(QDateTime, typedWall);
    QFETCH(QDateTime, instant);
    const TimeZoneOverride tokyo("Asia/Tokyo");
    ZoneRules rules;
    // Unlike cityAt, this passes the number and the zone id together to customCity, so the real
    // rows test a custom city with an id.
    const CityAt at = [&](const QDateTime &when) {
        const CityClock clock = cityClockAt(when, real, 9.0, rules);
        const Offset typed{zone};
        return clock.customCity(typed, zoneId);
    };
    // For the July row the start lies half a year away and in the other half of Chatham's clock
    // year.
    const std::optional<QDateTime> found =
        instantAtWall(at, typedWall, utc("2027-01-01T00:00:00Z"));
    // An invalid instant in the table stands for "nothing found" and is turned into an empty
    // optional to compare with.
    QCOMPARE(found, instant.isValid() ? std::optional(instant) : std::nullopt);
    // The fixed Chatham row ends here, as the lines below dereference the result.
    if (!found)
        return;
    QCOMPARE(*at(*found).time, typedWall);
    // A notch from a quarter-hour zone's own quarter lands on its next quarter.
    const QDateTime next = steppedMoment(*found, MomentStep::Quarter, 1, at);
    // The typed time is 10:00 in each row that gets here, so one notch must show 10:15.
    QCOMPARE(at(next).time->time(), typedWall.time().addSecs(15 * 60));
}

void TestMoment::instantOfAWallTime_data()
{
    QTest::addColumn<QDateTime>("typedWall");
    QTest::addColumn<QDateTime>("instant");
    QTest::addColumn<QString>("shown"); // what New York then shows

    QTest::newRow("an ordinary hour")
        << wall("2027-01-05T10:00") << utc("2027-01-05T15:00:00Z") << u"05日 10:00"_s;
    // 2:30 is skipped on March 14: the instant of the jump, where the clock reads 3:30.
    QTest::newRow("skipped at the start of summer time")
        << wall("2027-03-14T02:30") << utc("2027-03-14T07:30:00Z") << u"14日 03:30"_s;
    // 1:30 comes twice on November 7: the first, still in summer time.
    QTest::newRow("twice at the end of summer time")
        << wall("2027-11-07T01:30") << utc("2027-11-07T05:30:00Z") << u"07日 01:30"_s;
}

void TestMoment::instantOfAWallTime()
{
    QFETCH(QDateTime, typedWall);
    QFETCH(QDateTime, instant);
    QFETCH(QString, shown);
    const TimeZoneOverride tokyo("Asia/Tokyo");
    ZoneRules rules;
    // The offset -5 is New York's winter one. The rows in summer time pass only if the zone id
    // decides.
    const CityAt newYork = cityAt(true, -5, "America/New_York", rules);
    // From a moment months away and from one beside it alike.
    for (const QDateTime &near : {utc("2026-08-01T00:00:00Z"), instant.addSecs(3600)}) {
        // In the row for the hour shown twice, the nearby start is 06:30 UTC, which itself reads
        // 01:30. The search must still go back to the first showing at 05:30.
        const std::optional<QDateTime> found = instantAtWall(newYork, typedWall, near);
        QCOMPARE(found, std::optional(instant));
        // Compared with its own column, since a skipped time cannot be shown again: 02:30 counted
        // at -5 is 07:30 UTC, where the clock already reads 03:30.
        QCOMPARE(slotText(newYork(*found)), shown);
    }
}

void TestMoment::steps_data()
{
    QTest::addColumn<QDateTime>("from");
    // The enum travels as an int and is cast back in steps().
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("notches");
    QTest::addColumn<QString>("shown"); // New York by its real zone

    const QDateTime odd = utc("2027-01-05T15:07:40Z"); // 10:07:40 in New York
    // A notch goes to the next quarter on the clock, not 15 minutes on: 10:07:40 becomes 10:15,
    // not 10:22.
    QTest::newRow("a notch to the next quarter")
        << odd << int(MomentStep::Quarter) << 1 << u"05日 10:15"_s;
    // Backwards, the first notch only reaches the start of the current quarter, 10:00, and does
    // not go on to 09:45.
    QTest::newRow("a notch back to the quarter before")
        << odd << int(MomentStep::Quarter) << -1 << u"05日 10:00"_s;
    // The first notch reaches 10:15 and the other two add full quarters.
    QTest::newRow("three notches") << odd << int(MomentStep::Quarter) << 3 << u"05日 10:45"_s;
    QTest::newRow("an hour keeps the minutes")
        << odd << int(MomentStep::Hour) << -2 << u"05日 08:07"_s;
    QTest::newRow("a day back over the year's end")
        << odd << int(MomentStep::Day) << -5 << u"31日 10:07"_s;
    // Real time runs an hour short on March 14, a day keeps the clock's time.
    QTest::newRow("an hour into summer time")
        << utc("2027-03-14T06:30:00Z") << int(MomentStep::Hour) << 1 << u"14日 03:30"_s;
    // 10:00 is 15:00 UTC on the 13th but 14:00 UTC on the 14th, so this day is 23 hours long.
    // Adding 24 hours would show 11:00.
    QTest::newRow("a day into summer time")
        << utc("2027-03-13T15:00:00Z") << int(MomentStep::Day) << 1 << u"14日 10:00"_s;
    // The reverse case: from 14:00 UTC to 15:00 UTC the next day, 25 hours.
    QTest::newRow("a day out of summer time")
        << utc("2027-11-06T14:00:00Z") << int(MomentStep::Day) << 1 << u"07日 10:00"_s;
}

void TestMoment::steps()
{
    QFETCH(QDateTime, from);
    QFETCH(int, step);
    QFETCH(int, notches);
    QFETCH(QString, shown);
    const TimeZoneOverride tokyo("Asia/Tokyo");
    ZoneRules rules;
    const CityAt newYork = cityAt(true, -5, "America/New_York", rules);
    const QDateTime to = steppedMoment(from, MomentStep(step), notches, newYork);
    QCOMPARE(slotText(newYork(to)), shown);
    // slotText leaves the seconds out, so they are checked here. The rows that start at 15:07:40
    // would otherwise hide a leftover 40.
    QCOMPARE(to.time().second(), 0);
}

void TestMoment::typedMoments_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDateTime>("result"); // invalid: no date or time

    // What the reference city shows when the text is typed: Tuesday 2027-01-05 08:20.
    QTest::newRow("hh:mm") << u"10:00"_s << wall("2027-01-05T10:00");
    QTest::newRow("h:mm") << u"9:05"_s << wall("2027-01-05T09:05");
    QTest::newRow("hhmm") << u"1000"_s << wall("2027-01-05T10:00");
    // The last two digits are the minutes, so three digits leave one for the hour: 930 is 9:30.
    QTest::newRow("hmm") << u"930"_s << wall("2027-01-05T09:30");
    QTest::newRow("the hour alone") << u"10"_s << wall("2027-01-05T10:00");
    // Seconds are accepted and dropped.
    QTest::newRow("with seconds") << u"10:00:30"_s << wall("2027-01-05T10:00");
    QTest::newRow("full-width") << u"１０：３０"_s << wall("2027-01-05T10:30");
    QTest::newRow("時 and 分") << u"10時30分"_s << wall("2027-01-05T10:30");
    QTest::newRow("午後") << u"午後3時"_s << wall("2027-01-05T15:00");
    QTest::newRow("pm after") << u"3pm"_s << wall("2027-01-05T15:00");
    // Twelve counts as zero in the morning half, so 12:15 becomes 00:15.
    QTest::newRow("AM 12 is midnight") << u"AM 12:15"_s << wall("2027-01-05T00:15");
    // A date alone takes its time from the reference, 08:20, just as a time alone takes its date,
    // and a date without a year takes 2027.
    QTest::newRow("month/day keeps the time") << u"1/9"_s << wall("2027-01-09T08:20");
    QTest::newRow("ISO date") << u"2027-03-14"_s << wall("2027-03-14T08:20");
    QTest::newRow("another year") << u"2028/2/29"_s << wall("2028-02-29T08:20");
    QTest::newRow("月 and 日") << u"1月5日"_s << wall("2027-01-05T08:20");
    QTest::newRow("date and time") << u"2027-01-05 10:00"_s << wall("2027-01-05T10:00");
    QTest::newRow("with a T") << u"2027-01-05T10:00"_s << wall("2027-01-05T10:00");
    QTest::newRow("with the weekday") << u"1/6(水) 9:00"_s << wall("2027-01-06T09:00");
    QTest::newRow("kanji throughout") << u"2027年1月6日10時"_s << wall("2027-01-06T10:00");
    QTest::newRow("spaces round it") << u"  10:00  "_s << wall("2027-01-05T10:00");

    QTest::newRow("empty") << QString() << QDateTime();
    QTest::newRow("a word") << u"あした"_s << QDateTime();
    QTest::newRow("letters") << u"abc"_s << QDateTime();
    QTest::newRow("25 o'clock") << u"25:00"_s << QDateTime();
    QTest::newRow("minute 60") << u"10:60"_s << QDateTime();
    QTest::newRow("February 30") << u"2/30"_s << QDateTime();
    QTest::newRow("month 13") << u"13/1"_s << QDateTime();
    // Refused because the year comes from the reference and 2027 is no leap year. With 2028
    // written out, the same day is accepted above.
    QTest::newRow("February 29 of 2027") << u"2/29"_s << QDateTime();
    // With a half of the day given, an hour of 13 is refused rather than read as 13:00.
    QTest::newRow("午後13時") << u"午後13時"_s << QDateTime();
    QTest::newRow("two halves") << u"PM 3 AM"_s << QDateTime();
    QTest::newRow("a half alone") << u"午後"_s << QDateTime();
    QTest::newRow("five digits") << u"10000"_s << QDateTime();
    QTest::newRow("a sign") << u"-10"_s << QDateTime();
}

void TestMoment::typedMoments()
{
    QFETCH(QString, typed);
    QFETCH(QDateTime, result);
    const std::optional<QDateTime> made = typedWall(typed, wall("2027-01-05T08:20"));
    // Invalid in the table means that typedWall must return an empty optional, not an optional
    // holding an invalid time.
    QCOMPARE(made, result.isValid() ? std::optional(result) : std::nullopt);
}

void TestMoment::distanceFromNow_data()
{
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<QString>("text");

    // Now is 2027-01-05 01:00:20 UTC; the distance is in whole minutes of the clock.
    QTest::newRow("the same minute") << utc("2027-01-05T01:00:00Z") << u"今から 0分"_s;
    // Seconds are cut from now before subtracting. Counted from 01:00:20 the distance would be
    // 12:29:40 and could not give 30 minutes.
    QTest::newRow("hours and minutes") << utc("2027-01-05T13:30:00Z") << u"今から +12時間30分"_s;
    QTest::newRow("minutes alone") << utc("2027-01-05T01:45:00Z") << u"今から +45分"_s;
    // From 22:00 on the 3rd to 01:00 on the 5th is 27 hours, one day and three hours. The sign is
    // the true minus character, not a hyphen.
    QTest::newRow("back a day and hours") << utc("2027-01-03T22:00:00Z") << u"今から −1日3時間"_s;
    // Parts that are zero are left out, unlike in the same minute, where "0分" remains.
    QTest::newRow("whole days") << utc("2027-01-12T01:00:00Z") << u"今から +7日"_s;
}

void TestMoment::distanceFromNow()
{
    QFETCH(QDateTime, moment);
    QFETCH(QString, text);
    QCOMPARE(distanceFromNowText(moment, utc("2027-01-05T01:00:20Z")), text);
}

void TestMoment::workHoursRead_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("days");
    QTest::addColumn<int>("startMinute");
    QTest::addColumn<int>("endMinute");
    QTest::addColumn<QString>("workdays"); // 1 Monday .. 7 Sunday

    // The defaults are 9:00 to 18:00 (540 and 1080 minutes after midnight), Monday to Friday.
    QTest::newRow("absent") << QString() << QString() << QString() << 540 << 1080 << u"12345"_s;
    QTest::newRow("hours") << u"8"_s << u"17"_s << u"123456"_s << 480 << 1020 << u"123456"_s;
    // Decimal hours and hh:mm may be mixed: 8.5 times 60 is 510, and 17:30 is 17 times 60 plus 30,
    // or 1050.
    QTest::newRow("half hours and minutes")
        << u"8.5"_s << u"17:30"_s << QString() << 510 << 1050 << u"12345"_s;
    // An end before the start is kept as it is and means a shift over midnight; the two are not
    // swapped.
    QTest::newRow("a night shift") << u"22"_s << u"6"_s << u"7,1,2"_s << 1320 << 360 << u"127"_s;
    QTest::newRow("full-width") << u"１０"_s << u"１９"_s << u"２３４５６"_s << 600 << 1140
                                << u"23456"_s;
    // Equal start and end leave no working time, so both fall back to the defaults.
    QTest::newRow("no span") << u"9"_s << u"9"_s << QString() << 540 << 1080 << u"12345"_s;
    QTest::newRow("words") << u"nine"_s << u"late"_s << u"weekdays"_s << 540 << 1080 << u"12345"_s;
    // Neither 0 nor 8 is a weekday number, so no day remains and the default days apply.
    QTest::newRow("out of the day") << u"-1"_s << u"25"_s << u"08"_s << 540 << 1080 << u"12345"_s;
}

void TestMoment::workHoursRead()
{
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, days);
    QFETCH(int, startMinute);
    QFETCH(int, endMinute);
    QFETCH(QString, workdays);
    const WorkHours hours = readWorkHours(start, end, days);
    QCOMPARE(hours.startMinute, startMinute);
    QCOMPARE(hours.endMinute, endMinute);
    QString read;
    // Weekdays count from 1 while the array counts from 0. Reading them in order makes "7,1,2"
    // come out as "127".
    for (int d = 1; d <= 7; ++d) {
        if (hours.days[std::size_t(d - 1)])
            read += QString::number(d);
    }
    QCOMPARE(read, workdays);
}

void TestMoment::hourMarks_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("days");
    QTest::addColumn<QDateTime>("at");
    QTest::addColumn<int>("mark");

    const int work = int(HourMark::Work), edge = int(HourMark::DayEdge),
              night = int(HourMark::Night), off = int(HourMark::DayOff);
    // 2027-01-05 is a Tuesday, 2027-01-09 a Saturday.
    QTest::newRow("nine o'clock") << QString() << QString() << QString() << wall("2027-01-05T09:00")
                                  << work;
    // With the row above, this shows that the start minute belongs to work and the one before it
    // does not.
    QTest::newRow("a minute before")
        << QString() << QString() << QString() << wall("2027-01-05T08:59") << edge;
    // The end minute no longer counts as work: 17:59 would, 18:00 does not.
    QTest::newRow("six o'clock") << QString() << QString() << QString() << wall("2027-01-05T18:00")
                                 << edge;
    QTest::newRow("ten at night") << QString() << QString() << QString() << wall("2027-01-05T22:00")
                                  << night;
    QTest::newRow("before seven") << QString() << QString() << QString() << wall("2027-01-05T06:59")
                                  << night;
    QTest::newRow("Saturday noon")
        << QString() << QString() << QString() << wall("2027-01-09T12:00") << off;
    // Night goes before day off: the same Saturday is a day off at noon but night at 23:00.
    QTest::newRow("Saturday night")
        << QString() << QString() << QString() << wall("2027-01-09T23:00") << night;
    // 18:30 lies past the default end at 18:00, so this passes only if the stored hours are used.
    QTest::newRow("hours of one's own")
        << u"10"_s << u"19"_s << QString() << wall("2027-01-05T18:30") << work;
    QTest::newRow("Friday off") << QString() << QString() << u"1234"_s << wall("2027-01-08T10:00")
                                << off;
    QTest::newRow("Saturday on") << QString() << QString() << u"123456"_s
                                 << wall("2027-01-09T10:00") << work;
    // Work goes before night, or a night shift could not be marked at all during these hours.
    QTest::newRow("night shift at night")
        << u"22"_s << u"6"_s << QString() << wall("2027-01-05T23:00") << work;
    // After midnight the day on which the shift began decides. Saturday 05:00 belongs to the shift
    // from Friday 22:00, although Saturday is no workday.
    QTest::newRow("night shift, Saturday morning")
        << u"22"_s << u"6"_s << QString() << wall("2027-01-09T05:00") << work;
    // This shift would have begun on Saturday, which is no workday, so the hour is judged as an
    // ordinary one and falls before seven.
    QTest::newRow("night shift, Sunday morning")
        << u"22"_s << u"6"_s << QString() << wall("2027-01-10T05:00") << night;
}

void TestMoment::hourMarks()
{
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, days);
    QFETCH(QDateTime, at);
    QFETCH(int, mark);
    QCOMPARE(int(hourMark(at, readWorkHours(start, end, days))), mark);
}

void TestMoment::texts()
{
    QCOMPARE(comparingSlotText(wall("2027-01-05T10:00")), u"05(火)10:00"_s);
    // The year is left out when it equals the one passed last. The London line below is in 2028
    // against 2027 and so spells it out.
    QCOMPARE(momentLine(u"東京"_s, wall("2027-01-05T10:00"), 2027), u"東京 1月5日(火) 10:00"_s);
    QCOMPARE(momentLine(u"ロンドン"_s, wall("2028-01-05T01:00"), 2027),
             u"ロンドン 2028年1月5日(水) 01:00"_s);
    QCOMPARE(hourMarkWord(HourMark::Work), u"勤務時間"_s);
    QCOMPARE(hourMarkWord(HourMark::Night), u"夜"_s);
    QCOMPARE(hourMarkWord(HourMark::DayOff), u"休日"_s);
    // A zero offset is written with a plus sign.
    QCOMPARE(otherOffsetNote(0), u"今日（UTC+0）とは時差が違います"_s);
}

// Runs the tests with a core application and no GUI, so no display is needed.
QTEST_GUILESS_MAIN(TestMoment)
#include "tst_moment.moc"
