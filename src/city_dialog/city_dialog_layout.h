// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#pragma once

// Form2's design in twips, one table per kind of control: each row its number, the frame it
// sits in (0: the dialog itself), its geometry relative to that frame, and its caption.

#include "twips.h"

#include <QStringView>

#include <array>

namespace orvanta::form2 {

inline constexpr int kClientWidth = 12405;
inline constexpr int kClientHeight = 5955;

struct Frame
{
    int number; // FrameN
    TwipsGeometry geometry;
    QStringView caption;
};

struct Option
{
    int number; // OptionN
    int frame;
    int row;   // the button's id in its frame's group: slot row, map or popup row
    int label; // LabelN that names it; 0: none
    TwipsGeometry geometry;
};

struct Label
{
    int number; // LabelN
    int frame;
    TwipsGeometry geometry;
    QStringView caption;
};

enum class Entry {
    Offset, // a zone offset in Latin digits: input method off
    Name,   // a city name: input method on
};

struct TextBox
{
    int number; // TextN
    int frame;
    Entry entry;
    TwipsGeometry geometry;
    QStringView owner; // the slot, popup or clock zone the box belongs to
};

struct Command
{
    int number; // CommandN
    int frame;
    TwipsGeometry geometry;
    QStringView caption;
};

inline constexpr std::array<Frame, 14> kFrames = {{
    // number, left, top, width, height, caption
    {1, 120, 240, 1935, 2415, u"1"},
    {2, 2160, 240, 1935, 2415, u"2"},
    {3, 4200, 240, 1935, 2415, u"3"},
    {4, 6240, 240, 1935, 2415, u"4"},
    {5, 8280, 240, 1935, 2415, u"5"},
    {6, 120, 2880, 1935, 2415, u"6"},
    {7, 2160, 2880, 1935, 2415, u"7"},
    {8, 4200, 2880, 1935, 2415, u"8"},
    {9, 6240, 2880, 1935, 2415, u"9"},
    {10, 8280, 4200, 1935, 1095, {}},
    {11, 8280, 2880, 1935, 1215, {}},
    {12, 10320, 240, 1935, 1695, u"POPUP1"},
    {13, 10320, 1920, 1935, 1695, u"POPUP2"},
    {14, 10320, 3600, 1935, 1695, u"POPUP3"},
}};

// Every shown option is 255 wide, so that only its circle shows; its text is a label.
inline constexpr std::array<Option, 60> kOptions = {{
    // number, frame, row (its id in the frame's group), label, left, top, width, height
    // Frame1
    {1, 1, 1, 1, 120, 240, 255, 255},
    {2, 1, 2, 2, 120, 600, 255, 255},
    {3, 1, 3, 3, 120, 960, 255, 180},
    {4, 1, 4, 4, 120, 1320, 255, 180},
    {5, 1, 5, 5, 120, 1680, 255, 180},
    // Frame2
    {6, 2, 1, 6, 120, 240, 255, 255},
    {7, 2, 2, 7, 120, 600, 255, 255},
    {8, 2, 3, 8, 120, 960, 255, 255},
    {9, 2, 4, 9, 120, 1320, 255, 255},
    {10, 2, 5, 10, 120, 1680, 255, 255},
    // Frame3
    {11, 3, 1, 11, 120, 240, 255, 255},
    {12, 3, 2, 12, 120, 600, 255, 255},
    {13, 3, 3, 13, 120, 960, 255, 255},
    {14, 3, 4, 14, 120, 1320, 255, 255},
    {15, 3, 5, 15, 120, 1680, 255, 255},
    // Frame4
    {16, 4, 1, 16, 120, 240, 255, 255},
    {17, 4, 2, 17, 120, 600, 255, 255},
    {18, 4, 3, 18, 120, 960, 255, 255},
    {19, 4, 4, 19, 120, 1320, 255, 255},
    {20, 4, 5, 20, 120, 1680, 255, 255},
    // Frame5
    {21, 5, 1, 21, 120, 240, 255, 255},
    {22, 5, 2, 22, 120, 600, 255, 255},
    {23, 5, 3, 23, 120, 960, 255, 255},
    {24, 5, 4, 24, 120, 1320, 255, 255},
    {25, 5, 5, 25, 120, 1680, 255, 255},
    // Frame6
    {26, 6, 1, 26, 120, 240, 255, 255},
    {27, 6, 2, 27, 120, 600, 255, 255},
    {28, 6, 3, 28, 120, 960, 255, 255},
    {29, 6, 4, 29, 120, 1320, 255, 255},
    {30, 6, 5, 30, 120, 1680, 255, 255},
    // Frame7
    {31, 7, 1, 31, 120, 240, 255, 255},
    {32, 7, 2, 32, 120, 600, 255, 255},
    {33, 7, 3, 33, 120, 960, 255, 255},
    {34, 7, 4, 34, 120, 1320, 255, 255},
    {35, 7, 5, 35, 120, 1680, 255, 255},
    // Frame8
    {36, 8, 1, 36, 120, 240, 255, 255},
    {37, 8, 2, 37, 120, 600, 255, 255},
    {38, 8, 3, 38, 120, 960, 255, 255},
    {39, 8, 4, 39, 120, 1320, 255, 255},
    {40, 8, 5, 40, 120, 1680, 255, 255},
    // Frame9
    {41, 9, 1, 41, 120, 240, 255, 255},
    {42, 9, 2, 42, 120, 600, 255, 255},
    {43, 9, 3, 43, 120, 960, 255, 180},
    {44, 9, 4, 44, 120, 1320, 255, 255},
    {45, 9, 5, 45, 120, 1680, 255, 255},
    // On the dialog itself, hidden: a group of their own that nothing selects or reads.
    {46, 0, 1, 0, 9600, 120, 255, 180},
    {47, 0, 2, 0, 9960, 120, 375, 255},
    // Frame10: maps 1 and 2 in the top row, 3 and 4 below
    {48, 10, 1, 47, 120, 240, 255, 255},
    {49, 10, 2, 48, 960, 230, 255, 255},
    {50, 10, 3, 49, 120, 600, 255, 255},
    {51, 10, 4, 50, 960, 600, 255, 255},
    // Frame12: hidden, preset city, custom city
    {52, 12, 1, 51, 120, 240, 255, 255},
    {53, 12, 2, 52, 120, 600, 255, 255},
    {54, 12, 3, 53, 120, 960, 255, 255},
    // Frame13: hidden, preset city, custom city
    {55, 13, 1, 54, 120, 240, 255, 255},
    {56, 13, 2, 55, 120, 600, 255, 255},
    {57, 13, 3, 56, 120, 960, 255, 255},
    // Frame14: hidden, preset city, custom city
    {58, 14, 1, 57, 120, 240, 255, 255},
    {59, 14, 2, 58, 120, 600, 255, 255},
    {60, 14, 3, 59, 120, 960, 255, 255},
}};

// Sized to their caption in the dialog font when that is wider than the design's width.
inline constexpr std::array<Label, 59> kLabels = {{
    // number, frame, left, top, width, height, caption
    // Frame1
    {1, 1, 480, 270, 570, 180, u"ロンドン"},
    {2, 1, 480, 630, 315, 180, u"パリ"},
    {3, 1, 480, 990, 945, 180, u"カサブランカ"},
    {4, 1, 480, 1350, 960, 180, u"ケープタウン"},
    {5, 1, 480, 1710, 525, 180, u"その他"},
    // Frame2
    {6, 2, 480, 270, 630, 180, u"ベルリン"},
    {7, 2, 480, 630, 495, 180, u"ローマ"},
    {8, 2, 480, 990, 495, 180, u"アテネ"},
    {9, 2, 480, 1350, 450, 180, u"カイロ"},
    {10, 2, 480, 1710, 525, 180, u"その他"},
    // Frame3
    {11, 3, 480, 270, 645, 180, u"モスクワ"},
    {12, 3, 480, 630, 630, 180, u"テヘラン"},
    {13, 3, 480, 990, 615, 180, u"ナイロビ"},
    {14, 3, 480, 1350, 990, 180, u"ニューデリー"},
    {15, 3, 480, 1710, 525, 180, u"その他"},
    // Frame4
    {16, 4, 480, 270, 780, 180, u"ジャカルタ"},
    {17, 4, 480, 630, 630, 180, u"バンコク"},
    {18, 4, 480, 990, 480, 180, u"マニラ"},
    {19, 4, 480, 1350, 915, 180, u"ｸｱﾗﾙﾝﾌﾟｰﾙ"},
    {20, 4, 480, 1710, 525, 180, u"その他"},
    // Frame5
    {21, 5, 480, 270, 360, 180, u"東京"},
    {22, 5, 480, 630, 495, 180, u"ソウル"},
    {23, 5, 480, 990, 360, 180, u"北京"},
    {24, 5, 480, 1350, 360, 180, u"台北"},
    {25, 5, 480, 1710, 525, 180, u"その他"},
    // Frame6
    {26, 6, 480, 270, 630, 180, u"シドニー"},
    {27, 6, 480, 630, 510, 180, u"グアム"},
    {28, 6, 480, 990, 360, 180, u"香港"},
    {29, 6, 480, 1350, 915, 180, u"オークランド"},
    {30, 6, 480, 1710, 525, 180, u"その他"},
    // Frame7
    {31, 7, 480, 270, 645, 180, u"ホノルル"},
    {32, 7, 480, 630, 780, 180, u"アンカレジ"},
    {33, 7, 480, 990, 630, 180, u"シアトル"},
    {34, 7, 480, 1350, 855, 180, u"ｻﾝﾌﾗﾝｼｽｺ"},
    {35, 7, 480, 1710, 525, 180, u"その他"},
    // Frame8
    {36, 8, 480, 270, 1005, 180, u"ロサンゼルス"},
    {37, 8, 480, 630, 690, 180, u"ﾒｷｼｺｼﾃｨ"},
    {38, 8, 480, 990, 300, 180, u"リマ"},
    {39, 8, 480, 1350, 510, 180, u"パナマ"},
    {40, 8, 480, 1710, 525, 180, u"その他"},
    // Frame9
    {41, 9, 480, 270, 960, 180, u"ニューヨーク"},
    {42, 9, 480, 630, 750, 180, u"ﾓﾝﾄﾘｵｰﾙ"},
    {43, 9, 480, 990, 930, 180, u"ﾘｵﾃﾞｼﾞｬﾈｲﾛ"},
    {44, 9, 480, 1350, 480, 180, u"ダラス"},
    {45, 9, 480, 1710, 525, 180, u"その他"},
    {46, 11, 200, 240, 1620, 180, u"内蔵時計の設定時刻"},
    {47, 10, 380, 240, 480, 180, u"地図１"},
    {48, 10, 1320, 240, 480, 180, u"地図２"},
    {49, 10, 360, 600, 480, 180, u"地図３"},
    {50, 10, 1320, 600, 480, 180, u"地図４"},
    {51, 12, 480, 240, 825, 180, u"表示しない"},
    {52, 12, 480, 600, 570, 180, u"ロンドン"},
    {53, 12, 480, 960, 525, 180, u"その他"},
    {54, 13, 480, 240, 825, 180, u"表示しない"},
    {55, 13, 480, 600, 360, 180, u"東京"},
    {56, 13, 480, 960, 525, 180, u"その他"},
    {57, 14, 480, 240, 825, 180, u"表示しない"},
    {58, 14, 480, 600, 960, 180, u"ニューヨーク"},
    {59, 14, 480, 960, 525, 180, u"その他"},
}};

// Offset boxes take Latin digits with the input method off; name boxes take Japanese.
inline constexpr std::array<TextBox, 26> kTextBoxes = {{
    // number, frame, entry, left, top, width, height, owner (for its accessible name)
    {1, 1, Entry::Offset, 120, 2040, 495, 270, u"1"},
    {2, 1, Entry::Name, 600, 2040, 1215, 270, u"1"},
    {3, 2, Entry::Offset, 120, 2040, 495, 270, u"2"},
    {4, 2, Entry::Name, 600, 2040, 1215, 270, u"2"},
    {5, 3, Entry::Offset, 120, 2040, 495, 270, u"3"},
    {6, 3, Entry::Name, 600, 2040, 1215, 270, u"3"},
    {7, 4, Entry::Offset, 120, 2040, 495, 270, u"4"},
    {8, 4, Entry::Name, 600, 2040, 1215, 270, u"4"},
    {9, 5, Entry::Offset, 120, 2040, 495, 270, u"5"},
    {10, 5, Entry::Name, 600, 2040, 1215, 270, u"5"},
    {11, 6, Entry::Offset, 120, 2040, 495, 270, u"6"},
    {12, 6, Entry::Name, 600, 2040, 1215, 270, u"6"},
    {13, 7, Entry::Offset, 120, 2040, 495, 270, u"7"},
    {14, 7, Entry::Name, 600, 2040, 1215, 270, u"7"},
    {15, 8, Entry::Offset, 120, 2040, 495, 270, u"8"},
    {16, 8, Entry::Name, 600, 2040, 1215, 270, u"8"},
    {17, 9, Entry::Offset, 120, 2040, 495, 270, u"9"},
    {18, 9, Entry::Name, 600, 2040, 1215, 270, u"9"},
    {19, 11, Entry::Offset, 120, 480, 495, 270, u"内蔵時計"},
    {20, 11, Entry::Name, 600, 480, 1215, 270, u"内蔵時計"},
    {21, 12, Entry::Offset, 120, 1320, 495, 270, u"POPUP1"},
    {22, 12, Entry::Name, 600, 1320, 1215, 270, u"POPUP1"},
    {23, 13, Entry::Offset, 120, 1320, 495, 270, u"POPUP2"},
    {24, 13, Entry::Name, 600, 1320, 1215, 270, u"POPUP2"},
    {25, 14, Entry::Offset, 120, 1320, 495, 270, u"POPUP3"},
    {26, 14, Entry::Name, 600, 1320, 1215, 270, u"POPUP3"},
}};

inline constexpr std::array<Command, 15> kCommands = {{
    // number, frame, left, top, width, height, caption
    {1, 0, 11160, 5520, 1095, 375, u"終了"},
    {2, 1, 1320, 1680, 495, 255, u"入力"},
    {3, 2, 1320, 1680, 495, 255, u"入力"},
    {4, 3, 1320, 1680, 495, 255, u"入力"},
    {5, 4, 1320, 1680, 495, 255, u"入力"},
    {6, 5, 1320, 1680, 495, 255, u"入力"},
    {7, 6, 1320, 1680, 495, 255, u"入力"},
    {8, 7, 1320, 1680, 495, 255, u"入力"},
    {9, 8, 1320, 1680, 495, 255, u"入力"},
    {10, 9, 1320, 1680, 495, 255, u"入力"},
    {11, 11, 120, 840, 735, 255, u"変更"},
    {12, 11, 1080, 840, 735, 255, u"OK"},
    {13, 12, 1320, 960, 495, 255, u"入力"},
    {14, 13, 1320, 960, 495, 255, u"入力"},
    {15, 14, 1320, 960, 495, 255, u"入力"},
}};

// What Tab visits, first to last: the slots in their order, the clock zone and the map below
// slot 5, the popups, then "終了". A frame's options are one stop, on its checked option; then
// come the controls that the frame's choice reveals, in the order a user fills them in: the
// custom boxes before their "入力", and for the clock zone "変更" before the boxes it unlocks.
enum class Stop { Options, Text, Command };

struct TabStop
{
    Stop kind;
    int number; // Options: the frame's number; else TextN or CommandN
};

// One line per frame.
// clang-format off
inline constexpr std::array<TabStop, 54> kTabOrder = {{
    {Stop::Options, 1}, {Stop::Text, 1}, {Stop::Text, 2}, {Stop::Command, 2},
    {Stop::Options, 2}, {Stop::Text, 3}, {Stop::Text, 4}, {Stop::Command, 3},
    {Stop::Options, 3}, {Stop::Text, 5}, {Stop::Text, 6}, {Stop::Command, 4},
    {Stop::Options, 4}, {Stop::Text, 7}, {Stop::Text, 8}, {Stop::Command, 5},
    {Stop::Options, 5}, {Stop::Text, 9}, {Stop::Text, 10}, {Stop::Command, 6},
    {Stop::Options, 6}, {Stop::Text, 11}, {Stop::Text, 12}, {Stop::Command, 7},
    {Stop::Options, 7}, {Stop::Text, 13}, {Stop::Text, 14}, {Stop::Command, 8},
    {Stop::Options, 8}, {Stop::Text, 15}, {Stop::Text, 16}, {Stop::Command, 9},
    {Stop::Options, 9}, {Stop::Text, 17}, {Stop::Text, 18}, {Stop::Command, 10},
    {Stop::Command, 11}, {Stop::Text, 19}, {Stop::Text, 20}, {Stop::Command, 12},
    {Stop::Options, 10},
    {Stop::Options, 12}, {Stop::Text, 21}, {Stop::Text, 22}, {Stop::Command, 13},
    {Stop::Options, 13}, {Stop::Text, 23}, {Stop::Text, 24}, {Stop::Command, 14},
    {Stop::Options, 14}, {Stop::Text, 25}, {Stop::Text, 26}, {Stop::Command, 15},
    {Stop::Command, 1},
}};
// clang-format on

// Not in the design: the computer clock's own offset when it differs from the clock zone,
// on the clock-zone frame's top line, the only room the frame has for it: all of the line
// between the side borders, for "PCの時計: UTC−3:30".
inline constexpr Label kComputerClockLabel = {0, 11, 15, 0, 1905, 240, {}};

// The single controls.
inline constexpr int kCloseButton = 1;            // Command1 "終了"
inline constexpr int kMapFrame = 10;              // Frame10
inline constexpr int kClockZoneFrame = 11;        // Frame11
inline constexpr int kClockZoneLabel = 46;        // Label46 "内蔵時計の設定時刻"
inline constexpr int kClockZoneOffsetBox = 19;    // Text19
inline constexpr int kClockZoneNameBox = 20;      // Text20
inline constexpr int kClockZoneChangeButton = 11; // Command11 "変更"
inline constexpr int kClockZoneOkButton = 12;     // Command12 "OK"
inline constexpr std::array<int, 2> kHiddenOptions = {46, 47};

// The numbering that every slot and popup shares (slot k, row r; popup p, row r).
// clang-format off
constexpr int slotFrame(int slot) { return slot; }
constexpr int slotOption(int slot, int row) { return 5 * slot - 5 + row; }
constexpr int slotLabel(int slot, int row) { return 5 * slot - 5 + row; }
constexpr int slotOffsetBox(int slot) { return 2 * slot - 1; }
constexpr int slotNameBox(int slot) { return 2 * slot; }
constexpr int slotEnterButton(int slot) { return slot + 1; }
constexpr int mapOption(int map) { return 47 + map; }
constexpr int mapLabel(int map) { return 46 + map; }
constexpr int popupFrame(int popup) { return 11 + popup; }
// Row 1 hidden, 2 preset city, 3 custom city (design.h).
constexpr int popupOption(int popup, int row) { return 48 + 3 * popup + row; }
constexpr int popupLabel(int popup, int row) { return 47 + 3 * popup + row; }
constexpr int popupOffsetBox(int popup) { return 19 + 2 * popup; }
constexpr int popupNameBox(int popup) { return 20 + 2 * popup; }
constexpr int popupEnterButton(int popup) { return 12 + popup; }
// clang-format on

} // namespace orvanta::form2
