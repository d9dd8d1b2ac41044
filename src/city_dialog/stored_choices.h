// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#pragma once

// The stored choices that the restore and the dialog's opening apply, read once before the
// dialog's choices are reached: loading them runs their load step, and every selection
// rewrites these keys.

#include "settings.h"
#include "zone_clock.h"

#include <QString>

#include <array>
#include <optional>

namespace orvanta {

// Map flags 1..4 (index 0 unused); none: neither "true" nor "false".
using MapFlags = std::array<std::optional<bool>, kMapCount + 1>;

MapFlags readMapFlags(const Settings &settings);

// The map that a set of flags shows: the first whose flag is not "false", so that an absent
// or unreadable flag counts as set; 0 when every flag is "false".
int firstMapNotFalse(const MapFlags &flags);

// One slot's or popup's stored choice and custom city, the texts exactly as stored.
struct StoredCity
{
    Choice choice;
    QString offset, name, zone;
};

// Whether two choices select alike: two texts that are no number both select the first row,
// two numbers that match no row both select none.
bool sameChoice(const Choice &a, const Choice &b);

struct StoredChoices
{
    MapFlags mapFlags;
    // By slot 1..9 and popup 1..3; index 0 unused.
    std::array<StoredCity, kSlotCount + 1> slotCities;
    std::array<StoredCity, kPopupCount + 1> popupCities;

    static StoredChoices read(const Settings &settings);
};

} // namespace orvanta
