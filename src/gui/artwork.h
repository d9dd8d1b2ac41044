// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#pragma once

// The program's pictures, drawn rather than shipped so that they stay crisp and editable:
// a globe (light-blue sea, yellow land), optionally crossed by a band holding a digital
// clock face that reads 12:00. Each is drawn at the size it is shown at, so a 2x screen or a
// 256-pixel desktop icon gets real detail rather than a blown-up 32-pixel picture.

#include "project_facts.h"

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSize>

#include <algorithm>
#include <array>

namespace orvanta::artwork {

inline const QColor kSea{135, 206, 250};
inline const QColor kLand{255, 255, 0};
inline const QColor kLogoBand{255, 0, 255};

// The sizes a desktop asks for: the hicolor theme's folders, which the build draws.
inline constexpr auto kIconSizes = std::to_array({ORVANTA_ICON_SIZES});
// The window icon picks the smallest that holds the size asked for.
static_assert(std::ranges::is_sorted(kIconSizes));
// Up to this size the program's icon shows a simplified face: the globe and the plain band,
// without the digits, which would be noise.
inline constexpr int kSimplifiedIconMax = ORVANTA_SIMPLIFIED_ICON_MAX;

// The program's icon as the build drew it from its SVG for the hicolor theme: theme size
// `side` (one of kIconSizes) at `scale` 1 or 2, that is side * scale pixels. Null for any
// other size.
QImage programIconImage(int side, int scale);

// The globe at `size` pixels, stretched to it when it is not square, crossed by the clock
// band when `band` is valid. Flat colours only, a handful of them, as a palette icon has.
QImage globe(QSize size, const QColor &band);
inline QImage globe(int size, const QColor &band)
{
    return globe(QSize(size, size), band);
}

// The main window's icon: the globe with the red clock band, from the hicolor drawings.
// One icon per run; each size is read the first time it is asked for and then kept.
QIcon programIcon();
// The dialogs' icon: the same globe without the band.
QIcon dialogIcon();

// The splash window's logo, the globe with a magenta clock band, stretched to `size`
// logical pixels and drawn for `devicePixelRatio`.
QPixmap splashLogo(QSize size, qreal devicePixelRatio);

} // namespace orvanta::artwork
