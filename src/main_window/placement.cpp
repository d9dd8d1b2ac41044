// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "placement.h"

#include "settings.h"
#include "twips.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cmath>
#include <limits>

namespace orvanta::placement {

namespace {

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

QList<QRect> availableAreas()
{
    QList<QRect> areas;
    for (const QScreen *each : QGuiApplication::screens())
        areas.append(each->availableGeometry());
    return areas;
}

// The frame's size is known only once the window manager has framed the shown window. Then,
// once, the mend is checked again with the real outer rectangle, so that a title bar cannot
// stay below the screen's bottom edge.
class FramedMend final : public QObject
{
public:
    explicit FramedMend(QWidget &window) : QObject(&window), m_window(&window)
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Show:
            // A window manager that draws no frame never reports one: stop waiting.
            QTimer::singleShot(3000, this, &QObject::deleteLater);
            [[fallthrough]];
        case QEvent::Move:
        case QEvent::Resize:
            // After the events at hand: while a window is being framed its corner and its
            // frame are updated one event apart.
            if (!m_pending) {
                m_pending = true;
                QTimer::singleShot(0, this, &FramedMend::check);
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    void check()
    {
        m_pending = false;
        QWidget *w = m_window;
        if (!w || !w->isVisible() || w->windowState() != Qt::WindowNoState || !w->windowHandle() ||
            w->windowHandle()->frameMargins().isNull())
            return;
        const QRect frame = w->frameGeometry();
        const QPoint corner = keepOnScreen(frame, availableAreas());
        w->removeEventFilter(this);
        deleteLater();
        // The frame's corner, explicitly: a created widget's move() places its client area
        // on some platforms.
        if (corner != frame.topLeft())
            w->windowHandle()->setFramePosition(corner);
    }

    QPointer<QWidget> m_window;
    bool m_pending = false;
};

} // namespace

int stateCode(Qt::WindowStates states)
{
    if (states & Qt::WindowMinimized)
        return 1;
    if (states & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return 2;
    return 0;
}

std::optional<int> testedEdge(std::optional<double> stored, int screenExtentTwips)
{
    if (!stored || !std::isfinite(*stored))
        return std::nullopt;
    if (*stored > 0 && *stored < screenExtentTwips)
        return int(std::lround(*stored));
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

bool knowsPosition(QStringView platformName)
{
    // "wayland", "wayland-egl", "wayland-xcomposite-glx", ...
    return !platformName.startsWith(u"wayland");
}

void store(Settings &settings, const QWidget &window)
{
    store(settings, window, QGuiApplication::platformName());
}

void store(Settings &settings, const QWidget &window, QStringView platformName)
{
    const auto batch = settings.batch();
    const int state = stateCode(window.windowState());
    if (state == 0 && knowsPosition(platformName)) {
        // pos() of a window is its frame's outer corner, the same corner that move() sets.
        const QPoint corner = window.pos();
        settings.setPlacement(corner.x() * kTwipsPerPixel, corner.y() * kTwipsPerPixel);
    }
    settings.setWinState(state);
}

void restoreEdges(QWidget &window, std::optional<double> left, std::optional<double> top)
{
    // Not created before this: a move of a window not yet created places its frame's outer
    // corner, where a created one would place its client area and so drift by the frame.
    // The frame's size is unknown until the window manager has framed the window, so the
    // mend works with the client size now and with the frame's once it is known.
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QSize extent = screen->size() * kTwipsPerPixel;
    const std::optional<int> x = testedEdge(left, extent.width());
    const std::optional<int> y = testedEdge(top, extent.height());
    if (!x && !y)
        return;
    const QPoint wanted(x ? twipsToPixels(*x) : window.pos().x(),
                        y ? twipsToPixels(*y) : window.pos().y());
    window.move(keepOnScreen(QRect(wanted, window.frameGeometry().size()), availableAreas()));
    new FramedMend(window);
}

void restoreState(QWidget &window, std::optional<double> state)
{
    if (state == 1.0)
        window.setWindowState(Qt::WindowMinimized);
    else if (state == 2.0)
        window.setWindowState(Qt::WindowMaximized);
    else
        window.setWindowState(Qt::WindowNoState);
}

} // namespace orvanta::placement
