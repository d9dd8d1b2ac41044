// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "world_map.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

using namespace Qt::StringLiterals;

namespace orvanta::maps {

namespace {

// The colours of the program's icon: light-blue sea, yellow land, a navy outline.
const QColor kSea{135, 206, 250};
const QColor kLand{255, 255, 0};
const QColor kCoast{0, 0, 128};
const QColor kMeridian{0, 0, 128, 110};
const QColor kPlate{255, 255, 255};

QString zoneLabel(double longitude)
{
    const int offset = int(std::lround(std::remainder(longitude, 360.0) / 15.0));
    if (offset == 0)
        return u"0"_s;
    if (std::abs(offset) == 12)
        return u"±12"_s;
    return offset > 0 ? u"+%1"_s.arg(offset) : u"−%1"_s.arg(-offset);
}

constexpr int kLabelStrip = 22; // above the popup boxes, which start at 24

struct LabelGlyphs
{
    QList<quint32> indexes;
    QList<QPointF> advances;
    double width = 0;
};

LabelGlyphs labelGlyphs(const QRawFont &face, const QString &text)
{
    LabelGlyphs glyphs;
    glyphs.indexes = face.glyphIndexesForString(text);
    glyphs.advances = face.advancesForGlyphIndexes(glyphs.indexes, QRawFont::UseDesignMetrics);
    for (const QPointF &advance : glyphs.advances)
        glyphs.width += advance.x();
    return glyphs;
}

// The label as outlines, centred in its plate as the text layout centres a line: the same
// shapes at every scale, and no hinting or antialiasing that a machine's font configuration
// could change.
QPainterPath labelPath(const QRawFont &face, const QString &text, const QRectF &plate)
{
    const LabelGlyphs glyphs = labelGlyphs(face, text);
    QPointF pen(plate.center().x() - glyphs.width / 2,
                plate.center().y() + (face.ascent() - face.descent()) / 2);
    QPainterPath path;
    for (qsizetype i = 0; i < glyphs.indexes.size(); ++i) {
        path.addPath(face.pathForGlyph(glyphs.indexes[i]).translated(pen));
        pen += glyphs.advances[i];
    }
    return path;
}

double meridianLongitude(double westEdge, int step)
{
    return westEdge + 15.0 * step;
}

int meridianX(double westEdge, int step)
{
    return int(
        std::lround(project(meridianLongitude(westEdge, step), 0, westEdge + 180).x() - 0.5));
}

void drawHourMeridians(QPainter &p, double westEdge, const QRawFont &face)
{
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(kMeridian, 1));
    for (int step = 1; step < 24; ++step) {
        const int x = meridianX(westEdge, step);
        p.drawLine(x, kLabelStrip, x, kPictureSize.height() - 1);
    }
    // Each label on a plate of its own, as printed maps do, so that Greenland's and the
    // Arctic islands' coasts never run through a figure.
    const QList<QRectF> plates = hourLabelPlates(MapDesign{westEdge + 180, true}, face);
    for (int step = 1; step < 24; ++step) {
        const QRectF &plate = plates[step - 1];
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(kMeridian, 1));
        p.setBrush(kPlate);
        p.drawRoundedRect(plate, 3, 3);
        p.fillPath(labelPath(face, zoneLabel(meridianLongitude(westEdge, step)), plate), kCoast);
    }
}

} // namespace

QRawFont labelFace(const QString &fontFile)
{
    return QRawFont(fontFile, kLabelPixels, QFont::PreferNoHinting);
}

QList<QRectF> hourLabelPlates(const MapDesign &design, const QRawFont &face)
{
    QList<QRectF> plates;
    if (!design.hourMeridians)
        return plates;
    const double westEdge = design.centreLongitude - 180.0;
    for (int step = 1; step < 24; ++step) {
        const double width =
            std::ceil(labelGlyphs(face, zoneLabel(meridianLongitude(westEdge, step))).width) + 6;
        // Centred on the meridian's pixel column.
        plates.append(QRectF(meridianX(westEdge, step) + 0.5 - width / 2, 3, width, 16));
    }
    return plates;
}

QImage drawMap(const QList<Ring> &land, const MapDesign &design, const QRawFont &labelFace,
               int scale)
{
    const double westEdge = design.centreLongitude - 180.0;
    const double eastEdge = design.centreLongitude + 180.0;

    // Every ring is drawn where it lies and again a turn east or west wherever that copy
    // reaches into the map: land that a new edge cuts shows whole at both edges. All of it
    // goes into one path, so where two copies meet the fill has no seam.
    QPainterPath fill;
    fill.setFillRule(Qt::OddEvenFill);
    QPainterPath coast;
    const auto toPixels = [&](const QPointF &p, double shift) {
        return project(p.x() + shift, p.y(), design.centreLongitude);
    };
    for (const Ring &ring : land) {
        for (double shift : {-360.0, 0.0, 360.0}) {
            if (ring.east + shift <= westEdge || ring.west + shift >= eastEdge)
                continue;
            fill.moveTo(toPixels(ring.fill.first(), shift));
            for (qsizetype i = 1; i < ring.fill.size(); ++i)
                fill.lineTo(toPixels(ring.fill[i], shift));
            fill.closeSubpath();
            for (const QList<QPointF> &shore : ring.coast) {
                coast.moveTo(toPixels(shore.first(), shift));
                for (qsizetype i = 1; i < shore.size(); ++i)
                    coast.lineTo(toPixels(shore[i], shift));
            }
        }
    }

    QImage image(kPictureSize * scale, QImage::Format_RGB32);
    image.fill(kSea);
    QPainter p(&image);
    // The same drawing at every scale: lines and letters grow with it, a 2x map is the 1x
    // one with twice the detail.
    p.scale(scale, scale);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(fill, kLand);
    p.strokePath(coast, QPen(kCoast, 0.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (design.hourMeridians)
        drawHourMeridians(p, westEdge, labelFace);
    return image;
}

} // namespace orvanta::maps
