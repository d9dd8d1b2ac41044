// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#pragma once

// The one table of the settings file's keys: the section each lives in, its name, how its
// stored text is read and what confirming the first-run setup writes into it. The key names,
// the first-run defaults and the readers of Settings all come from here. Keys mirror the
// dialog's control numbers: slot k's custom city lives in text(2k-1)/text(2k), popup p's in
// text(19+2p)/text(20+2p).

#include "design.h"
#include "project_facts.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <array>

namespace orvanta {

enum class SettingsSection {
    Position,
    Time,
    Orvanta, // the choices of our own, which the designed sections do not know
};
inline constexpr std::array<QStringView, 3> kSectionNames = {u"position", u"time", u"orvanta"};

inline QString sectionName(SettingsSection section)
{
    return kSectionNames[std::size_t(section)].toString();
}

// How a key's stored text is read.
enum class KeyReader {
    Placement,    // a number of twips, or the window state; an absent key reads as "0"
    Choice,       // compared with 1..choices; a text that is no number matches none
    Flag,         // "true" or "false" in any letter case
    FirstRunFlag, // "true" or "false" once in lower case: the splash's own rule
    Offset,       // a zone offset as typed, read as a number where a time is computed
    Text,         // a name as typed
};

// Which row of the table.
enum class SettingKey {
    Left,
    Top,
    WinState,
    SlotChoice,
    FirstRunDone,
    MapFlag,
    PopupChoice,
    ClockZoneOffset,
    ClockZoneName,
    SlotOffset,
    SlotName,
    PopupOffset,
    PopupName,
    RealZones,
    Daylight,
    SlotZone,
    PopupZone,
    CaptionClicks,
    WorkStart,
    WorkEnd,
    WorkDays,
};

// One key, or a numbered family of them: member i (1..count) is the stem followed by the
// number first + step·(i−1); with first 0 the stem alone is the key.
struct KeyRow
{
    SettingKey id;
    SettingsSection section;
    QStringView stem;
    int first;
    int step;
    int count;
    KeyReader reader;
    int choices;          // KeyReader::Choice: the values 1..choices
    QStringView firstRun; // written by the first run into members 1..firstRunMembers
    int firstRunMembers;

