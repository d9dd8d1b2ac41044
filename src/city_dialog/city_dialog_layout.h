// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#pragma once

// Form2's design in twips: one list per kind of control, each row its number, the frame it
// sits in (0: the dialog itself), its geometry relative to that parent, and its caption.

#include <QString>

#include <vector>

namespace orvanta::form2 {

inline constexpr int kClientWidth = 12405;
inline constexpr int kClientHeight = 5955;

inline constexpr int kClockZoneFrame = 11;
inline constexpr int kMapFrame = 10;
inline constexpr int kFirstPopupFrame = 12; // popup p is in Frame(11 + p)

struct Control
{
    int number;
    int frame;
    int left, top, width, height; // width 0: sized to the caption
    QString caption;
};

std::vector<Control> frames();
std::vector<Control> options();
std::vector<Control> labels();
std::vector<Control> textBoxes();
std::vector<Control> commands();

// Option and label numbers of slot k, row r (1..5).
constexpr int slotRowNumber(int slot, int row) { return 5 * slot - 5 + row; }
constexpr int slotOffsetBox(int slot) { return 2 * slot - 1; }
constexpr int slotNameBox(int slot) { return 2 * slot; }
constexpr int slotEnterButton(int slot) { return slot + 1; }
// Map m's option; popup p's option for row 1 hide, 2 preset, 3 custom.
constexpr int mapOption(int map) { return 47 + map; }
constexpr int popupOption(int popup, int row) { return 48 + 3 * popup + row; }
constexpr int popupLabel(int popup, int row) { return 47 + 3 * popup + row; }

// Text boxes whose input method is off: offsets are typed as Latin digits.
constexpr bool isOffsetBox(int text) { return text % 2 == 1; }

} // namespace orvanta::form2
