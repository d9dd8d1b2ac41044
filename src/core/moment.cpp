// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "moment.h"

#include "stored_text.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace orvanta {

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 kDaySeconds = 24 * 3600;

// A weekday as one character, as the popups' date line has it; QDate's Monday is 1.
QChar weekday(const QDate &date)
{
    // The date has to be valid: dayOfWeek() gives 0 for an invalid one, which would make the index
    // -1.
    static constexpr char16_t kWeekdays[] = u"月火水木金土日";
    return QChar(kWeekdays[date.dayOfWeek() - 1]);
}

// The city's offset at `instant`: its wall time, read as UTC, less the instant.
std::optional<qint64> offsetAt(const CityAt &city, const QDateTime &instant)
{
    const CityTime t = city(instant);
    if (!t.time || !t.time->isValid())
        return std::nullopt;
    // A city reading 10:00 when it is 01:00 UTC gives 32400, so adding the offset to an instant
    // gives the wall time and subtracting it from a wall time gives the instant.
    return t.time->toSecsSinceEpoch() - instant.toSecsSinceEpoch();
}

bool showsWall(const CityAt &city, const QDateTime &instant, const QDateTime &wall)
{
    // This compares complete QDateTime values, milliseconds included, so the wall time must be
    // held the same way as the city's own and carry no fraction of a second.
    const CityTime t = city(instant);
    return t.time && *t.time == wall;
}

QDateTime fromSeconds(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
}

// Hours 0..23 (or 1..12 with a half of the day) and minutes 0..59.
std::optional<QTime> clockTime(int hour, int minute, const QString &half)
{
    if (!half.isEmpty()) {
        // With a half of the day, 0 and 13 are refused. Below, 12 becomes 0 before the half is
        // added: 12 AM is 0:00, 12 PM is 12:00 and 3 PM is 15:00.
        if (hour < 1 || hour > 12)
            return std::nullopt;
        const bool afternoon = half == u"PM"_s || half == u"午後"_s;
        hour = hour % 12 + (afternoon ? 12 : 0);
    }
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59)
        return std::nullopt;
    return QTime(hour, minute);
}

// Decimal hours or h:mm, 0 to 24, as minutes of the day.
std::optional<int> dayMinute(QStringView text)
{
    const QString t = text.trimmed().toString();
    static const QRegularExpression hm(u"^(\\d{1,2}):(\\d{2})$"_s);
    // A text in the h:mm form is settled here and never falls through to the decimal reading.
    // 24:00 passes as 1440, the end of the day; 24:01 and 9:75 do not.
    if (const auto m = hm.match(t); m.hasMatch()) {
        const int h = m.captured(1).toInt(), min = m.captured(2).toInt();
        if (min < 60 && h * 60 + min <= 24 * 60)
            return h * 60 + min;
        return std::nullopt;
    }
    const std::optional<double> hours = readNumber(t);
    if (!hours || *hours < 0 || *hours > 24)
        return std::nullopt;
    // Rounded to the nearest minute, since a decimal hour seldom is a whole one: 9.5 gives 570,
    // and 8.33 is 499.8 and gives 500.
    return int(std::lround(*hours * 60));
}

} // namespace

CityClock cityClockAt(const QDateTime &instant, bool realZones, std::optional<double> clockZone,
                      ZoneRules &rules)
{
    // Each reckoning uses only its own input: the clock zone plays no part here, and the rules
    // play none with the fixed offsets.
    if (realZones)
        return CityClock(instant.toUTC(), rules);
    return CityClock(instant.toLocalTime(), clockZone);
}

QDateTime wholeMinute(const QDateTime &instant)
{
    const qint64 s = instant.toSecsSinceEpoch();
    // C++ remainders take the sign of the dividend, so the second % makes this round down before
    // 1970 too: -1 gives a remainder of 59 and becomes -60, not 0.
    return fromSeconds(s - ((s % 60) + 60) % 60);
}

