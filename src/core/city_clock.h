// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#pragma once

// What one tick shows for a city, in either of the two ways of reckoning: the fixed offsets
// (the computer's wall time shifted from the clock zone, every preset at its fixed offset)
// or, with "夏時間を反映する" on, the UTC clock with each preset city's real zone rules and
// each custom city's typed offset from UTC.

#include "zone_clock.h"
#include "zone_rules.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace orvanta {

struct CityTime
{
    std::optional<QDateTime> time;       // none: nothing to show
    std::optional<int> utcOffsetSeconds; // none: not known (a clock zone that is no number)
    std::optional<bool> summerTime;      // none: no summer time rule is followed
};

class CityClock
{
public:
    // The fixed-offset reckoning, from the computer's local wall time.
    CityClock(const QDateTime &localNow, std::optional<double> clockZone);
    // The real zone rules, from the UTC clock; the clock zone plays no part.
    CityClock(const QDateTime &utcNow, ZoneRules &rules);

    CityTime preset(const PresetCity &city) const;
    // A custom city at a zone of the catalogue.
    CityTime custom(double zone) const;

private:
    CityTime fixedOffset(double zone) const;
    CityTime fromUtc(int offsetSeconds, std::optional<bool> summerTime) const;

    std::optional<ZoneClock> m_fixedOffsets;
    std::optional<double> m_clockZone;
    QDateTime m_utc; // whole seconds, as a plain calendar value
    ZoneRules *m_rules = nullptr;
};

// "UTC+9", "UTC+5.5", "UTC−3.5" (with the minus sign U+2212), "UTC+0".
QString utcOffsetText(int offsetSeconds);

// A city's tooltip and accessible description: its whole name, its offset from UTC and
// whether summer time is in effect, one per line; lines that are not known are left out.
QString cityHint(const QString &name, const CityTime &time);

} // namespace orvanta
