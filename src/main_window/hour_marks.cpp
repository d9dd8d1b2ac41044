// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "hour_marks.h"

#include <QPalette>

#include <array>
#include <cmath>

namespace orvanta {

namespace {

// Looks up the background and text colours for an hour's mark, and measures colours by relative
// luminance, which both the dark-theme test and the contrast ratio rest on.
struct Row
{
    HourMark mark;
    MarkColours light, dark;
};

// Work green, the day's edges amber, a day off rose, night a deep blue in either theme.
// clang-format off
const std::array<Row, 4> kColours = {{
    {HourMark::Work,    {QColor(0xcf, 0xee, 0xcf), Qt::black}, {QColor(0x1e, 0x4d, 0x2b), Qt::white}},
    {HourMark::DayEdge, {QColor(0xff, 0xef, 0xc0), Qt::black}, {QColor(0x5a, 0x48, 0x10), Qt::white}},
    {HourMark::DayOff,  {QColor(0xf6, 0xd5, 0xdc), Qt::black}, {QColor(0x5e, 0x22, 0x34), Qt::white}},
    {HourMark::Night,   {QColor(0x1f, 0x2a, 0x5a), Qt::white}, {QColor(0x0b, 0x10, 0x30), QColor(0xd8, 0xdc, 0xff)}},
}};
// clang-format on

double luminance(const QColor &colour)
{
    // Undoes the sRGB encoding, since the weights below hold only for linear light; they sum to 1,
    // so black gives 0 and white 1.
    const auto channel = [](double c) {
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

} // namespace

MarkColours hourMarkColours(HourMark mark, bool dark)
{
    for (const Row &row : kColours) {
        if (row.mark == mark)
            return dark ? row.dark : row.light;
    }
    // A mark without a row gets two invalid colours.
    return {};
}

bool isDarkPalette(const QPalette &palette)
{
    // Strictly less, so equal luminances count as a light theme.
    return luminance(palette.color(QPalette::Window)) <
           luminance(palette.color(QPalette::WindowText));
}

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    // Ordered so that the arguments may be swapped; black and white give 1.05 / 0.05 = 21, equal
    // colours 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace orvanta
