// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "land.h"
#include "world_map.h"

#include <QImageReader>
#include <QTest>

#include <cmath>

using namespace orvanta;
using namespace Qt::StringLiterals;

namespace {

// The pictures are JPEG, so colours come near the ones drawn, not equal to them.
bool landColoured(QColor c)
{
    return c.red() > 200 && c.green() > 200 && c.blue() < 120;
}

bool seaColoured(QColor c)
{
    return c.red() > 100 && c.red() < 180 && c.green() > 170 && c.green() < 240 && c.blue() > 220;
}

enum class Surface { Land, Sea, Neither };

// What a point falls on. The coastline and the meridians are drawn over the land's and the
// sea's own colour, and a coastal city (Tokyo, New York) lies on its shore's pixels, so a
// pixel that is not sea counts as land when land-coloured pixels lie within two pixels.
Surface surfaceAt(const QImage &image, QPoint pixel)
{
    if (seaColoured(image.pixelColor(pixel)))
        return Surface::Sea;
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            const QPoint p = pixel + QPoint(dx, dy);
            if (image.rect().contains(p) && landColoured(image.pixelColor(p)))
                return Surface::Land;
        }
    }
    return Surface::Neither;
}

QImage shippedMap(int m, int scale = 1)
{
    QImageReader reader(QStringLiteral(ORVANTA_MAPS_DIR "/map%1%2.jpg")
                            .arg(m)
                            .arg(scale == 2 ? u"@2x"_s : QString()));
    if (reader.format() != "jpeg")
        return {};
    return reader.read();
}

// A quantized topology of three rings: a square of arcs 0 and 1 (arc 1 shared, taken
// reversed), a square stitched across the antimeridian, and a ring round the south pole.
// Quantization: x = q * 1 - 180, y = q * 1 - 90.
const QByteArray kFixture = R"({
  "type": "Topology",
  "transform": {"scale": [1, 1], "translate": [-180, -90]},
  "objects": {"land": {"type": "GeometryCollection", "geometries": [
    {"type": "Polygon", "arcs": [[0, -2]]},
    {"type": "MultiPolygon", "arcs": [[[2]], [[3]]]}
  ]}},
  "arcs": [
    [[180, 90], [10, 0], [0, 10]],
    [[180, 90], [0, 10], [10, 0]],
    [[350, 100], [-340, 0], [0, 10], [340, 0], [0, -10]],
    [[0, 20], [90, 0], [90, 0], [90, 0], [90, 0]]
  ]
})"_ba;

} // namespace

class TestMapTool : public QObject
{
    Q_OBJECT

private slots:
    void readLand();
    void readLandRefusesMalformed();
    void pictures();
    void knownPoints_data();
    void knownPoints();
    void hourLabelsOnPlates_data();
    void hourLabelsOnPlates();
};

void TestMapTool::readLand()
{
    const std::optional<QList<maps::Ring>> rings = maps::readLand(kFixture);
    QVERIFY(rings);
    QCOMPARE(rings->size(), 3);

    // Deltas summed, and the shared point where arc 1 (reversed) meets arc 0 taken once.
    const QList<QPointF> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
    QCOMPARE(rings->at(0).fill, square);
    QCOMPARE(rings->at(0).coast, QList<QList<QPointF>>{square});

    // From 170° east to 170° west is 20° on, not 340° back.
    const maps::Ring &stitched = rings->at(1);
    QCOMPARE(stitched.fill.at(1), QPointF(190, 10));
    QCOMPARE(stitched.west, 170.0);
    QCOMPARE(stitched.east, 190.0);

    // The ring round the pole turns once; its fill closes along -90°, its coast does not.
    const maps::Ring &polar = rings->at(2);
    QCOMPARE(polar.fill.size(), 7);
    QCOMPARE(polar.fill.at(5), QPointF(180, -90));
    QCOMPARE(polar.fill.at(6), QPointF(-180, -90));
    QCOMPARE(polar.coast.size(), 1);
    QCOMPARE(polar.coast.first().size(), 5);
    for (const QPointF &p : polar.coast.first())
        QCOMPARE(p.y(), -70.0);
}

void TestMapTool::readLandRefusesMalformed()
{
    QVERIFY(!maps::readLand("not json"_ba));
    QVERIFY(!maps::readLand(R"({"type": "FeatureCollection"})"_ba));
    QByteArray badIndex = kFixture;
    badIndex.replace("[[0, -2]]", "[[0, 7]]");
    QVERIFY(!maps::readLand(badIndex));
}

void TestMapTool::pictures()
{
    for (int m = 1; m <= 4; ++m) {
        const QImage image = shippedMap(m);
        QVERIFY2(!image.isNull(), qPrintable(u"map%1.jpg is no JPEG picture"_s.arg(m)));
        QCOMPARE(image.size(), maps::kPictureSize);
        const QImage sharp = shippedMap(m, 2);
        QVERIFY2(!sharp.isNull(), qPrintable(u"map%1@2x.jpg is no JPEG picture"_s.arg(m)));
        QCOMPARE(sharp.size(), maps::kPictureSize * 2);
    }
}

