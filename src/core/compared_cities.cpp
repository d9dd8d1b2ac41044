// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "compared_cities.h"

#include "popup_rule.h"
#include "world_cities.h"

#include <QTimeZone>

#include <cmath>

namespace orvanta {

namespace {

// The preset city of a slot's row, or none for the custom row and a row that is none.
const PresetCity *slotPresetOf(int slot, const StoredCity &stored)
{
    const std::optional<int> row = stored.choice.matched();
    // Row 5, the custom row, also ends here, so a caller that gets nullptr must still tell it
    // apart from no row at all.
    if (!row || *row < 1 || *row > kPresetRows)
        return nullptr;
    return &slotPreset(slot, *row);
}

bool popupShown(const StoredCity &stored)
{
    return stored.choice.comparable &&
           (stored.choice.value == kPopupPreset || stored.choice.value == kPopupCustom);
}

QString slotName(int slot, const StoredCity &stored)
{
    if (const PresetCity *preset = slotPresetOf(slot, stored))
        return preset->name.toString();
    // An empty match is unequal to the custom row, so a slot without a row gets an empty name
    // rather than a leftover custom one.
    return stored.choice.matched() == kCustomRow ? stored.name : QString();
}

QString popupName(int popup, const StoredCity &stored)
{
    // Relies on popupShown() having passed: any choice but the preset, a hidden one too, would
    // come out under the stored custom name.
    return stored.choice.value == kPopupPreset ? popupPreset(popup).name.toString() : stored.name;
}

// A preset city of that name, slots first.
const PresetCity *presetNamed(const QString &name)
{
    for (int k = 1; k <= kSlotCount; ++k) {
        for (int r = 1; r <= kPresetRows; ++r) {
            if (slotPreset(k, r).name == name)
                return &slotPreset(k, r);
        }
    }
    for (int p = 1; p <= kPopupCount; ++p) {
        if (popupPreset(p).name == name)
            return &popupPreset(p);
    }
    return nullptr;
}

std::optional<WorldCity> worldCityNamed(QStringView name)
{
    const QString key = searchKey(name);
    if (key.isEmpty())
        return std::nullopt;
    for (const WorldCity &city : WorldCities::shared().find(name, 1)) {
        // The search may offer a city that only resembles the name; it counts only when the whole
        // key is among the city's own keys.
        if (city.keys.contains(key))
            return city;
    }
    return std::nullopt;
}

} // namespace

QList<ComparedCity> shownCities(const Readings &readings)
{
    QList<ComparedCity> cities;
    // Slots count from 1 but the readings' lists from 0, so slot 9 is read at index 8. A slot is
    // listed even with an empty name, a popup only when shown.
    for (int k = 1; k <= kSlotCount; ++k)
        cities.append({ComparedCity::Slot, k, slotName(k, readings.slotCities[k - 1]), {}, 0});
    for (int p = 1; p <= kPopupCount; ++p) {
        const StoredCity &stored = readings.popupCities[p - 1];
        if (popupShown(stored))
            cities.append({ComparedCity::Popup, p, popupName(p, stored), {}, 0});
    }
    return cities;
}

ComparedCity clockZoneCity(const Readings &readings)
{
    return {ComparedCity::ClockZone, 0, readings.clockZoneName, {}, 0};
}

std::optional<ComparedCity> findCity(const Readings &readings, QStringView typed)
{
    const QString name = typed.trimmed().toString();
    if (name.isEmpty())
        return std::nullopt;
    const QString key = searchKey(name);
    const auto sameName = [&](const QString &other) {
        // Plain equality comes first, so a name whose search key is empty can still match itself;
        // two empty keys alone never make two names the same.
        return other == name || (!key.isEmpty() && searchKey(other) == key);
    };
    for (const ComparedCity &city : shownCities(readings)) {
        if (sameName(city.name))
            return city;
    }
    if (sameName(readings.clockZoneName))
        return clockZoneCity(readings);
    // Dividing by 3600.0 keeps the fraction of an hour: 20700 seconds become 5.75, where
    // whole-number division would give 5.
    if (const std::optional<WorldCity> world = worldCityNamed(name))
        return ComparedCity{ComparedCity::World, 0, world->name, world->zoneId,
                            world->standardOffsetSeconds / 3600.0};
    return std::nullopt;
}

CityTime comparedTime(const ComparedCity &city, const Readings &readings, const CityClock &zones)
{
    // A slot or popup is looked up again by its number, so city.n must be in range (1..9 or 1..3),
    // and the time follows the choice in these readings, not the name the city carries.
    switch (city.kind) {
    case ComparedCity::Slot: {
        const StoredCity &stored = readings.slotCities[city.n - 1];
        if (const PresetCity *preset = slotPresetOf(city.n, stored))
            return zones.preset(*preset);
        if (stored.choice.matched() == kCustomRow)
            return zones.customCity(stored.offset, stored.zone.toLatin1());
        return {};
    }
    case ComparedCity::Popup: {
        const StoredCity &stored = readings.popupCities[city.n - 1];
        if (!popupShown(stored))
            return {};
        if (stored.choice.value == kPopupPreset)
            return zones.preset(popupPreset(city.n));
        return zones.customCity(stored.offset, stored.zone.toLatin1());
    }
    case ComparedCity::World:
        // The fixed offsets use only the standard hours; the real rules follow the zone id and
        // fall back on the hours when the system lacks that zone.
        return zones.customCity(Offset{city.standardHours}, city.zoneId);
    case ComparedCity::ClockZone:
        break;
    }
    // The clock zone's city.
    if (!zones.followsRules()) {
        return zones.clockZoneTime();
    }
    if (const PresetCity *preset = presetNamed(readings.clockZoneName))
        return zones.preset(*preset);
    if (const std::optional<WorldCity> world = worldCityNamed(readings.clockZoneName))
        return zones.customCity(Offset{world->standardOffsetSeconds / 3600.0}, world->zoneId);
    // Tests for presence, not for zero, so a stored 0 is used as UTC+0. A number that is no
    // quarter hour, such as 5.6, shows no time and does not go on to the computer's zone.
    if (readings.clockZone)
        return zones.customCity(Offset{readings.clockZone}, {});
    // The 0.0 matters only when the rules cannot resolve the computer's zone id: the city then
    // shows UTC itself.
    return zones.customCity(Offset{0.0}, QTimeZone::systemTimeZoneId());
}

CityAt comparedCityAt(const ComparedCity &city, const Readings &readings, ZoneRules &rules)
{
    // The city and the readings are copied into the function, but the rules are held by reference
    // and must outlive it. Each call builds a clock for its own instant.
    return [city, readings, &rules](const QDateTime &instant) {
        return comparedTime(city, readings,
                            cityClockAt(instant, readings.realZones, readings.clockZone, rules));
    };
}

QStringList momentLines(const QList<ComparedCity> &cities, const Readings &readings,
                        const QDateTime &instant, int thisYear, ZoneRules &rules)
{
    const CityClock zones = cityClockAt(instant, readings.realZones, readings.clockZone, rules);
    QStringList lines;
    for (const ComparedCity &city : cities) {
        const CityTime time = comparedTime(city, readings, zones);
        // A city without a time is left out, so the lines can be fewer than the cities and must
        // not be matched to them by index.
        if (time.time && time.time->isValid())
            lines << momentLine(city.name, *time.time, thisYear);
    }
    return lines;
}

} // namespace orvanta
