// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "world_cities.h"

#include "city_clock.h"
#include "zone_clock.h"

#include <QCollator>
#include <QFile>
#include <QHash>
#include <QLocale>
#include <QTimeZone>

#include <unicode/locdspnm.h>
#include <unicode/locid.h>
#include <unicode/strenum.h>
#include <unicode/timezone.h>
#include <unicode/tznames.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>

namespace orvanta {

using namespace Qt::StringLiterals;

namespace {

QString fromIcu(const icu::UnicodeString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

icu::UnicodeString toIcu(QStringView text)
{
    return icu::UnicodeString(reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()));
}

// What ICU answers for a zone it has no name for: the id's last part, '_' as a space
// ("Montreal"). That is no Japanese name.
bool isIdFallback(const QString &name, const QByteArray &id)
{
    QString last = QString::fromLatin1(id.mid(id.lastIndexOf('/') + 1));
    last.replace(u'_', u' ');
    return name == last;
}

QByteArray zoneRegion(const icu::UnicodeString &id)
{
    UErrorCode status = U_ZERO_ERROR;
    char region[8] = {};
    icu::TimeZone::getRegion(id, region, sizeof region, status);
    // "001": a zone of no country (Etc/UTC).
    return U_SUCCESS(status) && qstrlen(region) == 2 ? QByteArray(region) : QByteArray();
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
    const QByteArray region = zoneRegion(cldrId);
    const int count = icu::TimeZone::countEquivalentIDs(cldrId);
    for (int i = 0; !region.isEmpty() && i < count; ++i) {
        const icu::UnicodeString other = icu::TimeZone::getEquivalentID(cldrId, i);
        std::string otherUtf8;
        other.toUTF8String(otherUtf8);
        const QByteArray otherId(otherUtf8.data(), qsizetype(otherUtf8.size()));
        if (zoneRegion(other) == region && QTimeZone::isTimeZoneIdAvailable(otherId))
            return otherId;
    }
    return QTimeZone(id).isValid() ? id : QByteArray();
}

constexpr bool isSmallVowel(char16_t c)
{
    return c == u'ァ' || c == u'ィ' || c == u'ゥ' || c == u'ェ' || c == u'ォ';
}

// ア row index of a small vowel: ァ 0, ィ 1, ゥ 2, ェ 3, ォ 4.
constexpr int vowelIndex(char16_t c)
{
    return (c - u'ァ') / 2;
}

// Two kana that people spell either way, and the one spelling they fold to.
struct KanaPair
{
    char16_t first, second, as;
};
constexpr std::array<KanaPair, 7> kKanaPairs = {{
    {u'テ', u'ィ', u'チ'}, // サンティアゴ, サンチアゴ
    {u'デ', u'ィ', u'ジ'}, // アディスアベバ, アジスアベバ
    {u'ス', u'ィ', u'シ'},
    {u'ズ', u'ィ', u'ジ'},
    {u'ツ', u'ィ', u'チ'}, // ヴェネツィア, ベネチア
    {u'ト', u'ゥ', u'ト'},
    {u'ド', u'ゥ', u'ド'}, // ドゥシャンベ, ドシャンベ
}};

// One kana as another: ヴ as ブ (ヴァ and the like are above), old and small forms.
constexpr std::array<std::pair<char16_t, char16_t>, 8> kKanaAs = {{
    {u'ヴ', u'ブ'},
    {u'ヂ', u'ジ'},
    {u'ヅ', u'ズ'},
    {u'ヵ', u'カ'},
    {u'ヶ', u'ケ'},
    {u'ヮ', u'ワ'},
    {u'ヰ', u'イ'},
    {u'ヱ', u'エ'},
}};

// One city as it is gathered from the presets, the data file and ICU, before its country's
// names and its offset are looked up.
struct Source
{
    QString name = {};
    QStringList otherNames = {}; // other and former names, English names
    QByteArray zoneId = {};
    QByteArray countryCode = {}; // empty: the zone's country
    int rank = std::numeric_limits<int>::max();
    // Searched but never merged on: two cities may read alike (広州 and 杭州, こうしゅう).
    QStringList readings = {};
};

class Gathering
{
public:
    // Two sources are one city when they share a zone and a folded name, so that the preset
    // ｻﾝﾌﾗﾝｼｽｺ, the file's サンフランシスコ and a zone named アンカレッジ beside the preset
    // アンカレジ each give one line. The first source of a city names it.
    void add(const Source &source)
    {
        QStringList keys;
        const auto addKey = [&keys](QStringView text) {
            const QString key = searchKey(text);
            if (!key.isEmpty() && !keys.contains(key))
                keys.append(key);
        };
        addKey(source.name);
        for (const QString &other : source.otherNames)
            addKey(other);
        if (keys.isEmpty())
            return;
        const qsizetype names = keys.size();
        for (const QString &reading : source.readings)
            addKey(reading);
        qsizetype at = -1;
        for (qsizetype k = 0; k < names && at < 0; ++k)
            at = m_index.value(indexKey(source.zoneId, keys[k]), -1);
        if (at < 0) {
            at = cities.size();
            WorldCity city;
            city.name = source.name.normalized(QString::NormalizationForm_KC);
            city.zoneId = source.zoneId;
            city.standardOffsetSeconds = 0;
            cities.append(city);
        }
        WorldCity &city = cities[at];
        for (qsizetype k = 0; k < keys.size(); ++k) {
            if (!city.keys.contains(keys[k]))
                city.keys.append(keys[k]);
            if (k < names)
                m_index.insert(indexKey(source.zoneId, keys[k]), at);
        }
        if (city.countryCode.isEmpty())
            city.countryCode = source.countryCode;
        city.rank = std::min(city.rank, source.rank);
    }

