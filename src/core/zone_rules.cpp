// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "zone_rules.h"

#include <unicode/stringpiece.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <cstring>
#include <limits>

namespace orvanta {

namespace {

// The offsets that zones on earth keep, Baker Island's -12 to Kiribati's +14.
constexpr int kWestmostOffset = -12 * 3600;
constexpr int kEastmostOffset = 14 * 3600;

// Whether the id names a zone of the time-zone database, its links and Etc zones included.
// QTimeZone also takes what no database names: offsets ("UTC+05:30", whose offset data
// Qt 6.4 cannot give) and any other text as a POSIX rule ("<+99>-99", even "garbage", at
// UTC+0). A stored id is a hand edit away from any of them.
bool isDatabaseZone(const QByteArray &id)
{
    if (id.isEmpty()) // QTimeZone("") is the computer's own zone
        return false;
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString canonical;
    UBool isSystemId = false;
    icu::TimeZone::getCanonicalID(
        icu::UnicodeString::fromUTF8(icu::StringPiece(id.constData(), int32_t(id.size()))),
        canonical, isSystemId, status);
    if (U_SUCCESS(status) && isSystemId)
        return true;
    // A zone newer than ICU's own data (America/Ciudad_Juarez for ICU 72) is one of the
    // system's database if Qt lists it; Qt lists the offset ids beside them, which are none.
    const bool offsetId = id.startsWith("UTC+") || id.startsWith("UTC-");
    return !offsetId && QTimeZone::isTimeZoneIdAvailable(id);
}

// Qt answers an offset it does not have with INT_MIN; a rule may state any number of hours.
bool isRealOffset(const QTimeZone::OffsetData &data)
{
    return data.offsetFromUtc >= kWestmostOffset && data.offsetFromUtc <= kEastmostOffset &&
           data.daylightTimeOffset != std::numeric_limits<int>::min();
}

} // namespace

std::optional<ZoneState> ZoneRules::state(const char *zoneId, const QDateTime &utc)
{
    const QByteArray id = QByteArray::fromRawData(zoneId, qsizetype(std::strlen(zoneId)));
    auto it = m_zones.find(id);
    if (it == m_zones.end()) {
        const QByteArray own(zoneId); // the zone keeps its id; the caller's text may go
        Period period;
        if (isDatabaseZone(own))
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
    if (isRealOffset(data))
        period.state = ZoneState{data.offsetFromUtc, data.daylightTimeOffset > 0};
    else
        period.state = std::nullopt;
    const QTimeZone::OffsetData next = period.zone.nextTransition(utc);
    period.from = now;
    period.until =
        next.atUtc.isValid() ? next.atUtc.toMSecsSinceEpoch() : std::numeric_limits<qint64>::max();
    period.checked = true;
    return period.state;
}

} // namespace orvanta
