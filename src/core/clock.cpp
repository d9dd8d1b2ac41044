// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "clock.h"

namespace orvanta {

QDateTime SystemClock::localNow() const
{
    return QDateTime::currentDateTime();
}

QDateTime SystemClock::utcNow() const
{
    // No conversion through the local zone at all.
    return QDateTime::currentDateTimeUtc();
}

} // namespace orvanta
