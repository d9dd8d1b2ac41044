// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#pragma once

// A popup's choices, and which of the main window's three popup boxes shows which popup, by
// map. The boxes are numbered by place: 1 Frame1 (left), 2 Frame2 (centre), 3 Frame3 (right).

#include "zone_clock.h"

#include <array>

namespace orvanta {

// The stored choice pop p, which is also the popup's row in its dialog group.
inline constexpr int kPopupHidden = 1; // "表示しない"
inline constexpr int kPopupPreset = 2; // the preset city
inline constexpr int kPopupCustom = 3; // "その他"

inline constexpr int kPopupBoxCount = 3;

// The box of popup 1, 2, 3 under map 0..4. Map 0 is "no map option selected", which places
// the popups as maps 1 and 3 do. Maps 2 and 4 are centred on Greenwich rather than the
// Pacific, so each popup moves one box to the right and popup 3 wraps round to the left.
inline constexpr std::array<std::array<int, kPopupCount>, kMapCount + 1> kPopupBoxOfMap = {{
    {1, 2, 3}, // no map
    {1, 2, 3}, // map 1
    {2, 3, 1}, // map 2
    {1, 2, 3}, // map 3
    {2, 3, 1}, // map 4
}};

// The box that map `map` shows popup `popup` in.
constexpr int popupBox(int map, int popup)
{
    return kPopupBoxOfMap.at(map).at(popup - 1);
}

// The popup that map `map` places in box `box`.
constexpr int popupInBox(int map, int box)
{
    for (int p = 1; p <= kPopupCount; ++p) {
        if (popupBox(map, p) == box)
            return p;
    }
    return 0;
}

} // namespace orvanta
