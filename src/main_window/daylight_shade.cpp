// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "daylight_shade.h"

#include "clock.h"
#include "map_projection.h"

#include <QLabel>
#include <QPaintEvent>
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
    std::vector<int> columns(width, 0);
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
    // Along a row the depth only grows from the column under the sun to the one opposite, both
    // ways round. So the day and the night are runs of one shade, found by bisection, and only
    // the twilight between them is computed pixel by pixel.
    const int sunColumn = int(std::max_element(cosHour.begin(), cosHour.end()) - cosHour.begin());
    const int opposite = int(std::min_element(cosHour.begin(), cosHour.end()) - cosHour.begin());
    const int eastward = (opposite - sunColumn + width) % width; // steps from one to the other
    const int westward = width - eastward;
    for (int y = 0; y < image.height(); ++y) {
        const double phi = maps::latitudeAt((y + 0.5) * scaleY) * kRadiansPerDegree;
        const double a = std::sin(phi) * sinDelta;
        const double b = std::cos(phi) * cosDelta;
        const auto step = [&](int x) {
            return int(std::clamp(-(a + b * cosHour[x]) * stepsPerSine, 0.0, 255.0));
        };
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        int *marks = columns.data();
        // Columns x0..x1 of the row, keeping note of those that change. The row and the notes
        // never overlap; saying so lets the compiler vectorise the day's and night's runs.
        const auto fill = [line, marks](int x0, int x1, QRgb shade) {
            QRgb *__restrict to = line;
            int *__restrict changed = marks;
            for (int x = x0; x <= x1; ++x) {
                changed[x] |= to[x] != shade;
                to[x] = shade;
            }
        };
        const auto compute = [&](int x0, int x1) {
            for (int x = x0; x <= x1; ++x) {
                const QRgb shade = shades[std::size_t(step(x))];
                marks[x] |= line[x] != shade;
                line[x] = shade;
            }
        };
        // Eastwards and westwards from the sun's column; both walks end beside the opposite
        // column, and the first takes it in.
        for (const int direction : {+1, -1}) {
            const int length = direction > 0 ? eastward + 1 : westward;
            const auto column = [&](int i) { return (sunColumn + direction * i + width) % width; };
            const auto firstWhere = [&](auto &&holds) {
                int low = 0, high = length;
                while (low < high) {
                    const int middle = (low + high) / 2;
                    if (holds(step(column(middle))))
                        high = middle;
                    else
                        low = middle + 1;
                }
                return low;
            };
            // The day up to the first column with any shade, the full night from the first
            // with all of it.
            const int dusk = firstWhere([](int s) { return s > 0; });
            const int night = firstWhere([](int s) { return s == 255; });
            // The walk's steps from..to-1 as columns in one or two runs from west to east.
            const auto runs = [&](int from, int to, auto &&draw) {
                if (from >= to)
                    return;
                int first = direction > 0 ? sunColumn + from : sunColumn - (to - 1);
                int last = first + (to - from - 1);
                const int turns = first >= 0 ? first / width : -((width - 1 - first) / width);
                first -= turns * width;
                last -= turns * width;
                draw(first, std::min(last, width - 1));
                if (last >= width)
                    draw(0, last - width);
            };
            runs(0, dusk, [&](int x0, int x1) { fill(x0, x1, shades.front()); });
            runs(dusk, night, compute);
            runs(night, length, [&](int x0, int x1) { fill(x0, x1, shades.back()); });
        }
        if (y + 1 - blockTop == kBlockRows || y + 1 == image.height())
            closeBlock(y + 1);
    }
    QRegion region;
    region.setRects(changed.constData(), int(changed.size()));
    return region;
}

DaylightShade::DaylightShade(const Clock &clock, QLabel *picture)
    : QWidget(picture), m_clock(clock), m_picture(*picture)
{
    setObjectName(u"daylightShade"_s);
    setAccessibleName(u"昼と夜"_s);
    setAccessibleDescription(u"地図の夜の側を影で示します"_s);
    // Clicks and the context menu belong to the map beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // It draws the map beneath itself, so Qt paints only this widget where it lies.
    setAttribute(Qt::WA_OpaquePaintEvent);
    hide();
    // Under the popup boxes, which the picture already holds.
    lower();

    m_timer.setObjectName(u"daylightTimer"_s);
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
    // A new picture beneath: drawn whole, shade and all. The minute's step repaints only where
    // the shade moved, and the picture's own repaint never reaches this opaque cover, so the
    // rest of the window would keep the map before.
    m_stale = true;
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

void DaylightShade::showInstant(const std::optional<QDateTime> &instant)
{
    if (m_pinned == instant)
        return;
    m_pinned = instant;
    if (m_on)
        follow();
}

void DaylightShade::follow()
{
    m_instant = m_pinned ? *m_pinned : m_clock.localNow();
    if (!isVisible() || m_stale || !shadeFits() || !isMapKnown()) {
        m_stale = true;
        update();
        return;
    }
    // A minute moves the twilight by about a pixel. Repainting only what changed keeps the
    // rest of the map and a whole picture's trip to the X server out of the minute's work;
    // in one paint and one flush, since every flush wakes the X server.
    const QRegion changed = drawNightShade(m_shade, maps::kMaps[m_map - 1].centreLongitude,
                                           sun::subsolarPoint(m_instant));
    const qreal ratio = m_shade.devicePixelRatio();
    QRegion logical;
    for (const QRect &r : changed)
        logical += QRectF(r.x() / ratio, r.y() / ratio, r.width() / ratio, r.height() / ratio)
                       .toAlignedRect();
    update(logical);
}

bool DaylightShade::isMapKnown() const
{
    return m_map >= 1 && m_map <= int(maps::kMaps.size());
}

void DaylightShade::paintEvent(QPaintEvent *event)
{
    // An opaque widget draws every pixel it is asked for: an unknown map still shows, unshaded.
    const bool known = isMapKnown();
    // Drawn whole here after a change that is not a minute's step, so that a hidden window
    // draws nothing and a move to a denser screen draws once at the new size.
    if (known && !shadeFits()) {
        const qreal ratio = devicePixelRatioF();
        m_shade = QImage((QSizeF(size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        m_shade.setDevicePixelRatio(ratio);
        m_stale = true;
    }
    if (known && m_stale) {
        drawNightShade(m_shade, maps::kMaps[m_map - 1].centreLongitude,
                       sun::subsolarPoint(m_instant));
        m_stale = false;
    }
    QPainter painter(this);
    const QPixmap map = m_picture.pixmap();
    // Rectangle by rectangle: under a clip of one rectangle Qt's raster engine copies the
    // opaque map and blends the shade in this thread; under a clip of many it hands the
    // blend of more than about 64 lines to a pool of threads, started afresh every minute.
    for (const QRect &r : event->region()) {
        painter.setClipRect(r);
        if (map.hasAlphaChannel())
            painter.fillRect(r, m_picture.palette().window());
        painter.drawPixmap(0, 0, map);
        if (known)
            painter.drawImage(0, 0, m_shade);
    }
}

} // namespace orvanta