void TestMapTool::knownPoints_data()
{
    QTest::addColumn<int>("map");
    QTest::addColumn<int>("scale");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<double>("latitude");
    QTest::addColumn<bool>("land");

    struct Point
    {
        const char *name;
        double longitude, latitude;
        bool land;
    };
    const Point points[] = {
        {"Tokyo", 139.69, 35.69, true},
        {"London", -0.13, 51.51, true},
        {"New York", -74.01, 40.71, true},
        {"middle of the Pacific", -140.0, 10.0, false},
        // Land that crosses 180°, the edge of maps 2 and 4 and the seam of maps 1 and 3.
        {"Chukotka west of 180", 179.5, 67.0, true},
        {"Chukotka east of 180", -179.5, 67.0, true},
        // Greenland crosses 30°W, the edge of maps 1 and 3.
        {"Greenland west of 30W", -31.0, 72.0, true},
        {"Greenland east of 30W", -29.0, 72.0, true},
        // A ring drawn across the map from 180° to -180° would flood these.
        {"Norwegian Sea", 2.0, 67.0, false},
        {"Canada's north", -100.0, 67.0, true},
        {"Antarctica", 65.0, -72.0, true},
    };
    for (int m = 1; m <= 4; ++m) {
        for (int scale : {1, 2}) {
            for (const Point &p : points) {
                QTest::addRow("map %d at %dx, %s", m, scale, p.name)
                    << m << scale << p.longitude << p.latitude << p.land;
            }
        }
    }
}

void TestMapTool::knownPoints()
{
    QFETCH(int, map);
    QFETCH(int, scale);
    QFETCH(double, longitude);
    QFETCH(double, latitude);
    QFETCH(bool, land);

    const QImage image = shippedMap(map, scale);
    QVERIFY(!image.isNull());
    const double centre = maps::kMaps[map - 1].centreLongitude;
    const QPointF point = maps::project(longitude, latitude, centre) * scale;
    // The shading finds each row's latitude through the inverse.
    QVERIFY(std::abs(maps::latitudeAt(point.y() / scale) - latitude) < 1e-9);
    // The picture holds one turn of the earth from its west edge.
    const QPoint pixel(int(std::floor(std::fmod(point.x() + 2 * image.width(), image.width()))),
                       int(std::floor(point.y())));
    QVERIFY(image.rect().contains(pixel));

    QVERIFY2(
        surfaceAt(image, pixel) == (land ? Surface::Land : Surface::Sea),
        qPrintable(
            u"%1 at (%2, %3)"_s.arg(image.pixelColor(pixel).name()).arg(pixel.x()).arg(pixel.y())));
}

void TestMapTool::hourLabelsOnPlates_data()
{
    QTest::addColumn<int>("map");
    QTest::addColumn<int>("scale");
    for (int m : {3, 4}) {
        for (int scale : {1, 2})
            QTest::addRow("map %d at %dx", m, scale) << m << scale;
    }
}

// Every hour label of maps 3 and 4 lies on a plate of its own in the strip above the popup
// boxes, and no land shows inside a plate: a label over Greenland or the Arctic islands is
// crossed by no coastline.
void TestMapTool::hourLabelsOnPlates()
{
    QFETCH(int, map);
    QFETCH(int, scale);

    const QRawFont face = maps::labelFace(QStringLiteral(ORVANTA_LABEL_FONT));
    QVERIFY(face.isValid());
    const QList<QRectF> plates = maps::hourLabelPlates(maps::kMaps[map - 1], face);
    QCOMPARE(plates.size(), 23);
    QVERIFY(maps::hourLabelPlates(maps::kMaps[map - 3], face).isEmpty()); // maps 1 and 2 have none
    const QImage image = shippedMap(map, scale);
    QVERIFY(!image.isNull());
    int landUnderPlates = 0;
    for (qsizetype i = 0; i < plates.size(); ++i) {
        const QRectF &plate = plates[i];
        QVERIFY(plate.left() >= 0 && plate.right() <= maps::kPictureSize.width());
        QVERIFY2(plate.bottom() < 24, "a label reaches the popup boxes");
        if (i > 0)
            QVERIFY2(plates[i - 1].right() < plate.left(), "two labels overlap");
        // Inside the plate's border, which the JPEG blurs a little.
        const QRect inside = QRectF(plate.topLeft() * scale, plate.size() * scale)
                                 .toAlignedRect()
                                 .adjusted(2 * scale, 2 * scale, -2 * scale, -2 * scale);
        for (int y = inside.top(); y <= inside.bottom(); ++y) {
            for (int x = inside.left(); x <= inside.right(); ++x)
                landUnderPlates += landColoured(image.pixelColor(x, y));
        }
    }
    QCOMPARE(landUnderPlates, 0);
}

// Fonts measure the labels' plates: a GUI application, on the offscreen platform.
QTEST_MAIN(TestMapTool)
#include "tst_map_tool.moc"
