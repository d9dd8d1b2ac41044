// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#pragma once

// The four world maps' projection: where a point of the earth falls on each picture. The map
// tool draws the pictures with it at build time, and the main window's day and night shading
// lays the night over them with the same numbers.

#include <QPointF>
#include <QSize>

#include <array>

namespace orvanta::maps {

// The main window's map area, 12975 x 7500 twips.
inline constexpr QSize kPictureSize{865, 500};

struct MapDesign
{
    double centreLongitude; // degrees east
    bool hourMeridians;     // every 15°, labelled with its zone offset
};

// Map m is kMaps[m - 1]. Maps 1 and 3 put the popup boxes (left, centre, right) over
// London, Tokyo and New York; maps 2 and 4 put New York left, London centre, Tokyo right.
inline constexpr std::array<MapDesign, 4> kMaps{{
    {150.0, false},
    {0.0, false},
    {150.0, true},
    {0.0, true},
}};

// Where a point of the earth falls on a map centred on `centreLongitude`, in pixels from
// the picture's top-left corner; off the picture when it lies above or below the map.
QPointF project(double longitude, double latitude, double centreLongitude);
// The latitude at height `y` of a map, in pixels of kPictureSize: project's inverse.
double latitudeAt(double y);

} // namespace orvanta::maps
