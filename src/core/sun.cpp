// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "sun.h"

#include <libnova/julian_day.h>
#include <libnova/precession.h>
#include <libnova/sidereal_time.h>
#include <libnova/solar.h>

#include <cmath>

namespace orvanta::sun {

Subsolar subsolarPoint(const QDateTime &instant)
{
    // Whole seconds are plenty: the sun moves a quarter of a degree a minute.
    time_t seconds = instant.toSecsSinceEpoch();
    const double julianDay = ln_get_julian_from_timet(&seconds);
    ln_equ_posn j2000{};
    ln_get_solar_equ_coords(julianDay, &j2000);
    // libnova 0.16 gives the sun against the equinox of J2000, though its header says
    // apparent: a third of a degree off by 2024, eight hours' worth of declination at an
    // equinox. Precessed to the equinox of date it meets the almanac.
    ln_equ_posn position{};
    ln_get_equ_prec(&j2000, julianDay, &position);
    // The sun stands over the meridian where the local sidereal time equals its right
    // ascension.
    const double greenwichSidereal = ln_get_apparent_sidereal_time(julianDay) * 15.0;
    double longitude = std::remainder(position.ra - greenwichSidereal, 360.0);
    if (longitude <= -180.0)
        longitude += 360.0;
    return {position.dec, longitude};
}

} // namespace orvanta::sun
