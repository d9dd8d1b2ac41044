// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "etched_frame.h"

#include <QPainter>
#include <QStyle>
#include <qdrawutil.h>

namespace orvanta {

namespace {

// The caption's distance from the frame's left edge, and the gap the line leaves at each side
// of it.
constexpr int kCaptionIndent = 6;
constexpr int kCaptionGap = 2;

} // namespace

EtchedFrame::EtchedFrame(const QString &caption, QWidget *parent) : QGroupBox(caption, parent) {}

int EtchedFrame::topLineY() const
{
    return title().isEmpty() ? 0 : fontMetrics().height() / 2;
}

QRect EtchedFrame::captionRect() const
{
    if (title().isEmpty())
        return {};
    const QFontMetrics metrics = fontMetrics();
    return QRect(kCaptionIndent, 0, metrics.horizontalAdvance(title()) + 2 * kCaptionGap,
                 metrics.height());
}

void EtchedFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect caption = captionRect();
    painter.save();
    if (!caption.isEmpty())
        painter.setClipRegion(QRegion(rect()) - caption);
    // A dark line with a light one beside it, in the theme's own shades.
    qDrawShadeRect(&painter, rect().adjusted(0, topLineY(), 0, 0), palette(), true, 1, 0);
    painter.restore();
    if (!caption.isEmpty())
        style()->drawItemText(&painter, caption, Qt::AlignCenter, palette(), isEnabled(), title(),
                              QPalette::WindowText);
}

} // namespace orvanta
