// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT

// An instant of the computer clock, a clock zone text and a zone offset from the fuzzer,
// through the zone clock into the three text forms. Checks that every text has its form's
// shape and says what the zone time says, and that zones keep their distances in hours.
// The same bytes then serve as a stored zone id and as an offset in seconds: a zone is taken
// only with an offset from -12 to +14 hours, and any int is written as an offset that reads
// back to itself.
#include "city_clock.h"
#include "settings.h"
#include "zone_clock.h"
#include "zone_rules.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace orvanta;
using namespace Qt::StringLiterals;

namespace {

[[noreturn]] void fail(const char *what, const QDateTime &now, const QString &clockZone,
                       double zone)
{
    std::fprintf(stderr, "%s: now %s, clock zone \"%s\", zone %.17g\n", what,
                 now.toString(Qt::ISODateWithMs).toUtf8().constData(),
                 clockZone.toUtf8().constData(), zone);
    std::abort();
}

bool twoDigits(const QString &text, qsizetype at, int value)
{
    return text.size() >= at + 2 && text[at].isDigit() && text[at + 1].isDigit() &&
           text.mid(at, 2).toInt() == value;
}

// Reads the text back against the time it claims to show.
bool hasForm(const QString &text, const QDateTime &time, TextForm form)
{
    const QDate d = time.date();
    const QTime t = time.time();
    switch (form) {
    case TextForm::SlotTime: // "dd日 hh:mm"
        return text.size() == 9 && twoDigits(text, 0, d.day()) && text.mid(2, 2) == u"日 " &&
               twoDigits(text, 4, t.hour()) && text[6] == u':' && twoDigits(text, 7, t.minute());
    case TextForm::PopupDate: { // "mm月dd日(aaa)"
        static constexpr char16_t kSundayFirst[] = u"日月火水木金土";
        return text.size() == 9 && twoDigits(text, 0, d.month()) && text[2] == u'月' &&
               twoDigits(text, 3, d.day()) && text.mid(5, 2) == u"日(" &&
               text[7] == QChar(kSundayFirst[d.dayOfWeek() % 7]) && text[8] == u')';
    }
    case TextForm::PopupTime: { // "AM/PM hh:nn:ss"
        const int h = t.hour();
        return text.size() == 11 && text.left(3) == (h < 12 ? u"AM " : u"PM ") &&
               twoDigits(text, 3, (h + 11) % 12 + 1) && text[5] == u':' &&
               twoDigits(text, 6, t.minute()) && text[8] == u':' && twoDigits(text, 9, t.second());
    }
    }
    return false;
}

void checkTexts(const std::optional<QDateTime> &time, const QDateTime &now,
                const QString &clockZone, double zone)
{
    for (TextForm form : {TextForm::SlotTime, TextForm::PopupDate, TextForm::PopupTime}) {
        const QString text = zoneText(time, form);
        if (!time || !time->isValid()) {
            if (!text.isEmpty())
                fail("a text for no time", now, clockZone, zone);
        } else if (!hasForm(text, *time, form)) {
            fail(qPrintable(QStringLiteral("text \"") + text +
                            QStringLiteral("\" is not of its form")),
                 now, clockZone, zone);
        }
    }
}

// "UTC+5:45", "UTC\u22123:30": read back to seconds, or none when the text is not of that form.
std::optional<qint64> offsetBack(const QString &text)
{
    if (text.size() < 5 || !text.startsWith(u"UTC") || (text[3] != u'+' && text[3] != u'\u2212'))
        return std::nullopt;
    const QStringList parts = text.mid(4).split(u':');
    if (parts.size() > 3)
        return std::nullopt;
    qint64 seconds = 0;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString &part = parts[i];
        bool ok = false;
        const qint64 value = part.toLongLong(&ok);
        // Hours without a leading zero; minutes and seconds in two digits, below 60.
        if (!ok || part.isEmpty() || !part[0].isDigit() ||
            (i == 0 ? part.size() > 1 && part[0] == u'0' : part.size() != 2 || value >= 60))
            return std::nullopt;
        seconds = seconds * 60 + value;
    }
    // As short as it can be: no ":00" left over.
    if (parts.size() == 1)
        seconds *= 3600;
    else if (parts.size() == 2)
        seconds *= 60;
    if ((parts.size() == 3 && parts[2] == u"00") || (parts.size() == 2 && parts[1] == u"00"))
        return std::nullopt;
    return text[3] == u'+' ? seconds : -seconds;
}

