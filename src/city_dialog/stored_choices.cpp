// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "stored_choices.h"

namespace orvanta {

// Copies the stored map flags, slot cities and popup cities out of the settings into one value, in
// which later changes to the keys do not show. StoredChoices::read() takes the flags through
// readMapFlags(), and the two comparing functions work on values already read.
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
        // An empty optional is unequal to false, so false, none, true, false gives 2, not 3.
        if (flags[m] != false)
            return m;
    }
    return 0;
}

bool sameChoice(const Choice &a, const Choice &b)
{
    return a.comparable == b.comparable && a.value == b.value;
}

StoredChoices StoredChoices::read(const Settings &settings)
{
    StoredChoices stored;
    stored.mapFlags = readMapFlags(settings);
    for (int k = 1; k <= kSlotCount; ++k) {
        stored.slotCities[k] = {settings.slotChoice(k), settings.slotOffsetText(k),
                                settings.slotName(k), settings.slotZone(k)};
    }
    for (int p = 1; p <= kPopupCount; ++p) {
        stored.popupCities[p] = {settings.popupChoice(p), settings.popupOffsetText(p),
                                 settings.popupName(p), settings.popupZone(p)};
    }
    return stored;
}

} // namespace orvanta
