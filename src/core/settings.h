// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#pragma once

// The stored texts read as values. The store keeps every value as the exact text written;
// this layer reads and writes each key as its row of the key table (settings_keys.h) says,
// in its section and with its reader (stored_text.h), so that no caller spells a raw read or
// picks its own parser. Every reading is made at once into one Readings; callers read its
// fields, and a slot's and a popup's keys are one family, addressed by a CityKey.

#include "design.h"
#include "moment.h"
#include "settings_store.h"
#include "stored_text.h"

#include <QString>

#include <array>
#include <optional>

namespace orvanta {

// A slot (k = 1..9) or a popup (p = 1..3): the two families of keys that hold a city.
enum class CityKind {
    Slot,
    Popup,
};

struct CityKey
{
    CityKind kind;
    int n;

    static constexpr CityKey slot(int k) { return {CityKind::Slot, k}; }
    static constexpr CityKey popup(int p) { return {CityKind::Popup, p}; }
};

// A city's stored choice: a slot's or a popup's choice and its custom city, the texts exactly
// as stored beside their readings. Slot choice tiiki k: 1..4 a preset row, 5 the custom row;
// popup choice pop p: 1 hidden, 2 preset city, 3 custom city. The custom city: offset
// text(2k-1) or text(19+2p), name text(2k) or text(20+2p).
struct StoredCity
{
    ChoiceReading choice;
    QString offsetText;
    Offset offset;
    QString name;
    QString zone; // section orvanta: the zone of a city chosen from the world's cities, or empty
};

// Map m (1..4), option(47+m): "true" for the chosen map, "false" for the others; none for
// any other text.
struct MapFlags
{
    std::array<std::optional<bool>, kMapCount> flags;

    std::optional<bool> of(int map) const { return flags.at(map - 1); }
    // The map that the flags show: the first whose flag is not "false", so that an absent or
    // unreadable flag counts as set; 0 when every flag is "false".
    int firstNotFalse() const;
};

// Every reading of the stored texts, made together from one revision of the store.
struct Readings
{
    std::array<StoredCity, kSlotCount> slotCities;
    std::array<StoredCity, kPopupCount> popupCities;
    // The clock zone: offset text19 and name text20, exactly as typed.
    QString clockZoneText;
    std::optional<double> clockZone; // none: not a number
    QString clockZoneName;
    MapFlags mapFlags;
    // The first-run flag option47: "true" or "false" once in lower case; anything else, the
    // empty text of a first start included, is none.
    std::optional<bool> firstRunDone;
    // Section orvanta. "夏時間を反映する": true shows preset cities by their real zone rules.
    bool realZones = false;
    // The night side shaded on the map.
    bool daylight = false;
    // A click on an option's caption chooses the option; off, only the circle takes the click.
    bool captionClicks = false;
    WorkHours workHours; // what the comparing mode marks as working hours
    // Placement, section position, in twips and 0/1/2 for the window state; an absent key
    // reads as "0".
    std::optional<double> left, top, winState;

    const StoredCity &city(CityKey key) const
    {
        return key.kind == CityKind::Slot ? slotCities.at(key.n - 1) : popupCities.at(key.n - 1);
    }
};

// Every key's reading and writing. The readings are made all at once, when the store's
// revision has changed since they were last made, not once per read or per tick: an
// unchanged store costs one revision compare per readings() call.
class Settings
{
public:
    explicit Settings(SettingsStore &store);
    Settings(const Settings &) = delete;
    Settings &operator=(const Settings &) = delete;

    // Held for the length of one user action or sequence: its writes reach the file in one
    // save when the outermost batch ends.
    [[nodiscard]] SettingsStore::Batch batch() const { return SettingsStore::Batch(m_store); }

    // Takes in what another copy or a hand edit changed in the file: what an action that
    // holds no batch (the tick, a menu's opening) calls before it reads.
    void takeInChanges() const { m_store.takeInChanges(); }

    // What the store holds now. The reference stays valid; what it shows may be made anew by
    // the next call after a write.
    const Readings &readings() const;

    // The family of a slot's or popup's keys: its choice, its custom city (offset and name,
    // both exactly as typed, in one save) and the zone of a city chosen from the world's.
    void setChoice(CityKey key, int choice);
    void setCustomCity(CityKey key, const QString &offset, const QString &name);
    void setCityZone(CityKey key, const QString &zone);

    void setClockZone(const QString &offset, const QString &name);
    void setMapFlag(int map, bool chosen);
    void setFirstRunDone();
    // The sixteen entries of firstRunDefaults(), in their order, in one save.
    void writeFirstRunDefaults();
    void setRealZones(bool on);
    void setPlacement(int left, int top);
    void setWinState(int state);
    void setDaylight(bool shown);

    // How many times the readings were made since construction: what the snapshot saves can
    // be seen from outside.
    quint64 snapshotsMade() const { return m_snapshotsMade; }

private:
    Readings readAll() const;

    SettingsStore &m_store;
    mutable Readings m_readings;
    mutable std::optional<quint64> m_revision; // of the store when m_readings were made
    mutable quint64 m_snapshotsMade = 0;
};

} // namespace orvanta
