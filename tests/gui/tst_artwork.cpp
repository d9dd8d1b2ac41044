// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "artwork.h"
#include "project_facts.h"

#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QSet>
#include <QTest>

using namespace orvanta;
using namespace Qt::StringLiterals;

namespace {

bool litSegment(QRgb c)
{
    return qAlpha(c) > 200 && qGreen(c) > 200 && qRed(c) < 100 && qBlue(c) < 100;
}

bool band(QRgb c)
{
    return qAlpha(c) > 128 && qRed(c) > 200 && qGreen(c) < 80 && qBlue(c) < 80;
}

int count(const QImage &image, bool (*what)(QRgb))
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            n += what(image.pixel(x, y));
    }
    return n;
}

QString themeFile(int side, int scale)
{
    return QStringLiteral(ORVANTA_ICON_THEME "/%1x%1%2/apps/" ORVANTA_APP_ID ".png")
        .arg(side)
        .arg(scale == 2 ? u"@2"_s : QString());
}

} // namespace

// The program's icon as the desktop and the window manager get it.
class TestArtwork : public QObject
{
    Q_OBJECT

private slots:
    void scalableIsTheSource();
    void themeDrawings_data();
    void themeDrawings();
    void windowIconFollowsTheLogicalSize_data();
    void windowIconFollowsTheLogicalSize();
};

// The theme's scalable icon is the drawing that the sizes are made from.
void TestArtwork::scalableIsTheSource()
{
    QFile installed(QStringLiteral(ORVANTA_ICON_THEME "/scalable/apps/" ORVANTA_APP_ID ".svg"));
    QFile source(QStringLiteral(ORVANTA_ICON_SOURCES "/orvanta.svg"));
    QVERIFY(installed.open(QIODevice::ReadOnly) && source.open(QIODevice::ReadOnly));
    const QByteArray svg = installed.readAll();
    QCOMPARE(svg, source.readAll());
    QVERIFY(svg.contains("<svg") && svg.contains("viewBox"));
}

void TestArtwork::themeDrawings_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<int>("scale");
    for (int side : artwork::kIconSizes) {
        for (int scale : {1, 2})
            QTest::addRow("%dx%d@%d", side, side, scale) << side << scale;
    }
}

// Every hicolor size is drawn at its own pixel size; up to 24 px the face shows no digits,
// from 32 px it reads 12:00; the band stays inside the canvas; from 128 px the edges are
// smooth. The window icon is made of the same drawings.
void TestArtwork::themeDrawings()
{
    QFETCH(int, side);
    QFETCH(int, scale);
    const QImage drawn(themeFile(side, scale));
    QVERIFY2(!drawn.isNull(), qPrintable(themeFile(side, scale)));
    const int pixels = side * scale;
    QCOMPARE(drawn.size(), QSize(pixels, pixels));
    const QImage image = drawn.convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(artwork::programIconImage(side, scale).convertToFormat(QImage::Format_ARGB32), image);

    const int lit = count(image, litSegment);
    if (side <= artwork::kSimplifiedIconMax)
        QCOMPARE(lit, 0);
    else // "12:00" is 23 segment-units of 1 x 1 to 1 x 7 on the 32-unit grid
        QVERIFY2(lit > pixels * pixels / 60, qPrintable(QString::number(lit)));
    QVERIFY(count(image, band) > pixels * pixels / 40);

    for (int i = 0; i < pixels; ++i) {
        for (const QPoint edge :
             {QPoint(0, i), QPoint(pixels - 1, i), QPoint(i, 0), QPoint(i, pixels - 1)})
            QVERIFY2(!band(image.pixel(edge)), "the band reaches the canvas edge");
    }

    if (side == 32 && scale == 1) {
        // The window icon's design size: a picture of at most 256 colours.
        QSet<QRgb> colours;
        for (int y = 0; y < pixels; ++y) {
            for (int x = 0; x < pixels; ++x)
                colours.insert(image.pixel(x, y));
        }
        QVERIFY2(colours.size() <= 256, qPrintable(QString::number(colours.size())));
    }

    if (pixels >= 128) {
        // The disc's rim blends into the background instead of stepping.
        int blended = 0;
        for (int y = 0; y < pixels; ++y) {
            for (int x = 0; x < pixels; ++x) {
                const int alpha = qAlpha(image.pixel(x, y));
                blended += alpha > 0 && alpha < 255;
            }
        }
        QVERIFY2(blended > pixels, qPrintable(QString::number(blended)));
    }
}

void TestArtwork::windowIconFollowsTheLogicalSize_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<int>("themeSide");
    QTest::addColumn<int>("themeScale");
    QTest::newRow("16") << 16 << 1.0 << 16 << 1;
    QTest::newRow("16 at 2x") << 16 << 2.0 << 16 << 2;
    QTest::newRow("22 at 1.5x, from the 2x drawing") << 22 << 1.5 << 22 << 2;
    QTest::newRow("32") << 32 << 1.0 << 32 << 1;
    QTest::newRow("32 at 2x") << 32 << 2.0 << 32 << 2;
    QTest::newRow("48") << 48 << 1.0 << 48 << 1;
    QTest::newRow("40, from the 48 drawing") << 40 << 1.0 << 48 << 1;
    QTest::newRow("256") << 256 << 1.0 << 256 << 1;
}

// A 16-point icon on a 2x screen is the simplified face at 32 pixels, not the full one that
// a 32-point icon shows; a size between the theme's comes from the next larger drawing.
void TestArtwork::windowIconFollowsTheLogicalSize()
{
    QFETCH(int, side);
    QFETCH(qreal, ratio);
    QFETCH(int, themeSide);
    QFETCH(int, themeScale);
    const QPixmap shown = artwork::programIcon().pixmap(QSize(side, side), ratio);
    const int pixels = qRound(side * ratio);
    QCOMPARE(shown.size(), QSize(pixels, pixels));
    QImage image = shown.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(1.0);
    QImage expected = artwork::programIconImage(themeSide, themeScale);
    if (expected.width() != pixels)
        expected = expected.scaled(pixels, pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // A pixmap holds premultiplied pixels: compare in that form, rim pixels included.
    QCOMPARE(image, expected.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    QCOMPARE(count(image, litSegment) == 0, side <= artwork::kSimplifiedIconMax);
}

QTEST_MAIN(TestArtwork)
#include "tst_artwork.moc"
