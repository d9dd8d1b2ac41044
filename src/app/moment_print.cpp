// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "moment_print.h"

#include "compared_cities.h"
#include "settings_keys.h"
#include "settings_store.h"
#include "zone_rules.h"

#include <cstdio>

namespace orvanta {

using namespace Qt::StringLiterals;

namespace {

// Turns a typed date or time into one line per shown city. printMoment gathers the settings and
// the current time, hands them to answerMoment and prints the two texts it returns. answerMoment
// writes nothing itself: a failure comes back as an error text with status 2 and no output.
QString say(Language language, const char16_t *english, const char16_t *japanese)
{
    return QString::fromUtf16(language == Language::Japanese ? japanese : english);
}

void print(FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

} // namespace

MomentAnswer answerMoment(const Readings &readings, const QString &at,
                          const std::optional<QString> &city, const QDateTime &utcNow,
                          Language language, ZoneRules &rules)
{
    const auto fail = [](const QString &line) {
        return MomentAnswer{{}, u"orvanta: "_s + line + u'\n', 2};
    };
    ComparedCity reference = clockZoneCity(readings);
    if (city) {
        const std::optional<ComparedCity> found = findCity(readings, *city);
        if (!found)
            return fail(say(language, u"No city is named '%1'.", u"'%1' という都市はありません。")
                            .arg(*city));
        reference = *found;
    }
    const CityAt referenceAt = comparedCityAt(reference, readings, rules);
    const QDateTime now = wholeMinute(utcNow);
    const CityTime shownNow = referenceAt(now);
    // An empty result is carried on from here: a city without a time, unreadable text and a wall
    // time without an instant all end in the one message below.
    const std::optional<QDateTime> wall =
        shownNow.time ? typedWall(at, *shownNow.time) : std::nullopt;
    const std::optional<QDateTime> instant =
        wall ? instantAtWall(referenceAt, *wall, now) : std::nullopt;
    if (!instant)
        return fail(say(language, u"'%1' is no date or time (2027-01-05 10:00, 1/5, 10:00).",
                        u"'%1' は日時として読めません（2027-01-05 10:00、1/5、10:00）。")
                        .arg(at));
    // The year is read on the reference city's clock, not in UTC: 08:00 on 2027-01-01 in Tokyo is
    // still 2026 in UTC, but gives 2027 here.
    const int year = referenceAt(*instant).time->date().year();
    const QStringList lines = momentLines(shownCities(readings), readings, *instant, year, rules);
    // join() puts newlines only between lines, so the last one is added, and no cities means no
    // output at all.
    return {lines.isEmpty() ? QString() : lines.join(u'\n') + u'\n', {}, 0};
}

int printMoment(const QString &at, const std::optional<QString> &city, Language language)
{
    SettingsStore store(keys::application(), SettingsStore::ReadOnly{});
    const Settings settings(store);
    ZoneRules rules;
    const MomentAnswer answer = answerMoment(settings.readings(), at, city,
                                             QDateTime::currentDateTimeUtc(), language, rules);
    print(stdout, answer.out);
    print(stderr, answer.err);
    return answer.status;
}

} // namespace orvanta
