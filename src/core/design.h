// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#pragma once

// The design's counts and fixed values, by which every room numbers its slots, popups, maps
// and boxes. Functions of nothing; every other header may include it.

#include <array>

namespace orvanta {

inline constexpr int kSlotCount = 9;
inline constexpr int kPresetRows = 4;
inline constexpr int kCustomRow = 5; // the slot's "その他" row

inline constexpr int kPopupCount = 3;
// The stored choice pop p, which is also the popup's row in its dialog group.
inline constexpr int kPopupHidden = 1; // "表示しない"
inline constexpr int kPopupPreset = 2; // the preset city
inline constexpr int kPopupCustom = 3; // "その他"

// The main window's popup boxes, numbered by place: 1 Frame1 (left), 2 Frame2 (centre),
// 3 Frame3 (right).
inline constexpr int kPopupBoxCount = 3;

inline constexpr int kMapCount = 4;

// The only offsets (hours east of UTC) that can be shown, in lookup order: the east from 0
// up, then the west from -12 up.
// clang-format off
inline constexpr std::array<double, 32> kZoneCatalogue = {
    0, 1, 2, 3, 3.5, 4, 4.5, 5, 5.5, 5.75, 6, 7, 8, 9, 9.5, 10, 11, 12, 13,
    -12, -11, -10, -9, -8, -7, -6, -5, -4, -3.5, -3, -2, -1};
// clang-format on

} // namespace orvanta
