// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#pragma once

// The four world-map pictures that the main window shows behind its popup boxes.

#include "land.h"

#include <QImage>
#include <QPointF>
#include <QRawFont>
#include <QRectF>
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

// The hour labels' face, bold, 12 pixels high at 1x, read from `fontFile` itself: the labels
// then come out the same on every build machine, whatever fonts it has installed and however
// they are configured. Not valid when the file holds no font. Needs the application object.
inline constexpr int kLabelPixels = 12;
QRawFont labelFace(const QString &fontFile);

// Where the hour labels of a map with hour meridians lie, west to east, in 1x pixels: one
// plate per meridian, in the strip above the popup boxes.
QList<QRectF> hourLabelPlates(const MapDesign &design, const QRawFont &labelFace);

// The map at `scale` times kPictureSize: 1 for the shipped map<m>.jpg, 2 for map<m>@2x.jpg.
QImage drawMap(const QList<Ring> &land, const MapDesign &design, const QRawFont &labelFace,
               int scale = 1);

} // namespace orvanta::maps