std::optional<QDateTime> instantAtWall(const CityAt &city, const QDateTime &wall,
                                       const QDateTime &near)
{
    const std::optional<qint64> nearOffset = offsetAt(city, near);
    if (!nearOffset || !wall.isValid())
        return std::nullopt;
    // Rebuilt from date and time as UTC, so that the digits of the wall time count and not the
    // instant it might otherwise stand for.
    const qint64 wallSeconds = QDateTime(wall.date(), wall.time(), Qt::UTC).toSecsSinceEpoch();
    // Only an estimate: it is wrong by the difference in offsets when a clock change lies between
    // `near` and the time sought.
    const qint64 guess = wallSeconds - *nearOffset;
    // Offsets change at most once a day: those of the day before, the instant guessed and the
    // day after give every instant that can show the wall time.
    std::optional<qint64> before = offsetAt(city, fromSeconds(guess - kDaySeconds));
    std::optional<QDateTime> found;
    for (const qint64 probe : {guess - kDaySeconds, guess, guess + kDaySeconds}) {
        const std::optional<qint64> offset = offsetAt(city, fromSeconds(probe));
        if (!offset)
            continue;
        const QDateTime candidate = fromSeconds(wallSeconds - *offset);
        // An offset taken from a probe need not hold at the candidate it yields, so the city's
        // clock has to confirm it. When London goes back, 01:30 yields 00:30 and 01:30 UTC; both
        // are confirmed, and the earlier is kept.
        if (showsWall(city, candidate, wall) && (!found || candidate < *found))
            found = candidate;
    }
    if (found)
        return found;
    // Skipped: counted with the offset from before the jump, the instant lies just past it.
    if (!before)
        before = nearOffset;
    // When London goes forward, 01:30 does not exist. The offset before the jump is 0, so the
    // result is 01:30 UTC, which the clock shows as 02:30.
    return fromSeconds(wallSeconds - *before);
}

QDateTime steppedMoment(const QDateTime &instant, MomentStep step, int notches,
                        const CityAt &reference)
{
    // Cut to the minute before anything else, so that even zero notches return a whole minute.
    const QDateTime from = wholeMinute(instant);
    if (notches == 0)
        return from;
    const CityTime shown = reference(from);
    switch (step) {
    case MomentStep::Quarter: {
        qint64 seconds = qint64(notches) * 15 * 60;
        // Off the quarter hour on the reference city's clock, the first notch goes to the
        // quarter next to it in the direction turned.
        const int past = shown.time ? shown.time->time().minute() % 15 : 0;
        // From 10:07 one notch on is 15 - 7 = 8 minutes, to 10:15, and one back is -15 + 8 = -7,
        // to 10:00. Further notches add full quarters.
        if (past != 0)
            seconds += notches > 0 ? -qint64(past) * 60 : qint64(15 - past) * 60;
        return from.addSecs(seconds);
    }
    case MomentStep::Hour:
        return from.addSecs(qint64(notches) * 3600);
    case MomentStep::Day:
        // The days are added to the wall time, and the instant showing it is then looked up, so a
        // day may last 23 or 25 hours. The search centres on the target day, so many notches at
        // once work as well.
        if (shown.time) {
            if (const std::optional<QDateTime> at =
                    instantAtWall(reference, shown.time->addDays(notches), from))
                return *at;
        }
        return from.addSecs(qint64(notches) * kDaySeconds);
    }
    return from;
}