    QList<WorldCity> cities;

private:
    static QByteArray indexKey(const QByteArray &zoneId, const QString &key)
    {
        return zoneId + '\n' + key.toUtf8();
    }

    QHash<QByteArray, qsizetype> m_index;
};

// Each zone's standard offset at one instant, the zone read once: reading a zone's file is
// most of what building the list costs. None: the system does not know the zone.
class StandardOffsets
{
public:
    explicit StandardOffsets(const QDateTime &utc) : m_utc(utc) {}

    std::optional<int> of(const QByteArray &zoneId)
    {
        auto it = m_offsets.find(zoneId);
        if (it == m_offsets.end()) {
            const QTimeZone zone(zoneId);
            it = m_offsets.insert(zoneId, zone.isValid()
                                              ? std::optional<int>(zone.standardTimeOffset(m_utc))
                                              : std::nullopt);
        }
        return *it;
    }

private:
    QDateTime m_utc;
    QHash<QByteArray, std::optional<int>> m_offsets;
};

void addPresets(Gathering &gathering, StandardOffsets &offsets)
{
    const auto add = [&](const PresetCity &city) {
        if (offsets.of(QByteArray(city.zoneId)))
            gathering.add({.name = city.name.toString(), .zoneId = QByteArray(city.zoneId)});
    };
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        for (int row = 1; row <= kPresetRows; ++row)
            add(slotPreset(slot, row));
    }
    for (int popup = 1; popup <= kPopupCount; ++popup)
        add(popupPreset(popup));
}

// data/cities.tsv: name, readings, other names, English names, zone, country; '#' comments,
// one header line.
void addDataFile(Gathering &gathering, StandardOffsets &offsets)
{
    QFile file(u":/orvanta/cities.tsv"_s);
    if (!file.open(QIODevice::ReadOnly))
        return;
    int rank = 0;
    bool header = true;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        if (std::exchange(header, false))
            continue;
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() != 6 || fields[0].isEmpty() || fields[4].isEmpty())
            continue;
        Source source{.name = QString::fromUtf8(fields[0]),
                      .zoneId = fields[4],
                      .countryCode = fields[5],
                      .rank = ++rank};
        for (int f = 1; f <= 3; ++f) {
            for (const QByteArray &value : fields[f].split('|')) {
                if (!value.isEmpty())
                    (f == 1 ? source.readings : source.otherNames).append(QString::fromUtf8(value));
            }
        }
        if (offsets.of(source.zoneId))
            gathering.add(source);
    }
}

