// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#pragma once

// Zones, preset cities and the times shown for them. By design every time is the computer
// clock's local wall time shifted by (zone - clock zone) hours, with no time-zone database;
// each preset city also names its real zone for the "夏時間を反映する" choice (city_clock.h).

#include "design.h"

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <optional>

namespace orvanta {

struct PresetCity
{
    QStringView name;
    double zone;        // the designed fixed offset
    const char *zoneId; // the city's zone in the system's time-zone database (IANA)
};

// Rows 1..4 of slot 1..9.
const PresetCity &slotPreset(int slot, int row);
// Popup 1..3.
const PresetCity &popupPreset(int popup);

// The zone times of one instant of the computer clock under one clock zone text.
class ZoneClock
{
public:
    // `clockZone` none: the clock zone text is not a number.
    ZoneClock(const QDateTime &localNow, std::optional<double> clockZone);
    ZoneClock(const QDateTime &localNow, QStringView clockZoneText);

    // Nothing when the clock zone is no number and the zone is 0 (the shift cannot be
    // formed); every other zone then shows the local time unshifted.
    std::optional<QDateTime> zoneTime(double zone) const;
    // The computer's wall time itself, whole seconds, as a plain calendar value.
    QDateTime wall() const { return m_wall; }

private:
    QDateTime m_wall; // local wall time as a plain calendar value, whole seconds
    std::optional<double> m_clockZone;
};

enum class TextForm {
    SlotTime,  // "dd日 hh:mm"
    PopupDate, // "mm月dd日(aaa)"
    PopupTime, // "AM/PM hh:nn:ss"
};

// The text of a zone time in one form; the empty text for nothing.
QString zoneText(const std::optional<QDateTime> &time, TextForm form);

} // namespace orvanta