std::optional<TypedMoment> readTypedMoment(QStringView typed)
{
    // Full-width digits, colons, slashes and letters as their ASCII forms.
    QString text = typed.toString().normalized(QString::NormalizationForm_KC).trimmed().toUpper();
    if (text.isEmpty())
        return std::nullopt;
    // clang-format off
    static const QRegularExpression form(QStringLiteral(
        "^(?:"
            "(?:(?<y1>\\d{4})[-/])?(?<m1>\\d{1,2})[-/](?<d1>\\d{1,2})"     // 2027-01-05, 1/5
            "|(?:(?<y2>\\d{4})年)?(?<m2>\\d{1,2})月(?<d2>\\d{1,2})日"      // 2027年1月5日
        ")?"
        "(?:\\s*\\([^)]{1,3}\\))?"                                         // (火)
        "(?:(?:\\s+|T|(?<=日|\\))\\s*|^)"                               // between them
            "(?<h1>午前|午後|AM|PM)?\\s*"
            "(?:(?<H1>\\d{1,2})(?::(?<M1>\\d{2})(?::\\d{2})?)?"           // 10, 10:00, 10:00:00
              "|(?<H2>\\d{1,2})(?<M2>\\d{2})"                              // 1000, 930
              "|(?<H3>\\d{1,2})時(?:(?<M3>\\d{1,2})分)?)"                  // 10時, 10時30分
            "\\s*(?<h2>AM|PM)?"
        ")?$"));
    // clang-format on
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    // Each field has one group name per way of writing it, and this takes whichever matched.
    const auto part = [&m](QStringView a, QStringView b) {
        const QString first = m.captured(a);
        return first.isEmpty() ? m.captured(b) : first;
    };
    TypedMoment moment;
    const QString month = part(u"m1", u"m2");
    if (!month.isEmpty()) {
        const QString year = part(u"y1", u"y2");
        moment.yearTyped = !year.isEmpty();
        // A leap year, so that 2/29 typed without its year is a date until its year is known.
        const QDate date(moment.yearTyped ? year.toInt() : 2000, month.toInt(),
                         part(u"d1", u"d2").toInt());
        // QDate does the range check: the pattern lets 13/40 and 2/30 through.
        if (!date.isValid())
            return std::nullopt;
        // Without a typed year the date holds 2000 as a placeholder, so yearTyped must be checked
        // before its year is used.
        moment.date = date;
    }
    // Hour and minute are always taken from the same form. "930" fails as a plain hour, and the
    // pattern then backtracks to 9 and 30.
    QString hour = m.captured(u"H1");
    QString minute = m.captured(u"M1");
    if (hour.isEmpty()) {
        hour = m.captured(u"H2");
        minute = m.captured(u"M2");
    }
    if (hour.isEmpty()) {
        hour = m.captured(u"H3");
        minute = m.captured(u"M3");
    }
    const QString half = part(u"h1", u"h2");
    if (!hour.isEmpty()) {
        // The half may stand before or after the time but not in both places, even if the two
        // agree.
        if (!m.captured(u"h1").isEmpty() && !m.captured(u"h2").isEmpty())
            return std::nullopt;
        // A minute that was not typed is an empty string, which toInt() turns into 0, so "10"
        // means 10:00.
        const std::optional<QTime> time = clockTime(hour.toInt(), minute.toInt(), half);
        if (!time)
            return std::nullopt;
        moment.time = time;
    } else if (!half.isEmpty()) {
        return std::nullopt;
    }
    // A weekday in brackets alone fits the pattern but says nothing about the moment.
    if (!moment.date && !moment.time)
        return std::nullopt;
    return moment;
}

std::optional<QDateTime> typedWall(QStringView text, const QDateTime &shownWall)
{
    const std::optional<TypedMoment> typed = readTypedMoment(text);
    if (!typed)
        return std::nullopt;
    QDate date = shownWall.date();
    if (typed->date) {
        date = typed->yearTyped ? *typed->date
                                : QDate(date.year(), typed->date->month(), typed->date->day());
        if (!date.isValid()) // 2/29 in a year that has none
            return std::nullopt;
    }
    const QTime time = typed->time ? *typed->time : shownWall.time();
    // Seconds of the shown time are dropped: "1/5" typed over 2027-03-10 14:20:35 gives 2027-01-05
    // 14:20:00. This is still a wall time, which instantAtWall can turn into an instant.
    return QDateTime(date, QTime(time.hour(), time.minute()), Qt::UTC);
}

QString distanceFromNowText(const QDateTime &moment, const QDateTime &now)
{
    // Both ends are cut to the minute first, so the division is exact and the result matches the
    // displayed minutes: 10:00:50 to 10:01:10 counts as one.
    const qint64 minutes =
        (wholeMinute(moment).toSecsSinceEpoch() - wholeMinute(now).toSecsSinceEpoch()) / 60;
    if (minutes == 0)
        return u"今から 0分"_s;
    // The parts are split from the magnitude so that the sign appears once: -1620 minutes is 1
    // day, 27 % 24 = 3 hours and no minutes. Zero parts are left out.
    const qint64 magnitude = std::llabs(minutes);
    const qint64 days = magnitude / (24 * 60);
    const qint64 hours = magnitude / 60 % 24;
    const qint64 rest = magnitude % 60;
    QString text = u"今から "_s + (minutes < 0 ? u'\u2212' : u'+');
    if (days != 0)
        text += QString::number(days) + u'日';
    if (hours != 0)
        text += QString::number(hours) + u"時間"_s;
    if (rest != 0)
        text += QString::number(rest) + u'分';
    return text;
}

