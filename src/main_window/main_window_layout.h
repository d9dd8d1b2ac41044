// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#pragma once

// Form1's design, in twips, one table per kind of control.

#include "design.h"
#include "twips.h"

#include <QColor>
#include <QStringView>

#include <array>

namespace orvanta::form1 {

inline constexpr int kClientWidth = 12930;
inline constexpr int kClientHeight = 8190;

struct Box
{
    int number; // FrameN
    TwipsGeometry geometry;
};

inline constexpr int kPictureWidth = 12975;
inline constexpr int kPictureHeight = 7500;

// Slot k: time box Text(k), name box Text(kSlotCount + k); the popup lines follow them.
constexpr int timeBoxNumber(int slot)
{
    return slot;
}
constexpr int nameBoxNumber(int slot)
{
    return kSlotCount + slot;
}
inline constexpr int kFirstPopupLineNumber = 2 * kSlotCount + 1;

// A popup box's lines, top to bottom.
inline constexpr int kPopupNameLine = 1;
inline constexpr int kPopupDateLine = 2;
inline constexpr int kPopupTimeLine = 3;
inline constexpr int kPopupLineCount = 3;

// Popup boxes Frame1..3 on Picture1; lines Text19..27 inside them, three per box.
inline constexpr std::array<Box, kPopupBoxCount> kPopupFrames = {{
    {1, 600, 360, 2175, 1815},
    {2, 5280, 360, 2175, 1815},
    {3, 10080, 360, 2175, 1815},
}};
// Where each box stands over the map, for the names a screen reader gives its lines.
inline constexpr std::array<QStringView, kPopupBoxCount> kPopupPlaces = {u"左", u"中央", u"右"};
inline constexpr std::array<int, kPopupLineCount> kPopupLineTops = {240, 720, 1200};
inline constexpr int kPopupLineLeft = 120;
inline constexpr int kPopupLineWidth = 1935;
inline constexpr std::array<int, kPopupBoxCount> kPopupLineHeights = {375, 360, 375}; // per frame

// Slot k: name box Text(9+k) above time box Text(k).
inline constexpr int kSlotLeft = 120;
inline constexpr int kSlotPitch = 1320;
inline constexpr int kSlotWidth = 1215;
inline constexpr int kNameTop = 7530;
inline constexpr int kNameHeight = 270;
inline constexpr int kTimeTop = 7800;
inline constexpr int kTimeHeight = 315;

struct Button
{
    int number; // CommandN
    QStringView caption;
    TwipsGeometry geometry;
};

// Each with its own operation (main_window.cpp).
inline constexpr Button kSettingsButton = {2, u"設定", {12120, 7560, 735, 255}};
inline constexpr Button kExitButton = {1, u"終了", {12120, 7870, 735, 255}};

struct FontSpec
{
    double pointSize;
    bool bold;
};

inline constexpr FontSpec kPopupLineFont{14.25, true};
inline constexpr FontSpec kNameFont{9.75, true};
inline constexpr FontSpec kTimeFont{12, false};

inline const QColor kPopupFrameColour{0, 0, 192};
inline const QColor kPopupLineColour{192, 255, 192};
// Drawn on the fixed light green whatever the theme says: a theme's text colour there is
// near-white under a dark theme.
inline const QColor kPopupLineTextColour{0, 0, 0};

// First to last.
inline constexpr std::array<QStringView, 33> kTabOrder = {
    u"Text1",  u"Text2",  u"Text3",  u"Text4",    u"Text5",  u"Text6",  u"Command1",
    u"Text7",  u"Text8",  u"Text9",  u"Command2", u"Text10", u"Text11", u"Text12",
    u"Text13", u"Text14", u"Text15", u"Text16",   u"Text17", u"Text18", u"Picture1",
    u"Frame1", u"Text19", u"Text20", u"Text21",   u"Frame2", u"Text22", u"Text23",
    u"Text24", u"Frame3", u"Text25", u"Text26",   u"Text27"};

} // namespace orvanta::form1
