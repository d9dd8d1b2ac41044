// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "daylight_shade.h"

#include "clock.h"
#include "settings.h"
#include "world_map.h"

#include <QAction>
#include <QMenu>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace orvanta {

using namespace Qt::StringLiterals;

namespace {

constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;

// Full night: a deep blue under which the map keeps half its light, so that coasts and the
// hour labels still read.
const QColor kNight{0, 8, 40};
constexpr double kNightOpacity = 0.5;
// The twilight band runs from the sun on the horizon to 12° below it (nautical dusk), about
// 30 pixels wide at the equator: a soft edge, not a line.
constexpr double kTwilightDepth = 12.0;

constexpr int kRedrawMs = 60'000;

// The latitude of a height on the shipped maps. Their projection is only known forwards, so
// it is inverted by bisection: heights grow southwards, and Miller's is finite at the poles.
double latitudeAt(double designY, double centreLongitude)
{
    double north = 90.0, south = -90.0;
    // 180° / 2^24: far below a pixel.
    for (int i = 0; i < 24; ++i) {
        const double middle = (north + south) / 2;
        if (maps::project(centreLongitude, middle, centreLongitude).y() < designY)
            north = middle;
        else
            south = middle;
    }
    return (north + south) / 2;
}

} // namespace

QRegion drawNightShade(QImage &image, double centreLongitude, const sun::Subsolar &sun)
{
    Q_ASSERT(image.format() == QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    // A picture of any size spans the same earth as the shipped maps' design size.
    const double scaleX = double(maps::kPictureSize.width()) / image.width();
    const double scaleY = double(maps::kPictureSize.height()) / image.height();
    const int width = image.width();
    const double west = maps::project(centreLongitude - 180.0, 0, centreLongitude).x();
    const double east = maps::project(centreLongitude + 180.0, 0, centreLongitude).x();

    // sin(altitude) = sin φ sin δ + cos φ cos δ cos H: one cosine per column and one pair
    // of sines per row leave a multiply-add per pixel.
    std::vector<double> cosHour(width);
    for (int x = 0; x < width; ++x) {
        const double longitude =
            centreLongitude - 180.0 + ((x + 0.5) * scaleX - west) * 360.0 / (east - west);
        cosHour[x] = std::cos((longitude - sun.longitude) * kRadiansPerDegree);
    }
    // 256 steps from the horizon to full night, eased at both ends.
    std::array<QRgb, 256> shades{};
    for (std::size_t i = 0; i < shades.size(); ++i) {
        const double t = double(i) / (shades.size() - 1);
        const double eased = t * t * (3 - 2 * t);
        const int alpha = int(std::lround(255 * kNightOpacity * eased));
        shades[i] = qPremultiply(qRgba(kNight.red(), kNight.green(), kNight.blue(), alpha));
    }
    const double stepsPerSine = (shades.size() - 1) / std::sin(kTwilightDepth * kRadiansPerDegree);

    const double sinDelta = std::sin(sun.latitude * kRadiansPerDegree);
    const double cosDelta = std::cos(sun.latitude * kRadiansPerDegree);

    // What changed, as rectangles over blocks of rows: the columns that changed anywhere in
    // the block, runs closer than a few pixels joined. A few dozen rectangles, not a span
    // per row.
    constexpr int kBlockRows = 16;
    constexpr int kJoinGap = 8;
    QList<QRect> changed;
    std::vector<char> columns(width, 0);
    int blockTop = 0;
    const auto closeBlock = [&](int bottom) {
        int x = 0;
        while (x < width) {
            if (!columns[x]) {
                ++x;
                continue;
            }
            int end = x + 1;
            for (int next = end; next < width && next < end + kJoinGap; ++next) {
                if (columns[next])
                    end = next + 1;
            }
            changed.append(QRect(x, blockTop, end - x, bottom - blockTop));
            x = end;
        }
        std::fill(columns.begin(), columns.end(), 0);
        blockTop = bottom;
    };
    for (int y = 0; y < image.height(); ++y) {
        const double phi = latitudeAt((y + 0.5) * scaleY, centreLongitude) * kRadiansPerDegree;
        const double a = std::sin(phi) * sinDelta;
        const double b = std::cos(phi) * cosDelta;
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const double depth = -(a + b * cosHour[x]) * stepsPerSine;
            const QRgb shade = shades[std::size_t(std::clamp(depth, 0.0, 255.0))];
            if (line[x] != shade) {
                line[x] = shade;
                columns[x] = 1;
            }
        }
        if (y + 1 - blockTop == kBlockRows || y + 1 == image.height())
            closeBlock(y + 1);
    }
    QRegion region;
    region.setRects(changed.constData(), int(changed.size()));
    return region;
}