void addIcuZones(Gathering &gathering)
{
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::TimeZoneNames> japanese(
        icu::TimeZoneNames::createInstance(icu::Locale::getJapanese(), status));
    const std::unique_ptr<icu::TimeZoneNames> english(
        icu::TimeZoneNames::createInstance(icu::Locale::getEnglish(), status));
    const std::unique_ptr<icu::StringEnumeration> zones(icu::TimeZone::createTimeZoneIDEnumeration(
        UCAL_ZONE_TYPE_CANONICAL_LOCATION, nullptr, nullptr, status));
    if (U_FAILURE(status) || !japanese || !english || !zones)
        return;
    while (const icu::UnicodeString *cldrId = zones->snext(status)) {
        if (U_FAILURE(status))
            break;
        icu::UnicodeString icuName;
        japanese->getExemplarLocationName(*cldrId, icuName);
        std::string utf8;
        cldrId->toUTF8String(utf8);
        const QString name = fromIcu(icuName);
        if (name.isEmpty() || isIdFallback(name, QByteArray::fromStdString(utf8)))
            continue;
        const QByteArray zoneId = systemZoneId(*cldrId);
        if (zoneId.isEmpty())
            continue;
        icu::UnicodeString englishName;
        english->getExemplarLocationName(*cldrId, englishName);
        gathering.add({.name = name,
                       .otherNames = {fromIcu(englishName)},
                       .zoneId = zoneId,
                       .countryCode = zoneRegion(*cldrId)});
    }
}

// A country's Japanese names: the short one that a line shows ("アメリカ", "英国", "香港") and
// the full one ("アメリカ合衆国"), both searched.
struct CountryNames
{
    QString shortName;
    QStringList keys;
};

class Countries
{
public:
    Countries()
    {
        UDisplayContext contexts[] = {UDISPCTX_LENGTH_SHORT};
        m_short.reset(
            icu::LocaleDisplayNames::createInstance(icu::Locale::getJapanese(), contexts, 1));
    }

    const CountryNames &names(const QByteArray &code)
    {
        auto it = m_names.find(code);
        if (it != m_names.end())
            return *it;
        CountryNames names;
        const icu::Locale region("", code.constData());
        icu::UnicodeString full;
        region.getDisplayCountry(icu::Locale::getJapanese(), full);
        QString fullName = fromIcu(full);
        if (fullName == QString::fromLatin1(code)) // a code that ICU has no name for
            fullName.clear();
        names.shortName = fullName;
        // "ミャンマー (ビルマ)", "コンゴ共和国(ブラザビル)": the line shows the name alone.
        if (const qsizetype open = fullName.lastIndexOf(u'('); open > 0 && fullName.endsWith(u')'))
            names.shortName = fullName.first(open).trimmed();
        if (m_short) {
            icu::UnicodeString shortName;
            m_short->regionDisplayName(code.constData(), shortName);
            const QString given = fromIcu(shortName);
            if (!given.isEmpty() && given != QString::fromLatin1(code) && given != fullName)
                names.shortName = given;
        }
        for (const QString &name : {names.shortName, fullName}) {
            const QString key = searchKey(name);
            if (!key.isEmpty() && !names.keys.contains(key))
                names.keys.append(key);
        }
        return *m_names.insert(code, names);
    }

private:
    std::unique_ptr<icu::LocaleDisplayNames> m_short;
    QHash<QByteArray, CountryNames> m_names;
};

} // namespace

QString searchKey(QStringView text)
{
    // Decomposed first so that Latin accents can go (São Paulo as Sao Paulo); the voiced
    // marks of kana are put back by the composition after.
    QString decomposed = text.toString().normalized(QString::NormalizationForm_KD);
    decomposed.removeIf([](QChar c) { return c.unicode() >= 0x0300 && c.unicode() <= 0x036F; });
    const QString composed = decomposed.normalized(QString::NormalizationForm_KC).toCaseFolded();

    // The plain code-point shift, not ICU's Hiragana-Katakana transliterator: for the kana
    // block the two agree, and the shift needs no rules loaded.
    QString kana;
    kana.reserve(composed.size());
    for (QChar c : composed) {
        const char16_t u = c.unicode();
        if ((u >= 0x3041 && u <= 0x3096) || u == 0x309D || u == 0x309E)
            kana.append(QChar(char16_t(u + 0x60)));
        else if (c.isSpace() || c.isPunct() || c.isSymbol()) // サン・バルテルミー, St. John's
            continue;
        else
            kana.append(c);
    }

    QString folded;
    folded.reserve(kana.size());
    for (qsizetype i = 0; i < kana.size(); ++i) {
        const char16_t c = kana[i].unicode();
        const char16_t next = i + 1 < kana.size() ? kana[i + 1].unicode() : u'\0';
        if (c == u'ー' || c == u'ッ')
            continue;
        if (c == u'ヴ' && isSmallVowel(next)) {
            static constexpr std::array<char16_t, 5> kBa = {u'バ', u'ビ', u'ブ', u'ベ', u'ボ'};
            folded.append(QChar(kBa[vowelIndex(next)]));
            ++i;
            continue;
        }
        const auto pair = std::find_if(kKanaPairs.begin(), kKanaPairs.end(), [&](const auto &p) {
            return p.first == c && p.second == next;
        });
        if (pair != kKanaPairs.end()) {
            folded.append(QChar(pair->as));
            ++i;
            continue;
        }
        const auto single = std::find_if(kKanaAs.begin(), kKanaAs.end(),
                                         [c](const auto &k) { return k.first == c; });
        if (single != kKanaAs.end())
            folded.append(QChar(single->second));
        else
            folded.append(QChar(isSmallVowel(c) ? char16_t(c + 1) : c));
    }
    return folded;
}

