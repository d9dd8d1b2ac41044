// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#pragma once

// What one tick shows for a city, in either of the two ways of reckoning: the fixed offsets
// (the computer's wall time shifted from the clock zone, every preset at its fixed offset)
// or, with "夏時間を反映する" on, the UTC clock with each preset city's real zone rules and
// each custom city's own zone, or its typed offset from UTC.

#include "stored_text.h"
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

    // Whether this clock follows the real zone rules, not the fixed offsets.
    bool followsRules() const { return !m_fixedOffsets; }

    CityTime preset(const PresetCity &city) const;
    // A custom city as stored: its typed offset and the zone it was chosen with (empty: typed
    // by hand). The fixed offsets give the time of the offset's catalogue zone, the zone id
    // playing no part. The real zone rules follow the zone when the system
    // knows it at an offset a zone keeps (ZoneRules::state), and otherwise show the typed
    // offset from UTC, any quarter hour from -12 to +14. A typed number off those (5.6, -13,
    // 15) is no zone on earth and, as an offset outside the catalogue does by design, shows
    // nothing; an offset that is no number counts as 0, as in the catalogue lookup.
    CityTime customCity(const Offset &typed, const QByteArray &zoneId = {}) const;
    // The fixed offsets only: the clock zone's own time, which is the computer's clock
    // unshifted, also under a clock zone off the catalogue or no number at all.
    CityTime clockZoneTime() const;

private:
    CityTime fixedOffset(double zone) const;
    CityTime fromUtc(int offsetSeconds, std::optional<bool> summerTime) const;

    std::optional<ZoneClock> m_fixedOffsets;
    std::optional<double> m_clockZone;
    QDateTime m_utc; // whole seconds, as a plain calendar value
    ZoneRules *m_rules = nullptr;
};

// An offset as people write it: "UTC+9", "UTC+5:45", "UTC−3:30" (with the minus sign
// U+2212), "UTC+0"; seconds only where the offset has them ("UTC+9:18:59"). Every text that
// shows an offset to read (tooltips, accessible descriptions, the list of the world's
// cities, the computer's clock in the "設定" dialog) takes it from here.
QString utcOffsetText(int offsetSeconds);

// An offset as a user types it into an offset box, decimal hours with the ASCII sign: "9",
// "-7", "5.75", "-3.5", "0". A number that the offset reading takes back unchanged.
QString typedOffsetText(int offsetSeconds);

// A city's tooltip and accessible description: its whole name, its offset from UTC and
// whether summer time is in effect, one per line; lines that are not known are left out.
QString cityHint(const QString &name, const CityTime &time);

// The computer clock's offset from UTC at `localNow`, when the clock zone, the offset that the
// user says the computer's clock keeps, is another one or no number; none when they agree.
std::optional<int> computerClockOffsetIfOther(const QDateTime &localNow,
                                              std::optional<double> clockZone);

} // namespace orvanta