    QString sectionName() const { return orvanta::sectionName(section); }
    QString name(int member = 1) const
    {
        if (first == 0)
            return stem.toString();
        return stem.toString() + QString::number(first + step * (member - 1));
    }
    // What reading the key gives while the file does not hold it.
    QString absentText() const
    {
        return reader == KeyReader::Placement ? QStringLiteral("0") : QString();
    }
};

inline constexpr QStringView kTextStem = u"text";

namespace key_table {
using enum SettingKey;
using enum SettingsSection;
using enum KeyReader;

// The first run writes its values in the table's order, each family member by member:
// tiiki1..9, option47, option48, pop1..3, text19, text20.
// clang-format off
inline constexpr std::array<KeyRow, 21> kRows = {{
    // id             section   stem          first step count        reader        choices       first run members
    {Left,            Position, u"left",      0,    0,   1,           Placement,    0,            {},       0},
    {Top,             Position, u"top",       0,    0,   1,           Placement,    0,            {},       0},
    {WinState,        Position, u"winstate",  0,    0,   1,           Placement,    0,            {},       0},
    {SlotChoice,      Time,     u"tiiki",     1,    1,   kSlotCount,  Choice,       kCustomRow,   u"1",     kSlotCount},
    {FirstRunDone,    Time,     u"option",    47,   0,   1,           FirstRunFlag, 0,            u"true",  1},
    // Map 1 only: the first run chooses it and leaves the other maps' flags absent.
    {MapFlag,         Time,     u"option",    48,   1,   kMapCount,   Flag,         0,            u"true",  1},
    {PopupChoice,     Time,     u"pop",       1,    1,   kPopupCount, Choice,       kPopupCustom, u"2",     kPopupCount},
    {ClockZoneOffset, Time,     kTextStem,    19,   0,   1,           Offset,       0,            u"9",     1},
    {ClockZoneName,   Time,     kTextStem,    20,   0,   1,           Text,         0,            u"東京",  1},
    {SlotOffset,      Time,     kTextStem,    1,    2,   kSlotCount,  Offset,       0,            {},       0},
    {SlotName,        Time,     kTextStem,    2,    2,   kSlotCount,  Text,         0,            {},       0},
    {PopupOffset,     Time,     kTextStem,    21,   2,   kPopupCount, Offset,       0,            {},       0},
    {PopupName,       Time,     kTextStem,    22,   2,   kPopupCount, Text,         0,            {},       0},
    {RealZones,       Orvanta,  u"realzones", 0,    0,   1,           Flag,         0,            {},       0},
    {Daylight,        Orvanta,  u"daylight",  0,    0,   1,           Flag,         0,            {},       0},
    // The time-zone database's zone of a custom city chosen from the list of the world's
    // cities; empty once its name was typed or changed by hand.
    {SlotZone,        Orvanta,  u"zone",      1,    1,   kSlotCount,  Text,         0,            {},       0},
    {PopupZone,       Orvanta,  u"popupzone", 1,    1,   kPopupCount, Text,         0,            {},       0},
    // An option's caption takes its click as its circle does; absent (or no flag), only the
    // circle does, as designed.
    {CaptionClicks,   Orvanta,  u"captionclicks", 0, 0,  1,           Flag,         0,            {},       0},
    // Working hours in each city's local time, which the comparing mode marks: hours from
    // and to (9 and 18 when absent) and the working weekdays' digits, 1 Monday to 7 Sunday.
    {WorkStart,       Orvanta,  u"workstart", 0,    0,   1,           Text,         0,            {},       0},
    {WorkEnd,         Orvanta,  u"workend",   0,    0,   1,           Text,         0,            {},       0},
    {WorkDays,        Orvanta,  u"workdays",  0,    0,   1,           Text,         0,            {},       0},
}};
// clang-format on

} // namespace key_table

inline constexpr const std::array<KeyRow, 21> &kKeyTable = key_table::kRows;

constexpr const KeyRow &keyRow(SettingKey id)
{
    return kKeyTable[std::size_t(id)];
}

// Every row stands at the place of its id, so that keyRow() finds it.
static_assert([] {
    for (std::size_t i = 0; i < kKeyTable.size(); ++i) {
        if (std::size_t(kKeyTable[i].id) != i)
            return false;
    }
    return true;
}());

// One entry of the settings file.
struct SettingEntry
{
    QString section;
    QString key;
    QString value;
};

// The starting configuration that confirming the first-run setup writes, in its order.
inline QList<SettingEntry> firstRunDefaults()
{
    QList<SettingEntry> entries;
    for (const KeyRow &row : kKeyTable) {
        for (int member = 1; member <= row.firstRunMembers; ++member)
            entries.append({row.sectionName(), row.name(member), row.firstRun.toString()});
    }
    return entries;
}

namespace keys {

inline QString application()
{
    return QStringLiteral(ORVANTA_APP_NAME);
}

// clang-format off
inline QString position() { return sectionName(SettingsSection::Position); }
inline QString time() { return sectionName(SettingsSection::Time); }
inline QString orvanta() { return sectionName(SettingsSection::Orvanta); }

inline QString left() { return keyRow(SettingKey::Left).name(); }
inline QString top() { return keyRow(SettingKey::Top).name(); }
inline QString winState() { return keyRow(SettingKey::WinState).name(); }

// The key of the dialog's box Text n.
inline QString text(int n) { return kTextStem.toString() + QString::number(n); }

inline QString slotChoice(int slot) { return keyRow(SettingKey::SlotChoice).name(slot); }
inline QString slotOffset(int slot) { return keyRow(SettingKey::SlotOffset).name(slot); }
inline QString slotName(int slot) { return keyRow(SettingKey::SlotName).name(slot); }

inline QString clockZoneOffset() { return keyRow(SettingKey::ClockZoneOffset).name(); }
inline QString clockZoneName() { return keyRow(SettingKey::ClockZoneName).name(); }

inline QString popupChoice(int popup) { return keyRow(SettingKey::PopupChoice).name(popup); }
inline QString popupOffset(int popup) { return keyRow(SettingKey::PopupOffset).name(popup); }
inline QString popupName(int popup) { return keyRow(SettingKey::PopupName).name(popup); }

inline QString firstRunDone() { return keyRow(SettingKey::FirstRunDone).name(); }
inline QString mapFlag(int map) { return keyRow(SettingKey::MapFlag).name(map); }

inline QString realZones() { return keyRow(SettingKey::RealZones).name(); }
inline QString daylight() { return keyRow(SettingKey::Daylight).name(); }
inline QString captionClicks() { return keyRow(SettingKey::CaptionClicks).name(); }
inline QString workStart() { return keyRow(SettingKey::WorkStart).name(); }
inline QString workEnd() { return keyRow(SettingKey::WorkEnd).name(); }
inline QString workDays() { return keyRow(SettingKey::WorkDays).name(); }
inline QString slotZone(int slot) { return keyRow(SettingKey::SlotZone).name(slot); }
inline QString popupZone(int popup) { return keyRow(SettingKey::PopupZone).name(popup); }
// clang-format on

} // namespace keys

} // namespace orvanta
