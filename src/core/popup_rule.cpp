// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "popup_rule.h"

#include "zone_clock.h"

namespace orvanta {

std::vector<PopupStep> popupUpdate(const Readings &readings)
{
    std::vector<PopupStep> steps;
    for (int map : kPassMaps) {
        // Only "false" skips a pass; a key that cannot be read runs it.
        if (readings.mapFlags.of(map) == false)
            continue;
        for (int box = 1; box <= kPopupBoxCount; ++box) {
            const int p = popupInBox(map, box);
            const ChoiceReading &choice = readings.city(CityKey::popup(p)).choice;
            if (!choice.comparable || choice.value == kPopupHidden) {
                steps.push_back({PopupStep::Hide, box, p});
            } else if (choice.value == kPopupPreset) {
                steps.push_back({PopupStep::Show, box, p});
                steps.push_back({PopupStep::Name, box, p, PopupName::Preset});
                steps.push_back({PopupStep::Lines, box, p});
            } else if (choice.value == kPopupCustom) {
                steps.push_back({PopupStep::Name, box, p, PopupName::Custom});
                steps.push_back({PopupStep::Show, box, p});
                steps.push_back({PopupStep::Lines, box, p});
            }
            // Any other number leaves the box as it is.
        }
    }
    return steps;
}

PopupTexts popupTexts(int popup, const StoredCity &stored, const CityClock &zones)
{
    const auto textsOf = [](const CityTime &city) {
        return PopupTexts{zoneText(city.time, TextForm::PopupDate),
                          zoneText(city.time, TextForm::PopupTime), city};
    };
    const ChoiceReading &choice = stored.choice;
    // A choice that is no number counts as hidden.
    if (!choice.comparable || choice.value == kPopupHidden)
        return {};
    if (choice.value == kPopupPreset)
        return textsOf(zones.preset(popupPreset(popup)));
    if (choice.value == kPopupCustom) {
        const CityTime city = zones.customCity(stored.offset, stored.zone.toLatin1());
        if (city.time)
            return textsOf(city);
    }
    // No zone to show: the stored offset itself stands on the time line.
    return {QString(), stored.offsetText, {}};
}

PopupRowEffect popupRowEffect(int map, int popup, int row)
{
    const int box = popupBox(map, popup);
    switch (row) {
    case kPopupHidden:
        return {true, box, false, std::nullopt, true};
    case kPopupPreset:
        // Without a map there is no placement to show the city in.
        if (map == 0)
            return {};
        return {true, box, true, PopupName::Preset, true};
    case kPopupCustom:
        // The stored custom city stays as last confirmed; only "入力" stores a new one.
        return {true, box, true, PopupName::Custom, false};
    }
    return {};
}

std::array<PopupBoxShown, kPopupCount> popupBoxesOnMap(int map,
                                                       const std::array<int, kPopupCount> &rows)
{
    std::array<PopupBoxShown, kPopupCount> boxes{};
    for (int p = 1; p <= kPopupCount; ++p)
        boxes[p - 1] = {popupBox(map, p), rows[p - 1] != kPopupHidden};
    return boxes;
}

} // namespace orvanta
