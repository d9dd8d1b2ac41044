// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#pragma once

// Shorthands over the stored-text readers for tests and fuzzers, which check a text's
// outcome in one call; the program reads through the readings (settings.h).

#include "stored_text.h"

namespace orvanta {

// The zone that a stored offset text selects, or none for a number outside the catalogue.
// A text that is not a number cannot be compared, and an uncomparable text counts as
// matching the first zone tried: 0.
inline std::optional<double> lookupZone(QStringView offsetText)
{
    return Offset{readNumber(offsetText)}.zone();
}

// Matches a stored choice text against 1..count in order. A text that is not a number
// matches 1 (the first comparison counts as a match); a number equal to none gives none.
inline std::optional<int> matchChoice(QStringView choiceText, int count)
{
    return readChoice(choiceText, count).matched();
}

} // namespace orvanta
