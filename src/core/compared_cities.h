// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#pragma once

// The cities that a moment is compared across, as the settings file holds them: the nine
// slots and the shown popups, the clock zone's city that a comparison starts from, and any
// city of the world by its name. What the window shows in comparing mode and what
// `orvanta --at` prints are worked out here alike.

#include "moment.h"
#include "settings.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvanta {

struct ComparedCity
{
    enum Kind {
        ClockZone, // the city that the computer's clock keeps the time of, by the clock zone
        Slot,
        Popup,
        World, // a city of the world's list, by its zone
    };
    Kind kind = ClockZone;
    int n = 0; // the slot's or popup's number
    QString name;
    QByteArray zoneId;        // World: the zone of the world's list
    double standardHours = 0; // World: its standard offset, for the fixed offsets

    bool operator==(const ComparedCity &) const = default;
};

// What the window shows: slots 1..9, then the popups 1..3 whose choice shows them, each under
// the name that the store gives it (a preset city's own, a custom city's as stored).
QList<ComparedCity> shownCities(const Readings &readings);

// The clock zone's city, named as stored (text20). By the fixed offsets it shows the
// computer's clock; by the real zone rules it is the preset or world city of that name, or
// else the stored offset from UTC, or else the computer's own zone.
ComparedCity clockZoneCity(const Readings &readings);

// A city by its name as typed: a shown city (the first of that name), the clock zone's
// city, then a city of the world's list found by its whole name in any of its spellings
// ("デンバー", "Denver", "でんばー"). None when no city has that name.
std::optional<ComparedCity> findCity(const Readings &readings, QStringView name);

// The city's time by one zone clock: what its slot or popup shows.
CityTime comparedTime(const ComparedCity &city, const Readings &readings, const CityClock &zones);

// The city's time at any instant, in the reckoning of the readings.
CityAt comparedCityAt(const ComparedCity &city, const Readings &readings, ZoneRules &rules);

// One line per city that shows a time at `instant` (momentLine()), in the order given, with
// the year shown where it is not the reference city's year now.
QStringList momentLines(const QList<ComparedCity> &cities, const Readings &readings,
                        const QDateTime &instant, int thisYear, ZoneRules &rules);

} // namespace orvanta
