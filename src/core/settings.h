// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#pragma once

// The stored texts read as values. The store keeps every value as the exact text written;
// this layer reads and writes each key as its row of the key table (settings_keys.h) says,
// in its section and with its reader, so that no caller spells a raw read or picks its own
// parser. A reading keeps its failure case (a text
// that cannot be compared), because each reader decides what that failure does: the guarded
// handlers take the first value, the dialog's load step stops.

#include "moment.h"
#include "settings_store.h"
#include "zone_clock.h"

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace orvanta {

// Reads an offset or choice text as a decimal number: surrounding spaces, a sign, digits and
// one decimal point. Full-width digits, '＋', '－', '．' and the minus sign '−' count as
// their ASCII forms, as Japanese input methods type them. Exponents, hexadecimal, digit
// grouping, "inf" and "nan" are not numbers.
std::optional<double> readNumber(QStringView text);

// The zone that a stored offset text selects, or none for a number outside the catalogue.
// A text that is not a number cannot be compared, and an uncomparable text counts as
// matching the first zone tried: 0.
std::optional<double> lookupZone(QStringView offsetText);

// Matches a stored choice text against 1..count in order. A text that is not a number
// matches 1 (the first comparison counts as a match); a number equal to none gives none.
std::optional<int> matchChoice(QStringView choiceText, int count);

// A stored flag: "true" or "false" in any letter case; anything else is no flag.
std::optional<bool> flagValue(QStringView text);

// A stored choice compared with 1..count in order.
struct Choice
{
    bool comparable = false;  // false: the text is no number, so no comparison can be made
    std::optional<int> value; // the value the number equals; none for any other number

    // The guarded readers' rule: an uncomparable text matches the first value tried.
    std::optional<int> matched() const { return comparable ? value : std::optional<int>(1); }
};
Choice readChoice(QStringView text, int count);

// A stored zone offset: its number, and the catalogue zone it selects.
struct Offset
{
    std::optional<double> number; // none: not a number

    // The zone lookup; an offset that is no number counts as zone 0.
    std::optional<double> zone() const;
};

// One slot's or one popup's stored city: its choice and its custom city, the texts exactly
// as typed beside their readings.
struct CityReading
{
    Choice choice;
    QString offsetText;
    Offset offset;
    QString name;
    QString zone; // section orvanta: the chosen city's zone id, or empty
};

// Every reading of the stored texts, made together from one revision of the store.
struct Readings
{
    std::array<CityReading, kSlotCount> slotCities;
    QString clockZoneText;
    std::optional<double> clockZone; // none: not a number
    QString clockZoneName;
    std::array<std::optional<bool>, kMapCount> mapFlags;
    std::array<CityReading, kPopupCount> popupCities;
    std::optional<bool> firstRunDone;
    bool realZones = false;
    bool daylight = false;
    bool captionClicks = false;
    WorkHours workHours; // what the comparing mode marks as working hours
    std::optional<double> left, top, winState;
};

// Every key's reading and writing. The readings are made all at once, when the store's
// revision has changed since they were last made, not once per accessor or per tick: an
// unchanged store costs one revision compare per accessor.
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

    // Slot k (1..9). Choice tiiki k: 1..4 a preset row, 5 the custom row.
    Choice slotChoice(int slot) const;
    void setSlotChoice(int slot, int row);
    // The custom city: offset text(2k-1), name text(2k), both exactly as typed.
    QString slotOffsetText(int slot) const;
    Offset slotOffset(int slot) const;
    QString slotName(int slot) const;
    void setSlotCity(int slot, const QString &offset, const QString &name);
    // Section orvanta: the zone of a custom city chosen from the world's cities, or empty.
    QString slotZone(int slot) const;
    void setSlotZone(int slot, const QString &zone);

    // The clock zone: offset text19 and name text20, exactly as typed.
    QString clockZoneText() const;
    std::optional<double> clockZone() const; // none: not a number
    QString clockZoneName() const;
    void setClockZone(const QString &offset, const QString &name);

    // Map m (1..4), option(47+m): "true" for the chosen map, "false" for the others.
    std::optional<bool> mapFlag(int map) const;
    void setMapFlag(int map, bool chosen);

    // Popup p (1..3). Choice pop p: 1 hidden, 2 preset city, 3 custom city.
    Choice popupChoice(int popup) const;
    void setPopupChoice(int popup, int choice);
    // The custom city: offset text(19+2p), name text(20+2p), both exactly as typed.
    QString popupOffsetText(int popup) const;
    Offset popupOffset(int popup) const;
    QString popupName(int popup) const;
    void setPopupCity(int popup, const QString &offset, const QString &name);
    QString popupZone(int popup) const;
    void setPopupZone(int popup, const QString &zone);

    // The first-run flag option47: "true" or "false" once in lower case; anything else, the
    // empty text of a first start included, is none.
    std::optional<bool> firstRunDone() const;
    void setFirstRunDone();
    // The sixteen entries of firstRunDefaults(), in their order, in one save.
    void writeFirstRunDefaults();

    // Section orvanta. "夏時間を反映する": "true" shows preset cities by their real zone rules;
    // absent, "false" or anything else is the fixed-offset reckoning.
    bool realZones() const;
    void setRealZones(bool on);

    // Placement, section position, in twips and 0/1/2 for the window state; an absent key
    // reads as "0".
    std::optional<double> left() const;
    std::optional<double> top() const;
    std::optional<double> winState() const;
    void setPlacement(int left, int top);
    void setWinState(int state);

    // Section orvanta: the night side shaded on the map; absent (or no flag) is off.
    bool daylight() const;
    void setDaylight(bool shown);

    // Section orvanta: a click on an option's caption chooses the option; absent (or no flag)
    // is off, and only the circle takes the click.
    bool captionClicks() const;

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