template <typename T> T take(const uint8_t *&data, size_t &size)
{
    T value{};
    const size_t n = std::min(size, sizeof value);
    std::memcpy(&value, data, n);
    data += n;
    size -= n;
    return value;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // A zone with daylight saving, so that instants fall into its gaps and repeated hours.
    setenv("TZ", "Europe/Berlin", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 1024)
        return 0;
    const auto msecs = take<int64_t>(data, size);
    const auto flags = take<uint8_t>(data, size);
    const auto rawZone = take<double>(data, size);
    const QString clockZone =
        QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));

    // Within some 300,000 years of 1970: the computer clock's local time, or UTC.
    const qint64 range = Q_INT64_C(10000000000000000);
    const QDateTime now =
        QDateTime::fromMSecsSinceEpoch(msecs % range, flags & 1 ? Qt::UTC : Qt::LocalTime);
    const ZoneClock clock(now, clockZone);
    const std::optional<double> c = readNumber(clockZone);

    const QDateTime wall(
        now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()), Qt::UTC);
    for (double zone : kZoneCatalogue) {
        const std::optional<QDateTime> time = clock.zoneTime(zone);
        checkTexts(time, now, clockZone, zone);
        if (!c) {
            // No clock zone: zone 0 shows nothing, every other zone the computer clock.
            if (zone == 0 ? time.has_value() : (!time || *time != wall))
                fail("a clock zone that is no number", now, clockZone, zone);
        } else if (zone == *c && (!time || *time != wall)) {
            fail("the clock zone does not show the computer clock", now, clockZone, zone);
        }
    }

    // Zones keep their distance: one second of slack for a clock zone that is no whole second.
    if (c && std::fabs(*c) < 1e6 && now.isValid()) {
        const std::optional<QDateTime> tokyo = clock.zoneTime(9);
        const std::optional<QDateTime> newYork = clock.zoneTime(-5);
        if (!tokyo || !newYork || std::llabs(newYork->secsTo(*tokyo) - 14 * 3600) > 1)
            fail("9 and -5 are not 14 hours apart", now, clockZone, *c);
    }

    // Any number at all as the zone: the guard against shifts beyond any calendar.
    const std::optional<QDateTime> odd = clock.zoneTime(rawZone);
    checkTexts(odd, now, clockZone, rawZone);

    // Any int as an offset, INT_MIN included.
    const auto offset = int(quint32(quint64(msecs)));
    const QString offsetText = utcOffsetText(offset);
    if (offsetBack(offsetText) != std::optional<qint64>(offset))
        fail(qPrintable(u"offset text \""_s + offsetText + u"\" is not the offset"_s), now,
             clockZone, offset);
    if (!readNumber(typedOffsetText(offset)))
        fail("a typed offset that reads as no number", now, clockZone, offset);

    // The text as a stored zone id, beside the offset typed as the clock zone text.
    const QByteArray zoneId = clockZone.toLatin1();
    ZoneRules rules;
    const std::optional<ZoneState> state = rules.state(zoneId.constData(), now);
    if (state && (state->offsetSeconds < -12 * 3600 || state->offsetSeconds > 14 * 3600))
        fail("a zone taken with an offset no zone keeps", now, clockZone, state->offsetSeconds);
    const CityTime city = CityClock(now, rules).customCity(Offset{c}, zoneId);
    checkTexts(city.time, now, clockZone, 0);
    if (city.utcOffsetSeconds &&
        (*city.utcOffsetSeconds < -12 * 3600 || *city.utcOffsetSeconds > 14 * 3600))
        fail("a city shown at an offset no zone keeps", now, clockZone, *city.utcOffsetSeconds);
    if (city.time && city.utcOffsetSeconds &&
        !offsetBack(cityHint(QString(), city).section(u'\n', 0, 0)))
        fail("a hint without its offset", now, clockZone, *city.utcOffsetSeconds);
    return 0;
}
