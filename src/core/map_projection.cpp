// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "map_projection.h"

#include <cmath>
#include <numbers>

namespace orvanta::maps {

namespace {

// The projection is Miller's cylindrical one, cropped. 360° across 865 pixels leaves 500
// pixels for the latitudes, more than a plain latitude-longitude grid needs from pole to
// pole (432); Miller spends the extra height on the inhabited northern latitudes without
// Mercator's blow-up towards the poles. The top edge lies just above the northernmost land
// (Greenland, 83.6°N), so nothing is cut there; the bottom edge then falls near 74.6°S,
// across Antarctica. The popup boxes, 24 to 145 pixels from the top, cover about 80°N to
// 50°N: London lies at their lower edge, New York and Tokyo 30 to 40 pixels below.
//
// Longitude is linear, so where the cities fall is set by the centre alone. At 150°E,
// London, Tokyo and New York come to x 72, 408 and 759, inside the left, centre and right
// boxes (40-185, 352-497, 672-817). On Greenwich, London (432) and Tokyo (768) are inside
// theirs, but New York comes to 255, between the left and the centre box: on a map of the
// whole world it cannot come nearer without pushing Tokyo off the right edge.
constexpr double kTopLatitude = 84.0;
constexpr double kPixelsPerRadian = kPictureSize.width() / (2 * std::numbers::pi);

double millerY(double latitude)
{
    const double phi = latitude * std::numbers::pi / 180.0;
    return 1.25 * std::log(std::tan(std::numbers::pi / 4 + 0.4 * phi));
}

} // namespace

QPointF project(double longitude, double latitude, double centreLongitude)
{
    const double x = (longitude - centreLongitude + 180.0) * kPictureSize.width() / 360.0;
    const double y = (millerY(kTopLatitude) - millerY(latitude)) * kPixelsPerRadian;
    return {x, y};
}

double latitudeAt(double y)
{
    const double miller = millerY(kTopLatitude) - y / kPixelsPerRadian;
    const double phi = (std::atan(std::exp(miller / 1.25)) - std::numbers::pi / 4) / 0.4;
    return phi * 180.0 / std::numbers::pi;
}

} // namespace orvanta::maps
