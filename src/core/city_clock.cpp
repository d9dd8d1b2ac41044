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

// A typed offset that some zone on earth keeps: quarter hours from -12 to +14.
bool isRealOffset(double hours)
{
    return hours >= -12 && hours <= 14 && hours * 4 == std::round(hours * 4);
}

// Hours as the zone catalogue writes them: 5.5, 5.75; odd historical offsets to two places.
// Wide, so that no int at all can overflow on the way.
QString hoursText(qint64 magnitudeSeconds)
{
    QString hours = QString::number(double(magnitudeSeconds) / 3600.0, 'f', 2);
    while (hours.endsWith(u'0'))
        hours.chop(1);
    if (hours.endsWith(u'.'))
        hours.chop(1);
    return hours;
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

CityTime CityClock::customCity(const Offset &typed, const QByteArray &zoneId) const
{
    if (m_fixedOffsets) {
        const std::optional<double> zone = typed.zone();
        return zone ? fixedOffset(*zone) : CityTime{};
    }
    if (!zoneId.isEmpty()) {
        // A zone the system no longer knows (a stored id from another machine or an older
        // database) leaves the typed offset: the zone's standard offset when it was chosen.
        if (const std::optional<ZoneState> state = m_rules->state(zoneId.constData(), m_utc))
            return fromUtc(state->offsetSeconds, state->summerTime);
    }
    const double hours = typed.number.value_or(kZoneCatalogue.front());
    if (!isRealOffset(hours))
        return {};
    return fromUtc(zoneSeconds(hours), std::nullopt);
}

CityTime CityClock::clockZoneTime() const
{
    Q_ASSERT(m_fixedOffsets);
    CityTime shown{m_fixedOffsets->wall(), std::nullopt, std::nullopt};
    if (m_clockZone && std::fabs(*m_clockZone) < 24)
        shown.utcOffsetSeconds = zoneSeconds(*m_clockZone);
    return shown;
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
    const qint64 magnitude = std::abs(qint64(offsetSeconds));
    const qint64 hours = magnitude / 3600;
    const qint64 minutes = magnitude / 60 % 60;
    const qint64 seconds = magnitude % 60;
    QString text = u"UTC"_s + (offsetSeconds < 0 ? u'\u2212' : u'+') + QString::number(hours);
    // Local mean times before the zones were drawn are off by seconds as well.
    if (minutes != 0 || seconds != 0)
        text += u':' + QString::number(minutes).rightJustified(2, u'0');
    if (seconds != 0)
        text += u':' + QString::number(seconds).rightJustified(2, u'0');
    return text;
}

QString typedOffsetText(int offsetSeconds)
{
    return (offsetSeconds < 0 ? u"-"_s : QString()) + hoursText(std::abs(qint64(offsetSeconds)));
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

std::optional<int> computerClockOffsetIfOther(const QDateTime &localNow,
                                              std::optional<double> clockZone)
{
    const int offset = localNow.toLocalTime().offsetFromUtc();
    // Far outside any zone it cannot agree, and must not overflow the rounding.
    const bool agree =
        clockZone && std::fabs(*clockZone) < 24 && std::lround(*clockZone * 3600) == offset;
    return agree ? std::nullopt : std::optional<int>(offset);
}

} // namespace orvanta
