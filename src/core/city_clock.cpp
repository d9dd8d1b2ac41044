// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "city_clock.h"

#include <QStringList>

#include <cmath>
#include <cstdlib>

namespace orvanta {

using namespace Qt::StringLiterals;

namespace {

QDateTime wholeSeconds(const QDateTime &t)
{
    const QTime time = t.time();
    return QDateTime(t.date(), QTime(time.hour(), time.minute(), time.second()), Qt::UTC);
}

int zoneSeconds(double zone)
{
    return int(std::lround(zone * 3600.0));
}

} // namespace

CityClock::CityClock(const QDateTime &localNow, std::optional<double> clockZone)
    : m_fixedOffsets(std::in_place, localNow, clockZone), m_clockZone(clockZone)
{
}

CityClock::CityClock(const QDateTime &utcNow, ZoneRules &rules)
    : m_utc(wholeSeconds(utcNow.toUTC())), m_rules(&rules)
{
}

CityTime CityClock::preset(const PresetCity &city) const
{
    if (m_fixedOffsets)
        return fixedOffset(city.zone);
    if (const std::optional<ZoneState> state = m_rules->state(city.zoneId, m_utc))
        return fromUtc(state->offsetSeconds, state->summerTime);
    // A system without the zone's rules: the city's standard offset is the best guess left.
    return fromUtc(zoneSeconds(city.zone), std::nullopt);
}

CityTime CityClock::custom(double zone) const
{
    if (m_fixedOffsets)
        return fixedOffset(zone);
    // A typed offset follows no rule.
    return fromUtc(zoneSeconds(zone), std::nullopt);
}

CityTime CityClock::fixedOffset(double zone) const
{
    CityTime shown{m_fixedOffsets->zoneTime(zone), std::nullopt, std::nullopt};
    // With a clock zone that is no number the time shown is the computer's own, whose
    // offset is not the zone's.
    if (shown.time && m_clockZone)
        shown.utcOffsetSeconds = zoneSeconds(zone);
    return shown;
}

CityTime CityClock::fromUtc(int offsetSeconds, std::optional<bool> summerTime) const
{
    return {m_utc.addSecs(offsetSeconds), offsetSeconds, summerTime};
}

QString utcOffsetText(int offsetSeconds)
{
    const int magnitude = std::abs(offsetSeconds);
    // Hours as the zone catalogue writes them: 5.5, 5.75; odd historical offsets to two
    // places.
    QString hours = QString::number(magnitude / 3600.0, 'f', 2);
    while (hours.endsWith(u'0'))
        hours.chop(1);
    if (hours.endsWith(u'.'))
        hours.chop(1);
    return u"UTC"_s + (offsetSeconds < 0 ? u'\u2212' : u'+') + hours;
}

QString cityHint(const QString &name, const CityTime &time)
{
    QStringList lines;
    if (!name.isEmpty())
        lines << name;
    if (time.time) {
        if (time.utcOffsetSeconds)
            lines << utcOffsetText(*time.utcOffsetSeconds);
        if (!time.summerTime)
            lines << u"夏時間は考慮しません"_s;
        else
            lines << (*time.summerTime ? u"夏時間です"_s : u"夏時間ではありません"_s);
    }
    return lines.join(u'\n');
}

} // namespace orvanta
