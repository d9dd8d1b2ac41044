// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#pragma once

// Window layouts are designed in twips (1/1440 inch); 15 twips make one logical pixel.

#include <QRect>

namespace orvanta {

inline constexpr int kTwipsPerPixel = 15;

constexpr int twipsToPixels(int twips)
{
    // Round half away from zero so that odd designer values (230, 1815) land on the nearest pixel.
    return twips >= 0 ? (twips + kTwipsPerPixel / 2) / kTwipsPerPixel
                      : -((-twips + kTwipsPerPixel / 2) / kTwipsPerPixel);
}

constexpr QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width),
                 twipsToPixels(height));
}

// A control's place in a design table, relative to its parent.
struct TwipsGeometry
{
    int left, top, width, height;
};

constexpr QRect twipsRect(const TwipsGeometry &g)
{
    return twipsRect(g.left, g.top, g.width, g.height);
}

// The place of a design table's row that spells out its left, top, width and height.
template <typename Row> constexpr QRect designRect(const Row &row)
{
    return twipsRect(row.left, row.top, row.width, row.height);
}

} // namespace orvanta
