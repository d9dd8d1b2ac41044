// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "zone_rules.h"

#include <cstring>
#include <limits>

namespace orvanta {

std::optional<ZoneState> ZoneRules::state(const char *zoneId, const QDateTime &utc)
{
    const QByteArray id = QByteArray::fromRawData(zoneId, qsizetype(std::strlen(zoneId)));
    auto it = m_zones.find(id);
    if (it == m_zones.end()) {
        const QByteArray own(zoneId); // the zone keeps its id; the caller's text may go
        Period period;
        period.zone = QTimeZone(own);
        it = m_zones.insert(own, period);
    }
    Period &period = *it;
    // An instant that is no instant must leave no period behind that could cover others.
    if (!period.zone.isValid() || !utc.isValid())
        return std::nullopt;

    const qint64 now = utc.toMSecsSinceEpoch();
    // Also when the clock went back before the period was found: the offset before `from`
    // is not known to be the same.
    if (period.checked && now >= period.from && now < period.until)
        return period.state;

    ++m_queries;
    const QTimeZone::OffsetData data = period.zone.offsetData(utc);
    // Summer time adds to the standard offset. A zone whose rules subtract an hour for part
    // of the year (Morocco in Ramadan) is then on its standard time less an hour, which is
    // no summer time either.
    period.state = {data.offsetFromUtc, data.daylightTimeOffset > 0};
    const QTimeZone::OffsetData next = period.zone.nextTransition(utc);
    period.from = now;
    period.until =
        next.atUtc.isValid() ? next.atUtc.toMSecsSinceEpoch() : std::numeric_limits<qint64>::max();
    period.checked = true;
    return period.state;
}

} // namespace orvanta
