// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#pragma once

// Form3's design in twips, one row per control. What its "OK" writes is firstRunDefaults().

#include <QStringView>

#include <array>

namespace orvanta::form3 {

inline constexpr QStringView kTitle = u"初期設定";
inline constexpr int kClientWidth = 3735;
inline constexpr int kClientHeight = 2205;

struct Control
{
    QStringView name;
    int left, top, width, height;
    QStringView caption;
};

// In the window; the label and the button lie in the frame.
inline constexpr Control kFrame{u"Frame1", 120, 0, 3495, 2055, u""};
// Sizes itself to its text; the width is the design's.
inline constexpr Control kLabel{u"Label1", 120, 600, 3255, 225, u"Orvantaの初期設定をします"};
inline constexpr double kLabelPointSize = 11.25;
inline constexpr Control kOkButton{u"Command1", 960, 1200, 1455, 375, u"OK"};

} // namespace orvanta::form3
