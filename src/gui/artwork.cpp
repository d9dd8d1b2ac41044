// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "artwork.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>

#include <algorithm>
#include <array>
#include <cmath>

namespace orvanta::artwork {

namespace {

// Land masses on a 32-unit grid, roughly the Americas and Europe/Africa as seen on a globe.
const std::array<std::array<QPointF, 7>, 3> kLandShapes = {{
    {{{7, 7}, {13, 5}, {15, 9}, {12, 13}, {13, 17}, {9, 15}, {6, 11}}},
    {{{11, 18}, {15, 19}, {16, 23}, {14, 28}, {12, 29}, {11, 25}, {10, 21}}},
    {{{19, 6}, {25, 6}, {27, 11}, {26, 19}, {23, 25}, {20, 19}, {18, 12}}},
}};

// Seven-segment digits, one bit per segment a..g.
constexpr std::array<int, 10> kSegments = {0x3f, 0x06, 0x5b, 0x4f, 0x66,
                                           0x6d, 0x7d, 0x07, 0x7f, 0x6f};

void drawDigit(QPainter &p, int digit, QPointF at, qreal w, qreal h, qreal t)
{
    const int s = kSegments[digit];
    const qreal half = h / 2;
    const std::array<QRectF, 7> seg = {
        QRectF(at.x(), at.y(), w, t),                   // a
        QRectF(at.x() + w - t, at.y(), t, half),        // b
        QRectF(at.x() + w - t, at.y() + half, t, half), // c
        QRectF(at.x(), at.y() + h - t, w, t),           // d
        QRectF(at.x(), at.y() + half, t, half),         // e
        QRectF(at.x(), at.y(), t, half),                // f
        QRectF(at.x(), at.y() + half - t / 2, w, t),    // g
    };
    for (int i = 0; i < 7; ++i) {
        if (s & (1 << i))
            p.fillRect(seg[i], p.pen().color());
    }
}

void drawClockBand(QPainter &p, const QColor &band)
{
    // Band across the globe's middle, with a dark face showing 12:00 in lit segments.
    p.fillRect(QRectF(0, 11, 32, 10), band);
    p.fillRect(QRectF(3, 12.5, 26, 7), Qt::black);
    p.setPen(QColor(0, 255, 0));
    const qreal w = 4, h = 5, t = 1, top = 13.5;
    drawDigit(p, 1, {4.5, top}, w, h, t);
    drawDigit(p, 2, {9.5, top}, w, h, t);
    p.fillRect(QRectF(15.5, top + 1, 1, 1), p.pen().color());
    p.fillRect(QRectF(15.5, top + 3, 1, 1), p.pen().color());
    drawDigit(p, 0, {18, top}, w, h, t);
    drawDigit(p, 0, {23, top}, w, h, t);
}

} // namespace

QImage globe(QSize size, const QColor &band)
{
    // Drawn without antialiasing, so the picture keeps the handful of flat colours of a
    // classic palette icon instead of hundreds of blended edge shades.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.scale(size.width() / 32.0, size.height() / 32.0);
    const QRectF disc(1, 1, 30, 30);
    QPainterPath clip;
    clip.addEllipse(disc);
    p.setPen(Qt::NoPen);
    p.setBrush(kSea);
    p.drawEllipse(disc);
    p.setClipPath(clip);
    p.setBrush(kLand);
    for (const auto &shape : kLandShapes)
        p.drawPolygon(shape.data(), int(shape.size()));
    p.setClipping(false);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0, 0, 128), 1));
    p.drawEllipse(disc);
    if (band.isValid())
        drawClockBand(p, band);
    return image;
}

namespace {

// What both icons share: square drawings made for the device pixels they are painted at,
// centred in the rectangle asked for.
class SquareIconEngine : public QIconEngine
{
public:
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap drawn = scaledPixmap(rect.size() * ratio, mode, state, ratio);
        drawn.setDevicePixelRatio(ratio);
        const QSize shown = drawn.deviceIndependentSize().toSize();
        painter->drawPixmap(
            QRect(QPoint(), shown).translated(rect.center() - QRect(QPoint(), shown).center()),
            drawn);
    }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        const int side = std::min(size.width(), size.height());
        return QSize(side, side);
    }

    // What a window manager is offered for the window's icon: the sizes a taskbar uses, up
    // to 64 px at 2x, rather than every theme size, since each size offered is drawn and
    // kept. Other sizes are drawn only when asked for.
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        return {QSize(16, 16), QSize(24, 24), QSize(32, 32),
                QSize(48, 48), QSize(64, 64), QSize(128, 128)};
    }
};

