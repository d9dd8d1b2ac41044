// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "world_cities.h"

#include "city_clock.h"

#include <QCollator>
#include <QLocale>
#include <QTimeZone>

#include <unicode/locid.h>
#include <unicode/strenum.h>
#include <unicode/timezone.h>
#include <unicode/tznames.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>

namespace orvanta {

using namespace Qt::StringLiterals;

namespace {

QString fromIcu(const icu::UnicodeString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

// What ICU answers for a zone it has no name for: the id's last part, '_' as a space
// ("Montreal"). That is no Japanese name.
bool isIdFallback(const QString &name, const QByteArray &id)
{
    QString last = QString::fromLatin1(id.mid(id.lastIndexOf('/') + 1));
    last.replace(u'_', u' ');
    return name == last;
}

// ICU names zones by CLDR's ids, which keep old spellings (Asia/Katmandu, Asia/Calcutta);
// the system's database lists the current ones, and may drop the old links altogether. ICU 72
// has no IANA lookup of its own, so take the id the system lists, else the zone of the same
// rules and the same country that it lists (Asia/Kathmandu), else the old id if the system
// still opens it (America/Nipigon, a link to Toronto). Empty: the system lacks the zone.
QByteArray systemZoneId(const icu::UnicodeString &cldrId)
{
    std::string utf8;
    cldrId.toUTF8String(utf8);
    const QByteArray id(utf8.data(), qsizetype(utf8.size()));
    if (QTimeZone::isTimeZoneIdAvailable(id))
        return id;
    UErrorCode status = U_ZERO_ERROR;
    char region[8] = {};
    icu::TimeZone::getRegion(cldrId, region, sizeof region, status);
    const int count = icu::TimeZone::countEquivalentIDs(cldrId);
    for (int i = 0; U_SUCCESS(status) && i < count; ++i) {
        const icu::UnicodeString other = icu::TimeZone::getEquivalentID(cldrId, i);
        std::string otherUtf8;
        other.toUTF8String(otherUtf8);
        const QByteArray otherId(otherUtf8.data(), qsizetype(otherUtf8.size()));
        UErrorCode otherStatus = U_ZERO_ERROR;
        char otherRegion[8] = {};
        icu::TimeZone::getRegion(other, otherRegion, sizeof otherRegion, otherStatus);
        if (U_SUCCESS(otherStatus) && qstrcmp(region, otherRegion) == 0 &&
            QTimeZone::isTimeZoneIdAvailable(otherId))
            return otherId;
    }
    return QTimeZone(id).isValid() ? id : QByteArray();
}

} // namespace

QString searchKey(QStringView text)
{
    QString key = text.toString().normalized(QString::NormalizationForm_KC);
    QString folded;
    folded.reserve(key.size());
    for (QChar c : std::as_const(key)) {
        const char16_t u = c.unicode();
        // The plain code-point shift, not ICU's Hiragana-Katakana transliterator: for the
        // kana block the two agree, and the shift needs no rules loaded.
        if ((u >= 0x3041 && u <= 0x3096) || u == 0x309D || u == 0x309E)
            folded.append(QChar(char16_t(u + 0x60)));
        else if (u != 0x30FB && !c.isSpace()) // サン・バルテルミー is found as サンバルテルミー
            folded.append(c);
    }
    return folded.toCaseFolded();
}

WorldCities::WorldCities(const QDateTime &utc)
{
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::TimeZoneNames> names(
        icu::TimeZoneNames::createInstance(icu::Locale::getJapanese(), status));
    const std::unique_ptr<icu::StringEnumeration> zones(icu::TimeZone::createTimeZoneIDEnumeration(
        UCAL_ZONE_TYPE_CANONICAL_LOCATION, nullptr, nullptr, status));
    if (U_FAILURE(status) || !names || !zones)
        return;
    while (const icu::UnicodeString *cldrId = zones->snext(status)) {
        if (U_FAILURE(status))
            break;
        icu::UnicodeString icuName;
        names->getExemplarLocationName(*cldrId, icuName);
        std::string utf8;
        cldrId->toUTF8String(utf8);
        const QString name = fromIcu(icuName);
        if (name.isEmpty() || isIdFallback(name, QByteArray::fromStdString(utf8)))
            continue;
        const QByteArray zoneId = systemZoneId(*cldrId);
        if (zoneId.isEmpty())
            continue;
        const int standard = QTimeZone(zoneId).standardTimeOffset(utc);
        m_cities.append({name, zoneId, standard, typedOffsetText(standard), searchKey(name)});
    }
    QCollator collator{QLocale(QLocale::Japanese, QLocale::Japan)};
    std::sort(m_cities.begin(), m_cities.end(), [&](const WorldCity &a, const WorldCity &b) {
        const int order = collator.compare(a.name, b.name);
        return order != 0 ? order < 0 : a.zoneId < b.zoneId;
    });
}

const WorldCities &WorldCities::shared()
{
    static const WorldCities cities(QDateTime::currentDateTimeUtc());
    return cities;
}

QList<WorldCity> WorldCities::find(QStringView typed, int limit) const
{
    QList<WorldCity> found;
    const QString key = searchKey(typed);
    if (key.isEmpty())
        return found;
    // The list is in its order already: two passes keep it, without collating per keystroke.
    for (const WorldCity &city : m_cities) {
        if (found.size() >= limit)
            return found;
        if (city.key.startsWith(key))
            found.append(city);
    }
    for (const WorldCity &city : m_cities) {
        if (found.size() >= limit)
            return found;
        if (city.key.indexOf(key) > 0)
            found.append(city);
    }
    return found;
}

QString worldCityEntry(const WorldCity &city, const QDateTime &utc)
{
    return city.name + u"  "_s + utcOffsetText(QTimeZone(city.zoneId).offsetFromUtc(utc));
}

} // namespace orvanta
