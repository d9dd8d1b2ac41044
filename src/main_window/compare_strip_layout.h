// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#pragma once

// The comparing strip's layout, in twips: one row of controls laid over the foot of the map.

#include "moment.h"
#include "twips.h"
#include "zone_clock.h"

#include <QStringView>

#include <array>

namespace orvanta::strip {

inline constexpr int kWidth = 11790;
inline constexpr int kHeight = 420;

// Where the strip lies on Picture1, by map. The popup boxes stand at the top of every map
// (only which popup a box shows changes with the map) and the slots below the picture, so the
// foot of the map, over the Southern Ocean and Antarctica on all four, covers neither.
inline constexpr std::array<TwipsGeometry, kMapCount> kPlaces = {{
    {600, 6990, kWidth, kHeight}, // map 1: 150°E in the middle
    {600, 6990, kWidth, kHeight}, // map 2: Greenwich in the middle
    {600, 6990, kWidth, kHeight}, // map 3: as map 1, with the hour meridians labelled at the top
    {600, 6990, kWidth, kHeight}, // map 4: as map 2, likewise
}};

enum class Kind {
    CityLabel,     // the reference city
    DateBox,       // its date, typed as "2027-01-05" or "1/5"
    WeekdayLabel,  // "(火)"
    TimeBox,       // its time, typed as "10:00", "1000" or "10"
    DistanceLabel, // "今から +12時間30分", or why a typed text was not taken
    StepButton,
    CopyButton,
    NowButton,
};

struct Control
{
    Kind kind;
    QStringView name; // objectName
    TwipsGeometry geometry;
    QStringView caption;
    QStringView accessibleName;
    MomentStep step = MomentStep::Quarter; // StepButton
    int notches = 0;                       // StepButton
};

// Left to right, which is also the tab order.
// clang-format off
inline constexpr std::array<Control, 13> kControls = {{
    {Kind::CityLabel,     u"compareCity",     {60, 45, 1110, 330},   {},          u"基準の都市"},
    {Kind::DateBox,       u"compareDate",     {1230, 45, 1170, 330}, {},          u"基準の都市の日付"},
    {Kind::WeekdayLabel,  u"compareWeekday",  {2430, 45, 330, 330},  {},          u"曜日"},
    {Kind::TimeBox,       u"compareTime",     {2790, 45, 660, 330},  {},          u"基準の都市の時刻"},
    {Kind::DistanceLabel, u"compareDistance", {3510, 45, 2100, 330}, {},          u"今からの時間"},
    {Kind::StepButton,    u"compareDayBack",     {5640, 45, 600, 330}, u"−1日",   u"1日前",   MomentStep::Day,     -1},
    {Kind::StepButton,    u"compareHourBack",    {6270, 45, 750, 330}, u"−1時間", u"1時間前", MomentStep::Hour,    -1},
    {Kind::StepButton,    u"compareQuarterBack", {7050, 45, 690, 330}, u"−15分",  u"15分前",  MomentStep::Quarter, -1},
    {Kind::StepButton,    u"compareQuarterOn",   {7770, 45, 690, 330}, u"+15分",  u"15分後",  MomentStep::Quarter, 1},
    {Kind::StepButton,    u"compareHourOn",      {8490, 45, 750, 330}, u"+1時間", u"1時間後", MomentStep::Hour,    1},
    {Kind::StepButton,    u"compareDayOn",       {9270, 45, 600, 330}, u"+1日",   u"1日後",   MomentStep::Day,     1},
    {Kind::CopyButton,    u"compareCopy",        {9930, 45, 780, 330}, u"コピー", u"各都市の時刻をコピー"},
    {Kind::NowButton,     u"compareNow",         {10770, 45, 960, 330}, u"今に戻る", u"今に戻る"},
}};
// clang-format on

} // namespace orvanta::strip
