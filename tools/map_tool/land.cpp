// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "land.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace orvanta::maps {

namespace {

using Arc = QList<QPointF>;

// TopoJSON arcs: with a transform, positions are quantized integers, each one a delta
// from the one before; without, they are plain coordinates.
std::optional<QList<Arc>> decodeArcs(const QJsonObject &topology)
{
    const QJsonObject transform = topology.value("transform"_L1).toObject();
    const bool quantized = !transform.isEmpty();
    const QJsonArray scale = transform.value("scale"_L1).toArray();
    const QJsonArray translate = transform.value("translate"_L1).toArray();
    if (quantized && (scale.size() != 2 || translate.size() != 2))
        return std::nullopt;
    const double sx = scale.at(0).toDouble(1), sy = scale.at(1).toDouble(1);
    const double tx = translate.at(0).toDouble(), ty = translate.at(1).toDouble();

    QList<Arc> arcs;
    for (const QJsonValue &arcValue : topology.value("arcs"_L1).toArray()) {
        const QJsonArray positions = arcValue.toArray();
        if (positions.isEmpty())
            return std::nullopt;
        Arc arc;
        arc.reserve(positions.size());
        double x = 0, y = 0;
        for (const QJsonValue &positionValue : positions) {
            const QJsonArray position = positionValue.toArray();
            if (position.size() < 2)
                return std::nullopt;
            if (quantized) {
                x += position.at(0).toDouble();
                y += position.at(1).toDouble();
                arc.append({x * sx + tx, y * sy + ty});
            } else {
                arc.append({position.at(0).toDouble(), position.at(1).toDouble()});
            }
        }
        arcs.append(arc);
    }
    return arcs;
}

// A ring is a list of arc indexes; ~i stands for arc i reversed. Each arc starts where the
// one before ended, so that shared point is taken once.
std::optional<QList<QPointF>> joinArcs(const QList<Arc> &arcs, const QJsonArray &indexes)
{
    QList<QPointF> points;
    for (const QJsonValue &indexValue : indexes) {
        const int index = indexValue.toInt(INT_MIN);
        const int arcIndex = index >= 0 ? index : ~index;
        if (index == INT_MIN || arcIndex >= arcs.size())
            return std::nullopt;
        Arc arc = arcs.at(arcIndex);
        if (index < 0)
            std::reverse(arc.begin(), arc.end());
        points.append(points.isEmpty() ? arc : arc.mid(1));
    }
    if (points.size() < 4)
        return std::nullopt;
    return points;
}

bool onAntimeridian(const QPointF &p)
{
    return std::abs(p.x()) == 180.0;
}

Ring makeRing(const QList<QPointF> &points)
{
    Ring ring;
    ring.fill.reserve(points.size() + 2);
    ring.fill.append(points.first());
    for (qsizetype i = 1; i < points.size(); ++i) {
        const QPointF &previous = ring.fill.last();
        double lon = points[i].x();
        lon += 360.0 * std::round((previous.x() - lon) / 360.0);
        ring.fill.append({lon, points[i].y()});
    }

    // The shore, less any edge that runs along the ±180° meridian: such an edge is where
    // the source cut a piece of land in two, not a coast.
    QList<QPointF> piece{ring.fill.first()};
    for (qsizetype i = 1; i < ring.fill.size(); ++i) {
        if (onAntimeridian(points[i - 1]) && onAntimeridian(points[i]) &&
            points[i - 1].x() == points[i].x()) {
            if (piece.size() > 1)
                ring.coast.append(piece);
            piece.clear();
        }
        piece.append(ring.fill[i]);
    }
    if (piece.size() > 1)
        ring.coast.append(piece);

    // Unwrapped, an ordinary ring ends where it began; one that goes round a pole ends a
    // full turn away, and closes along that pole.
    const double turn = ring.fill.last().x() - ring.fill.first().x();
    if (std::abs(turn) > 180.0) {
        double latitudeSum = 0;
        for (const QPointF &p : points)
            latitudeSum += p.y();
        const double pole = latitudeSum < 0 ? -90.0 : 90.0;
        ring.fill.append({ring.fill.last().x(), pole});
        ring.fill.append({ring.fill.first().x(), pole});
    }

    const auto [west, east] =
        std::minmax_element(ring.fill.cbegin(), ring.fill.cend(),
                            [](const QPointF &a, const QPointF &b) { return a.x() < b.x(); });
    ring.west = west->x();
    ring.east = east->x();
    return ring;
}

// A ring lying wholly on the pole is what the source keeps of the pole cut: no land.
bool isPoleLine(const QList<QPointF> &points)
{
    return std::all_of(points.cbegin(), points.cend(),
                       [](const QPointF &p) { return std::abs(p.y()) >= 89.99; });
}

} // namespace

std::optional<QList<Ring>> readLand(const QByteArray &topoJson, const QString &objectName)
{
    const QJsonObject topology = QJsonDocument::fromJson(topoJson).object();
    if (topology.value("type"_L1).toString() != "Topology"_L1)
        return std::nullopt;
    const std::optional<QList<Arc>> arcs = decodeArcs(topology);
    if (!arcs)
        return std::nullopt;

    const QJsonObject object = topology.value("objects"_L1).toObject().value(objectName).toObject();
    QJsonArray geometries = object.value("geometries"_L1).toArray();
    if (object.value("type"_L1).toString() != "GeometryCollection"_L1)
        geometries = QJsonArray{QJsonValue(object)};

    QList<Ring> rings;
    for (const QJsonValue &geometryValue : geometries) {
        const QJsonObject geometry = geometryValue.toObject();
        const QString type = geometry.value("type"_L1).toString();
        QJsonArray polygons = geometry.value("arcs"_L1).toArray();
        if (type == "Polygon"_L1)
            polygons = QJsonArray{QJsonValue(polygons)};
        else if (type != "MultiPolygon"_L1)
            return std::nullopt;
        for (const QJsonValue &polygon : polygons) {
            for (const QJsonValue &ringIndexes : polygon.toArray()) {
                const std::optional<QList<QPointF>> points = joinArcs(*arcs, ringIndexes.toArray());
                if (!points)
                    return std::nullopt;
                if (!isPoleLine(*points))
                    rings.append(makeRing(*points));
            }
        }
    }
    if (rings.isEmpty())
        return std::nullopt;
    return rings;
}

} // namespace orvanta::maps
