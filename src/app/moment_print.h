// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#pragma once

// orvanta --at "2027-01-05 10:00" [--city NAME]: every shown city's time at that moment, as
// the window's comparing mode shows and copies it, from the settings file, with no display.

#include "language.h"
#include "settings.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace orvanta {

class ZoneRules;

struct MomentAnswer
{
    QString out; // one line per shown city, slots then popups
    QString err; // one line, for a moment that is none or a city that has no name here
    int status = 0;
};

// The moment `at` is read on the clock of `city` (the clock zone's city when none), the date
// and time it leaves out taken from that city's clock at `utcNow`.
MomentAnswer answerMoment(const Readings &readings, const QString &at,
                          const std::optional<QString> &city, const QDateTime &utcNow,
                          Language language, ZoneRules &rules);

// The whole command: reads the settings file without changing anything in its folder, prints
// and gives the exit status: 0, or 2 for a moment or a city that cannot be read.
int printMoment(const QString &at, const std::optional<QString> &city, Language language);

} // namespace orvanta
