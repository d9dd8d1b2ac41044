// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#pragma once

// frmSplash's design in twips: the frame, the four labels and the logo.

#include "project_facts.h"

#include <QStringView>
#include <Qt>

#include <array>

namespace orvanta::splash {

inline constexpr int kClientWidth = 6810;
inline constexpr int kClientHeight = 3750;

struct Box
{
    QStringView name;
    int left, top, width, height;
};

inline constexpr Box kFrame{u"Frame1", 120, 0, 6600, 3690};
inline constexpr Box kLogo{u"imgLogo", 240, 1080, 1575, 1545}; // in Frame1, stretched

// In Frame1, each in the design face, sizing itself to its text (the width is the design's).
struct Label
{
    Box box;
    QStringView text;
    double pointSize;
    bool italic; // all are bold
    Qt::Alignment alignment;
};

inline constexpr std::array<Label, 4> kLabels = {{
    {{u"lblProductName", 1680, 480, 4620, 720}, u"Orvanta", 36, false, Qt::AlignLeft},
    {{u"lblVersion", 2760, 1440, 1920, 555}, u"Ver" ORVANTA_VERSION, 27.75, false, Qt::AlignRight},
    {{u"Label1", 1680, 2280, 4875, 405}, u"© 2026 Orvanta", 20.25, true, Qt::AlignLeft},
    // The maker's name follows three spaces.
    {{u"lblCompany", 2400, 3000, 3375, 435}, u"   Orvanta Project", 21.75, true, Qt::AlignLeft},
}};

} // namespace orvanta::splash
