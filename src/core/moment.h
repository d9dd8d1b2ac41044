// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#pragma once

// Comparing a moment across the cities: one chosen instant in place of now, shown in every
// city in either reckoning; how it steps, how a typed date or time moves it, how far it is
// from now, and how a city's local hour is marked (working hours, the edges of the day,
// night, a day off). No widgets: the main window and the command line both use it.

#include "city_clock.h"

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <array>
#include <functional>
#include <optional>

namespace orvanta {

// The zone clock at `instant` in the window's reckoning. The real zone rules reckon from the
// UTC clock. The fixed offsets reckon from what the computer's clock reads at that instant,
// its own summer time included, shifted by each zone less the clock zone, as designed.
CityClock cityClockAt(const QDateTime &instant, bool realZones, std::optional<double> clockZone,
                      ZoneRules &rules);

// One city's time at any instant, in the window's reckoning.
using CityAt = std::function<CityTime(const QDateTime &instant)>;

// A chosen moment is a whole minute: the popups' seconds read :00.
QDateTime wholeMinute(const QDateTime &instant);

// The instant at which `city` shows the wall time `wall` (a plain calendar value, as CityTime
// holds it), looked for around `near`. A wall time that the city's clock shows twice (the
// hour a summer time ends) gives the earlier instant; one that it skips (the hour a summer
// time begins) gives the instant of the jump, where the clock reads that much later. None
// when the city shows no time.
std::optional<QDateTime> instantAtWall(const CityAt &city, const QDateTime &wall,
                                       const QDateTime &near);

enum class MomentStep {
    Quarter, // a wheel notch: to the next quarter hour on the reference city's clock
    Hour,    // with Shift
    Day,     // with Ctrl: the same time on the reference city's next day
};

// The moment `notches` steps later (earlier when negative). Quarters and hours are real time;
// a day keeps the reference city's clock time across a summer-time change. Without a time
// for the reference city every step is real time.
QDateTime steppedMoment(const QDateTime &instant, MomentStep step, int notches,
                        const CityAt &reference);

// A typed date, time or both. Times: "10:00", "9:05", "1000", "930", "10", "10時", "10時30分",
// "午後3時", "PM 3:30", "3pm"; dates: "1/5", "2027/1/5", "2027-01-05", "1月5日",
// "2027年1月5日", a weekday in brackets after it allowed ("1/5(火)"); both with a space
// between ("2027-01-05 10:00") or a T. Full-width digits and colons count as ASCII. Seconds
// may be typed and are dropped.
struct TypedMoment
{
    std::optional<QDate> date; // year as typed, or 0 when none was typed
    bool yearTyped = false;
    std::optional<QTime> time;
};
// None: the text is no date or time (also an impossible one: "25:00", "2/30").
std::optional<TypedMoment> readTypedMoment(QStringView text);

// The wall time that the typed text makes of the wall time shown now: the typed date or time
// replaces its own part; a date without its year takes the shown year.
std::optional<QDateTime> typedWall(QStringView text, const QDateTime &shownWall);

// How far the chosen moment is from now, in whole minutes: "今から +12時間30分",
// "今から −1日3時間", "今から +45分", "今から 0分".
QString distanceFromNowText(const QDateTime &moment, const QDateTime &now);

// Working hours in each city's own local time: section orvanta's workstart and workend (hours,
// decimal or h:mm, 0 to 24) and workdays (the digits of the working weekdays, 1 Monday to
// 7 Sunday). Nine to six, Monday to Friday, unless they say otherwise.
struct WorkHours
{
    int startMinute = 9 * 60;
    int endMinute = 18 * 60;
    std::array<bool, 7> days = {true, true, true, true, true, false, false}; // Monday first

    bool operator==(const WorkHours &) const = default;
};
// A text that reads as no such value leaves that part at its default.
WorkHours readWorkHours(QStringView start, QStringView end, QStringView days);

// The day's waking hours, whose part outside the working hours is the edge of the day.
inline constexpr int kDayStartHour = 7;
inline constexpr int kDayEndHour = 22;

enum class HourMark {
    Work,    // 勤務時間
    DayEdge, // 勤務時間外: awake, before or after work
    Night,   // 夜: 22:00 to 7:00, every day
    DayOff,  // 休日: the waking hours of a day that is not a working day
};
HourMark hourMark(const QDateTime &wall, const WorkHours &hours);
// What a tooltip and a screen reader say for it.
QString hourMarkWord(HourMark mark);

// A slot's time in comparing mode: the designed "dd日 hh:mm" with the weekday in place of 日
// and of the space, "05(火)10:00", as calendars write a day and its time. With 日 the text is
// wider than a slot's box at the design font even condensed to two thirds; with the space, the
// box shows it whole only condensed further than the live form is.
QString comparingSlotText(const QDateTime &wall);

// One city's line of the copied moment and of --at: "東京 1月5日(火) 10:00"; the year goes
// in front when it is not `thisYear` ("ロンドン 2028年1月5日(水) 01:00").
QString momentLine(const QString &name, const QDateTime &wall, int thisYear);

// What a tooltip adds for a city whose offset at the chosen moment differs from today's.
QString otherOffsetNote(int todayOffsetSeconds);

} // namespace orvanta
