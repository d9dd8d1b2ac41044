// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "stored_choices.h"

namespace orvanta {

// Copies the settings into one snapshot through read(), which takes its map flags from
// readMapFlags(); firstMapNotFalse() reduces such flags to a single map number.
MapFlags readMapFlags(const Settings &settings)
{
    MapFlags flags;
    for (int m = 1; m <= kMapCount; ++m)
        flags[m] = settings.mapFlag(m);
    return flags;
}

int firstMapNotFalse(const MapFlags &flags)
{
    for (int m = 1; m <= kMapCount; ++m) {
        // An empty optional compares unequal to false, so {false, none, true, false} gives 2.
        // Testing the optional by itself would ask only whether it holds a value.
        if (flags[m] != false)
            return m;
    }
    return 0;
}

StoredChoices StoredChoices::read(const Settings &settings)
{
    StoredChoices stored;
    stored.mapFlags = readMapFlags(settings);
    for (int k = 1; k <= kSlotCount; ++k) {
        stored.slotChoices[k] = settings.slotChoice(k);
        stored.slotOffsets[k] = settings.slotOffsetText(k);
        stored.slotNames[k] = settings.slotName(k);
        stored.slotZones[k] = settings.slotZone(k);
    }
    for (int p = 1; p <= kPopupCount; ++p)
        stored.popupChoices[p] = settings.popupChoice(p);
    return stored;
}

} // namespace orvanta
