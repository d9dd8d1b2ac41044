// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QGroupBox>

namespace orvanta {

// A group box drawn as the windows were designed: an etched line round the frame whose top
// edge runs through the middle of the caption, broken where the caption stands. Styles that
// draw the caption above the line push the line down into the first row of options, which the
// layout puts just below the caption. Drawn in code, it also spares the start the style's own
// frame picture, whose first loading asks every image plugin whether it can read it.
class EtchedFrame final : public QGroupBox
{
public:
    EtchedFrame(const QString &caption, QWidget *parent);

    // Where the top line runs, from the frame's top edge, in logical pixels.
    int topLineY() const;
    // Where the caption stands, empty when there is none.
    QRect captionRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace orvanta
