// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#pragma once

// How a stored text reads as a value: an offset or choice as a number, a flag as a Boolean.
// A reading keeps its failure case (a text that cannot be compared), because each reader
// decides what that failure does: the guarded handlers take the first value, the dialog's
// load step stops. Functions of text only.

#include <QStringView>

#include <optional>

namespace orvanta {

// Reads an offset or choice text as a decimal number: surrounding spaces, a sign, digits and
// one decimal point. Full-width digits, '＋', '－', '．' and the minus sign '−' count as
// their ASCII forms, as Japanese input methods type them. Exponents, hexadecimal, digit
// grouping, "inf" and "nan" are not numbers.
std::optional<double> readNumber(QStringView text);

// A stored flag: "true" or "false" in any letter case; anything else is no flag.
std::optional<bool> flagValue(QStringView text);

// A stored choice compared with 1..count in order.
struct ChoiceReading
{
    bool comparable = false;  // false: the text is no number, so no comparison can be made
    std::optional<int> value; // the value the number equals; none for any other number

    // The guarded readers' rule: an uncomparable text matches the first value tried.
    std::optional<int> matched() const { return comparable ? value : std::optional<int>(1); }

    // Two texts that are no number both select the first row, two numbers that match no row
    // both select none: they select alike.
    bool operator==(const ChoiceReading &) const = default;
};
ChoiceReading readChoice(QStringView text, int count);

// A stored zone offset: its number, and the catalogue zone it selects.
struct Offset
{
    std::optional<double> number; // none: not a number

    // The zone lookup; an offset that is no number counts as zone 0.
    std::optional<double> zone() const;
};

} // namespace orvanta
