// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT

// Any text as a moment typed into the comparing strip, or given to --at. What reads as a date
// or time must be one: a valid date, a whole minute, the rest of the shown moment kept; the
// strip's own form of the result must read back to it; and New York's clock by its real rules
// must show that wall time at the instant found for it, or lie past a skipped hour by the
// hour skipped.
#include "moment.h"
#include "zone_clock.h"
#include "zone_rules.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace orvanta;
using namespace Qt::StringLiterals;

namespace {

[[noreturn]] void fail(const char *what, const QString &typed)
{
    std::fprintf(stderr, "%s: \"%s\"\n", what, typed.toUtf8().constData());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString typed = QString::fromUtf8(reinterpret_cast<const char *>(data),
                                            qsizetype(std::min<size_t>(size, 200)));
    const QDateTime shown(QDate(2027, 1, 5), QTime(8, 20), Qt::UTC);
    const std::optional<QDateTime> wall = typedWall(typed, shown);
    const std::optional<TypedMoment> moment = readTypedMoment(typed);
    if (wall.has_value() && !moment)
        fail("a wall time from no typed moment", typed);
    if (!wall)
        return 0;
    if (!wall->isValid() || wall->time().second() != 0 || wall->time().msec() != 0)
        fail("not a whole minute", typed);
    if (!moment->time && wall->time() != shown.time())
        fail("a date alone moved the time", typed);
    if (!moment->date && wall->date() != shown.date())
        fail("a time alone moved the date", typed);
    const QString again = wall->toString(u"yyyy-MM-dd hh:mm"_s);
    if (typedWall(again, shown) != wall)
        fail("the strip's own form does not read back", typed);

    static ZoneRules rules;
    const CityAt newYork = [](const QDateTime &instant) {
        return cityClockAt(instant, true, 9.0, rules).preset(slotPreset(9, 1));
    };
    const std::optional<QDateTime> instant =
        instantAtWall(newYork, *wall, QDateTime(QDate(2027, 1, 5), QTime(0, 0), Qt::UTC));
    if (!instant)
        fail("no instant for a wall time", typed);
    const QDateTime there = *newYork(*instant).time;
    const qint64 off = wall->secsTo(there);
    if (off != 0 && off != 3600)
        fail("the instant shows another wall time", typed);
    return 0;
}
