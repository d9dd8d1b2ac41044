// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#pragma once

// Where the sun stands over the earth, for shading the night side of the map.

#include <QDateTime>

namespace orvanta::sun {

// The point of the earth that has the sun in its zenith, in degrees: latitude north,
// longitude east in (-180, 180].
struct Subsolar
{
    double latitude = 0;
    double longitude = 0;
};

// At `instant`, in whatever zone or UTC it is given: only the instant it names counts.
Subsolar subsolarPoint(const QDateTime &instant);

} // namespace orvanta::sun
