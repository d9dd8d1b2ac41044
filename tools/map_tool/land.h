// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#pragma once

// Land outlines read from a TopoJSON topology (world-atlas's land-*.json), as rings of
// longitude/latitude points ready to be drawn on a flat map.

#include <QByteArray>
#include <QList>
#include <QPointF>
#include <QString>

#include <optional>

namespace orvanta::maps {

// One closed ring of the land outline, x = longitude, y = latitude, in degrees.
//
// The data's rings are stitched across the antimeridian (a coast may run from 179.9° to
// -179.9°); here each ring is unwrapped so that consecutive points never jump by more
// than 180°, and its longitudes may leave -180..180. A ring that goes once round a pole
// (Antarctica) cannot close on a flat map: `fill` closes it along the pole, while
// `coast` keeps only the real coastline, so the pole line is never drawn as a shore.
struct Ring
{
    QList<QList<QPointF>> coast; // polylines of real shore
    QList<QPointF> fill;         // closed polygon
    double west = 0;
    double east = 0;
};

// Every ring of every polygon of the topology's object `objectName`, holes included
// (drawn with the odd-even rule they cut themselves out). Nothing on malformed input.
std::optional<QList<Ring>> readLand(const QByteArray &topoJson,
                                    const QString &objectName = QStringLiteral("land"));

} // namespace orvanta::maps
