// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#pragma once

// The program's pictures, drawn rather than shipped so that they stay crisp and editable:
// a globe (light-blue sea, yellow land), optionally crossed by a band holding a digital
// clock face that reads 12:00.

#include <QColor>
#include <QIcon>
#include <QImage>

namespace orvanta::artwork {

inline const QColor kSea{135, 206, 250};
inline const QColor kLand{255, 255, 0};
inline const QColor kClockBand{255, 0, 0};

// The globe at `size` pixels, crossed by the clock band when `band` is valid. Flat colours
// only, a handful of them, as a classic palette icon has.
QImage globe(int size, const QColor &band);

// The main window's icon: the globe with the red clock band, 32 x 32, 256 colours.
QIcon programIcon();
// The dialogs' icon: the same globe without the band.
QIcon dialogIcon();

} // namespace orvanta::artwork
