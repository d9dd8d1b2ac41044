// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#pragma once

// The starting configuration that confirming the first-run setup writes, one row per key in
// the order it is written. Every key is in section time; nothing else is written.

#include <QStringView>

#include <array>

namespace orvanta {

struct TimeEntry
{
    QStringView key;
    QStringView value;
};

inline constexpr std::array<TimeEntry, 16> kFirstRunDefaults = {{
    // Every slot on its first preset city.
    {u"tiiki1", u"1"},
    {u"tiiki2", u"1"},
    {u"tiiki3", u"1"},
    {u"tiiki4", u"1"},
    {u"tiiki5", u"1"},
    {u"tiiki6", u"1"},
    {u"tiiki7", u"1"},
    {u"tiiki8", u"1"},
    {u"tiiki9", u"1"},
    // The first-run flag, then map 1.
    {u"option47", u"true"},
    {u"option48", u"true"},
    // Every popup on its preset city.
    {u"pop1", u"2"},
    {u"pop2", u"2"},
    {u"pop3", u"2"},
    // The clock zone: 9 hours east of UTC, named 東京.
    {u"text19", u"9"},
    {u"text20", u"東京"},
}};

} // namespace orvanta
