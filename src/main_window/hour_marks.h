// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#pragma once

// The colours that mark a city's local hour in comparing mode, for a light theme and a dark
// one. Each pairs its background with a text colour of its own, so that no theme's text
// colour lands on a background it was not chosen for; the words (hourMarkWord) say the same
// for those who do not tell the colours apart.

#include "moment.h"

#include <QColor>

class QPalette;

namespace orvanta {

struct MarkColours
{
    QColor background;
    QColor text;
};

MarkColours hourMarkColours(HourMark mark, bool dark);

// Whether a palette sets light text on a dark window, as a dark theme does.
bool isDarkPalette(const QPalette &palette);

// WCAG 2's contrast ratio of two colours, 1 to 21.
double contrastRatio(const QColor &a, const QColor &b);

} // namespace orvanta
