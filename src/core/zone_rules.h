// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#pragma once

// The real zone rules of the system's time-zone database (Debian's tzdata, through
// QTimeZone), asked as seldom as the rules allow: a zone's offset holds until its next
// transition, so a clock ticking every second asks the database about twice a year.

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QTimeZone>

#include <optional>

namespace orvanta {

// A zone's state at one instant.
struct ZoneState
{
    int offsetSeconds = 0; // east of UTC, summer time included
    bool summerTime = false;
    bool operator==(const ZoneState &) const = default;
};

class ZoneRules
{
public:
    // None when the database does not name the zone, or when its offset at `utc` is none
    // that a zone on earth keeps (outside -12..+14 hours): the caller then shows what it
    // would for a zone the system does not know.
    std::optional<ZoneState> state(const char *zoneId, const QDateTime &utc);

    // How often the database was asked since construction, so that tests and benchmarks can
    // see what the kept offsets save.
    quint64 databaseQueries() const { return m_queries; }

private:
    struct Period
    {
        QTimeZone zone;
        bool checked = false;           // the state below holds for [from, until)
        qint64 from = 0, until = 0;     // milliseconds since the epoch
        std::optional<ZoneState> state; // none: no real offset in the period
    };

    QHash<QByteArray, Period> m_zones;
    quint64 m_queries = 0;
};

} // namespace orvanta
