// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "placement.h"

#include "settings_keys.h"
#include "settings_store.h"
#include "twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>
#include <limits>

namespace orvanta::placement {

namespace {

std::optional<double> storedNumber(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Distance between two rectangles, 0 when they touch or overlap.
qint64 gapSquared(const QRect &a, const QRect &b)
{
    const qint64 dx = std::max({0, b.left() - a.right(), a.left() - b.right()});
    const qint64 dy = std::max({0, b.top() - a.bottom(), a.top() - b.bottom()});
    return dx * dx + dy * dy;
}

int clampAxis(int start, int length, int areaStart, int areaLength)
{
    if (length > areaLength)
        return areaStart;
    return std::clamp(start, areaStart, areaStart + areaLength - length);
}

} // namespace

int stateCode(Qt::WindowStates states)
{
    if (states & Qt::WindowMinimized)
        return 1;
    if (states & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return 2;
    return 0;
}

std::optional<int> testedEdge(const QString &stored, int screenExtentTwips)
{
    const std::optional<double> value = storedNumber(stored);
    if (!value)
        return std::nullopt;
    if (*value > 0 && *value < screenExtentTwips)
        return int(std::lround(*value));
    return 0;
}

QPoint keepOnScreen(const QRect &frame, const QList<QRect> &availableAreas)
{
    const QRect *best = nullptr;
    qint64 bestOverlap = 0;
    qint64 bestGap = std::numeric_limits<qint64>::max();
    for (const QRect &area : availableAreas) {
        if (area.isEmpty())
            continue;
        if (area.contains(frame))
            return frame.topLeft();
        const QRect common = area.intersected(frame);
        const qint64 overlap = common.isEmpty() ? 0 : qint64(common.width()) * common.height();
        const qint64 gap = gapSquared(frame, area);
        if (overlap > bestOverlap || (bestOverlap == 0 && overlap == 0 && gap < bestGap)) {
            best = &area;
            bestOverlap = overlap;
            bestGap = gap;
        }
    }
    if (!best)
        return frame.topLeft();
    return {clampAxis(frame.left(), frame.width(), best->left(), best->width()),
            clampAxis(frame.top(), frame.height(), best->top(), best->height())};
}

void store(SettingsStore &store, const QWidget &window)
{
    const int state = stateCode(window.windowState());
    if (state == 0) {
        // pos() of a window is its frame's outer corner, the same corner that move() sets.
        const QPoint corner = window.pos();
        store.write(keys::position(), keys::left(), QString::number(corner.x() * kTwipsPerPixel));
        store.write(keys::position(), keys::top(), QString::number(corner.y() * kTwipsPerPixel));
    }
    store.write(keys::position(), keys::winState(), QString::number(state));
}

void restore(const SettingsStore &store, QWidget &window)
{
    const QString zero = QStringLiteral("0");
    const QString left = store.read(keys::position(), keys::left(), zero);
    const QString top = store.read(keys::position(), keys::top(), zero);
    const QString state = store.read(keys::position(), keys::winState(), zero);

    // Not created before this: a move of a window not yet created places its frame's outer
    // corner, where a created one would place its client area and so drift by the frame.
    // The frame's size is unknown until the window manager has framed the window, so the
    // mend works with the client size.
    QScreen *screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QSize extent = screen->size() * kTwipsPerPixel;
        const std::optional<int> x = testedEdge(left, extent.width());
        const std::optional<int> y = testedEdge(top, extent.height());
        if (x || y) {
            const QPoint wanted(x ? twipsToPixels(*x) : window.pos().x(),
                                y ? twipsToPixels(*y) : window.pos().y());
            QList<QRect> areas;
            for (const QScreen *each : QGuiApplication::screens())
                areas.append(each->availableGeometry());
            window.move(keepOnScreen(QRect(wanted, window.frameGeometry().size()), areas));
        }
    }

    const std::optional<double> code = storedNumber(state);
    if (code == 1.0)
        window.setWindowState(Qt::WindowMinimized);
    else if (code == 2.0)
        window.setWindowState(Qt::WindowMaximized);
}

} // namespace orvanta::placement
