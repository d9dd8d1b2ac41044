// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#pragma once

// The four world-map pictures that the main window shows behind its popup boxes.

#include "land.h"
#include "map_projection.h"

#include <QImage>
#include <QRawFont>
#include <QRectF>

namespace orvanta::maps {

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
