// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "clock.h"

namespace orvanta {

QDateTime SystemClock::localNow() const
{
    return QDateTime::currentDateTime();
}

} // namespace orvanta
