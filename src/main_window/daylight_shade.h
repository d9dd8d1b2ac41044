// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#pragma once

// Day and night over the map: the night side shaded, with a soft band for the twilight, for
// the current instant. An option of our own, off unless the user turns it on.

#include "sun.h"

#include <QDateTime>
#include <QImage>
#include <QRegion>
#include <QTimer>
#include <QWidget>

#include <optional>

class QLabel;

namespace orvanta {

class Clock;

// Draws into `image` (ARGB32 premultiplied, any size, to lie over a whole map picture) the
// shading in the projection of the shipped maps centred on `centreLongitude`: transparent by
// day, darker into the night. Returns where its pixels changed.
QRegion drawNightShade(QImage &image, double centreLongitude, const sun::Subsolar &sun);

// Lies over the map picture, under the popup boxes, and takes no input; it draws the picture's
// map with the shade over it. It is drawn afresh once a minute from the clock, not with every
// tick; a monotonic minute timer also brings the first shading after a change of the
// computer's clock within a minute.
class DaylightShade final : public QWidget
{
    Q_OBJECT

public:
    DaylightShade(const Clock &clock, QLabel *picture);

    // The map that the picture now shows (1..4) and the picture's size in logical pixels.
    void showMap(int map, QSize pictureSize);
    // On: shown, and redrawn every minute. Off: hidden, with no timer running.
    void setShading(bool on);
    bool isShading() const { return m_on; }
    // The shade for this instant instead of the clock's, drawn at once and kept until it is
    // given another; none: the clock's instant again, at once.
    void showInstant(const std::optional<QDateTime> &instant);
    QDateTime instant() const { return m_instant; }

    QTimer &timer() { return m_timer; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void follow();
    bool isMapKnown() const;
    bool shadeFits() const; // m_shade has the widget's device pixels

    const Clock &m_clock;
    const QLabel &m_picture;
    QTimer m_timer;
    bool m_on = false;
    int m_map = 0; // none shown yet
    QDateTime m_instant;
    std::optional<QDateTime> m_pinned; // the comparing mode's instant
    QImage m_shade; // kept while shading, so that each minute draws into the same pixels
    bool m_stale = true;
};

} // namespace orvanta