DaylightShade::DaylightShade(const Clock &clock, QWidget *picture)
    : QWidget(picture), m_clock(clock)
{
    setObjectName(u"shdDaylight"_s);
    setAccessibleName(u"昼と夜"_s);
    setAccessibleDescription(u"地図の夜の側を影で示します"_s);
    // Clicks and the context menu belong to the map beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
    // Under the popup boxes, which the picture already holds.
    lower();

    m_timer.setObjectName(u"tmrDaylight"_s);
    m_timer.setParent(this); // findable by name; as a member it detaches itself first
    m_timer.setInterval(kRedrawMs);
    // A coarse timer may come late by 5 %; the next shading after a clock change is due
    // within the minute.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &DaylightShade::follow);
}

void DaylightShade::showMap(int map, QSize pictureSize)
{
    m_map = map;
    setGeometry(QRect(QPoint(), pictureSize));
    if (m_on) {
        follow();
        show();
    }
}

void DaylightShade::setShading(bool on)
{
    m_on = on;
    if (on) {
        m_timer.start();
        follow();
    } else {
        m_timer.stop();
        m_shade = QImage(); // its memory is given back while the shading is off
    }
    // Nothing to shade before a picture is shown.
    setVisible(on && m_map != 0);
}

bool DaylightShade::shadeFits() const
{
    const qreal ratio = devicePixelRatioF();
    return !m_shade.isNull() && m_shade.devicePixelRatio() == ratio &&
           m_shade.size() == (QSizeF(size()) * ratio).toSize();
}

void DaylightShade::follow()
{
    m_instant = m_clock.localNow();
    if (!isVisible() || m_stale || !shadeFits() || !isMapKnown()) {
        m_stale = true;
        update();
        return;
    }
    // A minute moves the twilight by about a pixel. Repainting only what changed keeps the
    // rest of the map and a whole picture's trip to the X server out of the minute's work;
    // block by block, because Qt's raster engine hands a blend of more than about 64 lines
    // to a pool of threads, which it would start afresh every minute.
    const QRegion changed = drawNightShade(m_shade, maps::kMaps[m_map - 1].centreLongitude,
                                           sun::subsolarPoint(m_instant));
    const qreal ratio = m_shade.devicePixelRatio();
    for (const QRect &r : changed)
        repaint(QRectF(r.x() / ratio, r.y() / ratio, r.width() / ratio, r.height() / ratio)
                    .toAlignedRect());
}

bool DaylightShade::isMapKnown() const
{
    return m_map >= 1 && m_map <= int(maps::kMaps.size());
}

void DaylightShade::paintEvent(QPaintEvent *)
{
    if (!isMapKnown())
        return;
    // Drawn whole here after a change that is not a minute's step, so that a hidden window
    // draws nothing and a move to a denser screen draws once at the new size.
    if (!shadeFits()) {
        const qreal ratio = devicePixelRatioF();
        m_shade = QImage((QSizeF(size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        m_shade.setDevicePixelRatio(ratio);
        m_stale = true;
    }
    if (m_stale) {
        drawNightShade(m_shade, maps::kMaps[m_map - 1].centreLongitude,
                       sun::subsolarPoint(m_instant));
        m_stale = false;
    }
    QPainter(this).drawImage(0, 0, m_shade);
}

QAction *addDaylightItem(QMenu &menu, Settings &settings, DaylightShade &shade)
{
    QAction *item = menu.addAction(u"昼と夜を表示する"_s);
    item->setObjectName(u"mnuDaylight"_s);
    item->setCheckable(true);
    item->setChecked(settings.daylight());
    shade.setShading(item->isChecked());
    // On triggered, which a click and trigger() from code both send; toggled would also
    // fire for the setChecked above.
    QObject::connect(item, &QAction::triggered, &shade, [&settings, &shade](bool checked) {
        settings.setDaylight(checked);
        shade.setShading(checked);
    });
    return item;
}

} // namespace orvanta
