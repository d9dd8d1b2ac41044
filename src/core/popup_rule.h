// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#pragma once

// The popups' one rule: which of the main window's three boxes shows which popup under each
// map, what the tick's popup update does to the boxes, and what choosing a popup's row or a
// map in the dialog does to them. Without widgets: the main window and the dialog's choices
// apply what it gives. Boxes are numbered by place (design.h): 1 left, 2 centre, 3 right.

#include "city_clock.h"
#include "design.h"
#include "settings.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace orvanta {

// The box of popup 1, 2, 3 under map 0..4. Map 0 is "no map option selected", which places
// the popups as maps 1 and 3 do. Maps 2 and 4 are centred on Greenwich rather than the
// Pacific, so each popup moves one box to the right and popup 3 wraps round to the left.
inline constexpr std::array<std::array<int, kPopupCount>, kMapCount + 1> kPopupBoxOfMap = {{
    {1, 2, 3}, // no map
    {1, 2, 3}, // map 1
    {2, 3, 1}, // map 2
    {1, 2, 3}, // map 3
    {2, 3, 1}, // map 4
}};

// The box that map `map` shows popup `popup` in.
constexpr int popupBox(int map, int popup)
{
    return kPopupBoxOfMap.at(map).at(popup - 1);
}

// The popup that map `map` places in box `box`.
constexpr int popupInBox(int map, int box)
{
    for (int p = 1; p <= kPopupCount; ++p) {
        if (popupBox(map, p) == box)
            return p;
    }
    return 0;
}

// The placement passes of the tick, one per map key, in this order. A later pass rewrites the
// boxes of an earlier one, so when several keys read true (or cannot be read), the placement
// of maps 2 and 4 is the one left on the window.
inline constexpr std::array<int, kMapCount> kPassMaps = {1, 3, 2, 4};

// Where a box's top line comes from: the caption of the popup's preset label in the dialog,
// or what the dialog's custom name box holds now, typed and not yet stored included.
enum class PopupName {
    Preset,
    Custom,
};

// One step of the tick's popup update on one box, for the popup that the pass places there.
struct PopupStep
{
    enum Kind {
        Hide, // its lines keep their texts
        Show,
        Name,  // the top line, from `name`
        Lines, // the middle and bottom lines: the popup's date and time texts
    };
    Kind kind;
    int box;
    int popup;
    PopupName name = PopupName::Preset; // Name steps only

    bool operator==(const PopupStep &) const = default;
};

// The tick's popup update, step by step in the designed order: passes 1 to 4 over maps 1, 3,
// 2, 4, each run unless its map flag reads "false" (an absent or unreadable flag runs it),
// boxes from left to right within a pass. By the popup's choice: hidden (or no number) hides
// the box; the preset city shows it, sets its name and its lines; the custom city sets its
// name, shows it and sets its lines; any other number leaves the box as it is. No pass that
// runs (every flag "false") gives no step.
std::vector<PopupStep> popupUpdate(const Readings &readings);

// A popup's middle and bottom lines for this tick.
struct PopupTexts
{
    QString date, time;
    CityTime city; // for the box's tooltip
};

// By the popup's choice: hidden (or no number) gives empty lines; the preset city its zone's
// date and time; the custom city the zone of its stored offset, or, with no zone to show, an
// empty date and the stored offset itself on the time line, as any other number gives too.
PopupTexts popupTexts(int popup, const StoredCity &stored, const CityClock &zones);

// What choosing row `row` of popup p's group in the dialog does to the popup's box under the
// map selected there (0: none), in this order: the box shown or hidden, the choice stored
// (hidden and preset also store the empty custom city), then the top line set, if `name`.
struct PopupRowEffect
{
    bool runs = false; // false: the preset city with no map selected, or no such row
    int box = 0;
    bool visible = false;
    std::optional<PopupName> name; // none: the top line keeps its text
    bool storesEmptyCity = false;
};
PopupRowEffect popupRowEffect(int map, int popup, int row);

// A map chosen in the dialog: each popup's box under the new map, shown unless the popup's
// row is hidden (a popup with no row selected, 0, counts as not hidden), by popup 1..3. The
// lines follow at the next tick.
struct PopupBoxShown
{
    int box;
    bool visible;
};
std::array<PopupBoxShown, kPopupCount> popupBoxesOnMap(int map,
                                                       const std::array<int, kPopupCount> &rows);

} // namespace orvanta