// Draws the globe at whatever pixel size Qt asks for (the window icon's sizes, a menu's
// 16 px, twice that on a 2x screen) and keeps each drawing in the pixmap cache, which Qt
// empties before the application object goes away.
class GlobeIconEngine final : public SquareIconEngine
{
public:
    explicit GlobeIconEngine(const QColor &band) : m_band(band) {}

    QPixmap pixmap(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        const int side = std::min(size.width(), size.height());
        if (side <= 0)
            return {};
        const QString cacheKey = QStringLiteral("orvanta-globe-%1-%2")
                                     .arg(m_band.isValid() ? m_band.rgb() : 0u)
                                     .arg(side);
        QPixmap drawn;
        if (!QPixmapCache::find(cacheKey, &drawn)) {
            drawn = QPixmap::fromImage(globe(side, m_band));
            QPixmapCache::insert(cacheKey, drawn);
        }
        return drawn;
    }

    // The globe is drawn for the pixels asked for, whatever the screen's ratio.
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal) override
    {
        return pixmap(size, mode, state);
    }

    QString key() const override { return QStringLiteral("orvanta-globe"); }
    QIconEngine *clone() const override { return new GlobeIconEngine(m_band); }

private:
    QColor m_band;
};

} // namespace

QImage programIconImage(int side, int scale)
{
    if (std::find(kIconSizes.begin(), kIconSizes.end(), side) == kIconSizes.end() ||
        (scale != 1 && scale != 2))
        return {};
    // Named, so that the reader does not ask every image plugin whether it knows the file.
    return QImage(QStringLiteral(":/icons/%1x%1%2/apps/" ORVANTA_APP_ID ".png")
                      .arg(side)
                      .arg(scale == 2 ? QStringLiteral("@2") : QString()),
                  "PNG");
}

namespace {

// The program's icon from the theme's drawings. The design follows the logical size, so a
// 16-point icon on a 2x screen is the simplified face at 32 pixels rather than the full one.
class ProgramIconEngine final : public SquareIconEngine
{
public:
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode, QIcon::State, qreal scale) override
    {
        const int side = std::min(size.width(), size.height());
        if (side <= 0)
            return {};
        const int drawnScale = scale >= 1.5 ? 2 : 1;
        const int logical = int(std::ceil(side / std::max(scale, 1.0) - 0.01));
        // The smallest theme size that holds the logical size, else the largest.
        const auto fit = std::find_if(kIconSizes.begin(), kIconSizes.end(),
                                      [logical](int s) { return s >= logical; });
        const int themeSide = fit == kIconSizes.end() ? kIconSizes.back() : *fit;
        const QString cacheKey = QStringLiteral("orvanta-program-icon-%1-%2-%3")
                                     .arg(themeSide)
                                     .arg(drawnScale)
                                     .arg(side);
        QPixmap drawn;
        if (!QPixmapCache::find(cacheKey, &drawn)) {
            QImage image = programIconImage(themeSide, drawnScale);
            if (image.width() != side)
                image = image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            drawn = QPixmap::fromImage(std::move(image));
            QPixmapCache::insert(cacheKey, drawn);
        }
        return drawn;
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QString key() const override { return QStringLiteral("orvanta-program-icon"); }
    QIconEngine *clone() const override { return new ProgramIconEngine; }
};

} // namespace

QIcon programIcon()
{
    // Made once: every window that opens gets the same icon and its drawings.
    static const QIcon icon(new ProgramIconEngine);
    return icon;
}

QIcon dialogIcon()
{
    static const QIcon icon(new GlobeIconEngine(QColor()));
    return icon;
}

QPixmap splashLogo(QSize size, qreal devicePixelRatio)
{
    QPixmap logo = QPixmap::fromImage(globe((QSizeF(size) * devicePixelRatio).toSize(), kLogoBand));
    logo.setDevicePixelRatio(devicePixelRatio);
    return logo;
}

} // namespace orvanta::artwork