WorldCities::WorldCities(const QDateTime &utc)
{
    // The presets first, so that a preset city keeps its caption's name; then the file's
    // names, then ICU's.
    Gathering gathering;
    StandardOffsets offsets(utc);
    addPresets(gathering, offsets);
    addDataFile(gathering, offsets);
    addIcuZones(gathering);
    m_cities = std::move(gathering.cities);

    Countries countries;
    for (WorldCity &city : m_cities) {
        if (city.countryCode.isEmpty())
            city.countryCode = zoneRegion(toIcu(QString::fromLatin1(city.zoneId)));
        if (!city.countryCode.isEmpty()) {
            const CountryNames &names = countries.names(city.countryCode);
            city.country = names.shortName;
            city.countryKeys = names.keys;
        }
        // Every zone opens: ICU's were checked against the system's, the others as added.
        city.standardOffsetSeconds = offsets.of(city.zoneId).value_or(0);
        city.offsetText = typedOffsetText(city.standardOffsetSeconds);
    }

    QCollator collator{QLocale(QLocale::Japanese, QLocale::Japan)};
    std::sort(m_cities.begin(), m_cities.end(), [&](const WorldCity &a, const WorldCity &b) {
        if (const int order = collator.compare(a.name, b.name))
            return order < 0;
        if (const int order = collator.compare(a.country, b.country))
            return order < 0;
        return a.zoneId < b.zoneId;
    });
}

const WorldCities &WorldCities::shared()
{
    static const WorldCities cities(QDateTime::currentDateTimeUtc());
    return cities;
}

namespace {

// How well a key found a city, best first.
enum Match { WholeName, NameStart, WholeCountry, InName, CountryStart, Matches, NoMatch = Matches };

Match match(const WorldCity &city, const QString &key)
{
    Match best = NoMatch;
    for (const QString &name : city.keys) {
        if (name == key)
            return WholeName;
        if (name.startsWith(key))
            best = NameStart;
        else if (best > InName && name.contains(key))
            best = InName;
    }
    for (const QString &country : city.countryKeys) {
        if (country == key)
            best = std::min(best, WholeCountry);
        else if (country.startsWith(key))
            best = std::min(best, CountryStart);
    }
    return best;
}

} // namespace

QList<WorldCity> WorldCities::find(QStringView typed, int limit) const
{
    QList<WorldCity> found;
    const QString key = searchKey(typed);
    if (key.isEmpty() || limit <= 0)
        return found;
    // The list is in its order already: one pass into the kinds of match keeps it, without
    // collating per keystroke.
    std::array<QList<const WorldCity *>, Matches> byMatch;
    for (const WorldCity &city : m_cities) {
        const Match how = match(city, key);
        if (how != NoMatch)
            byMatch[how].append(&city);
    }
    for (const Match country : {WholeCountry, CountryStart}) {
        std::stable_sort(byMatch[country].begin(), byMatch[country].end(),
                         [](const WorldCity *a, const WorldCity *b) { return a->rank < b->rank; });
    }
    for (const QList<const WorldCity *> &cities : byMatch) {
        for (const WorldCity *city : cities) {
            if (found.size() >= limit)
                return found;
            found.append(*city);
        }
    }
    return found;
}

QString worldCityEntry(const WorldCity &city, const QDateTime &utc)
{
    QString line = city.name;
    if (!city.country.isEmpty() && city.country != city.name)
        line += u'（' + city.country + u'）';
    return line + u"  "_s + utcOffsetText(QTimeZone(city.zoneId).offsetFromUtc(utc));
}

} // namespace orvanta