WorkHours readWorkHours(QStringView start, QStringView end, QStringView days)
{
    WorkHours hours;
    const std::optional<int> from = dayMinute(start);
    const std::optional<int> to = dayMinute(end);
    // A span of no length would mark no hour at all: not what anyone means.
    if (from && to && *from != *to) {
        // A start later than the end is kept as it is; hourMark reads it as a shift past midnight.
        hours.startMinute = *from;
        hours.endMinute = *to;
    } else if (from && *from != hours.endMinute) {
        // Reached when only the start is readable, or when both texts give the same time: 12 and
        // 12 become 12:00 to the default 18:00. The test against the other default keeps the span
        // from being empty here too.
        hours.startMinute = *from;
    } else if (to && *to != hours.startMinute) {
        hours.endMinute = *to;
    }
    const QString digits = days.trimmed().toString().normalized(QString::NormalizationForm_KC);
    static const QRegularExpression weekdays(u"^[1-7, ]+$"_s);
    if (weekdays.match(digits).hasMatch()) {
        // The defaults are cleared only once the text has matched, so "1-5", whose hyphen is not
        // allowed, still means Monday to Friday.
        hours.days.fill(false);
        for (QChar c : digits) {
            if (c.isDigit())
                hours.days[std::size_t(c.digitValue() - 1)] = true;
        }
    }
    return hours;
}

HourMark hourMark(const QDateTime &wall, const WorkHours &hours)
{
    const QTime t = wall.time();
    const int minute = t.hour() * 60 + t.minute();
    const bool workday = hours.days[std::size_t(wall.date().dayOfWeek() - 1)];
    // Work past midnight (a night shift, 22 to 6) belongs to the day it starts on.
    bool working = false;
    if (hours.startMinute < hours.endMinute) {
        // The end is exclusive: with 9 to 18, 17:59 is work and 18:00 is not. An end of 1440 takes
        // in the day's last minute, 1439.
        working = workday && minute >= hours.startMinute && minute < hours.endMinute;
    } else {
        const bool dayBeforeWorks =
            hours.days[std::size_t(wall.date().addDays(-1).dayOfWeek() - 1)];
        // With 22 to 6, Monday to Friday, Saturday 03:00 is work because Friday's shift runs on,
        // while Monday 03:00 is not, because Sunday has none.
        working = (workday && minute >= hours.startMinute) ||
                  (dayBeforeWorks && minute < hours.endMinute);
    }
    // The order of the tests sets the precedence: a night shift's 23:00 is work rather than night,
    // and a Sunday's 23:00 is night rather than a day off.
    if (working)
        return HourMark::Work;
    if (t.hour() < kDayStartHour || t.hour() >= kDayEndHour)
        return HourMark::Night;
    return workday ? HourMark::DayEdge : HourMark::DayOff;
}

QString hourMarkWord(HourMark mark)
{
    switch (mark) {
    case HourMark::Work:
        return u"勤務時間"_s;
    case HourMark::DayEdge:
        return u"勤務時間外"_s;
    case HourMark::Night:
        return u"夜"_s;
    case HourMark::DayOff:
        return u"休日"_s;
    }
    return {};
}

QString comparingSlotText(const QDateTime &wall)
{
    return wall.toString(u"dd("_s) + weekday(wall.date()) + wall.toString(u")hh:mm"_s);
}

QString momentLine(const QString &name, const QDateTime &wall, int thisYear)
{
    const QDate date = wall.date();
    QString day = u"%1月%2日(%3)"_s.arg(date.month()).arg(date.day()).arg(weekday(date));
    if (date.year() != thisYear)
        day = QString::number(date.year()) + u'年' + day;
    // All three texts go in with one arg() call, so a name that itself contains something like %2
    // is not substituted again.
    return u"%1 %2 %3"_s.arg(name, day, wall.toString(u"hh:mm"_s));
}

QString otherOffsetNote(int todayOffsetSeconds)
{
    // Nothing is compared here, so the caller has to establish that the offsets differ before
    // showing this.
    return u"今日（%1）とは時差が違います"_s.arg(utcOffsetText(todayOffsetSeconds));
}

} // namespace orvanta
