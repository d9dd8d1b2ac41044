// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "settings.h"
#include "world_cities.h"
#include "zone_clock.h"

#include <QCollator>
#include <QFile>
#include <QLocale>
#include <QSet>
#include <QTest>
#include <QTimeZone>

#include <algorithm>
#include <optional>

using namespace orvanta;
using namespace Qt::StringLiterals;

namespace {

// Keep the Z in the text. Without an offset Qt reads an ISO string as local time, and toUTC()
// would then shift it by the zone of the computer that runs the tests.
QDateTime utc(const char *iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate).toUTC();
}

// The city of that name, in that country where the name is given twice (セントジョンズ).
std::optional<WorldCity> named(const WorldCities &cities, const QString &name,
                               const QString &country = {})
{
    for (const WorldCity &city : cities.cities()) {
        if (city.name == name && (country.isEmpty() || city.country == country))
            return city;
    }
    return std::nullopt;
}

// The data file's rows as the program reads it, from inside the library.
QList<QStringList> dataRows()
{
    QList<QStringList> rows;
    QFile file(u":/orvanta/cities.tsv"_s);
    if (!file.open(QIODevice::ReadOnly))
        return rows;
    bool header = true;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (std::exchange(header, false))
            continue;
        rows.append(line.split(u'\t'));
    }
    return rows;
}

// Keeps the order of the list, so find() checks the ranking of the results as well as which cities
// are in them.
QStringList names(const QList<WorldCity> &cities)
{
    QStringList list;
    for (const WorldCity &city : cities)
        list << city.name;
    return list;
}

} // namespace

class TestWorldCities : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cities_data();
    void cities();
    void everyCityIsUsable();
    void everyDataRowIsACity();
    void everyPresetIsACity();
    void entryFollowsTheInstant_data();
    void entryFollowsTheInstant();
    void searchKeysFold_data();
    void searchKeysFold();
    void findsFirst_data();
    void findsFirst();
    void findsNothing_data();
    void findsNothing();
    void find_data();
    void find();
    void bestMatchesFirst();

private:
    // Optional because the list needs an instant to be built from. initTestCase() fills it, and
    // the tests dereference it without a check.
    std::optional<WorldCities> m_cities;
};

void TestWorldCities::initTestCase()
{
    // July on purpose: Denver is then on daylight saving time at UTC-6, so the -7 expected in
    // cities_data() can only come from the standard offset.
    m_cities.emplace(utc("2024-07-15T12:00:00Z"));
}

void TestWorldCities::cities_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("zoneId");
    QTest::addColumn<QString>("offsetText");
    QTest::addColumn<QString>("country");

    QTest::newRow("Denver, standard time in summer")
        << u"デンバー"_s << QByteArray("America/Denver") << u"-7"_s << u"アメリカ"_s;
    // CLDR's old spellings become the ids the system lists; of the zones with the same rules,
    // the one in the city's own country (not Indian/Cocos for Yangon, not Port Moresby for
    // Chuuk).
    QTest::newRow("Kathmandu") << u"カトマンズ"_s << QByteArray("Asia/Kathmandu") << u"5.75"_s
                               << u"ネパール"_s;
    QTest::newRow("Yangon, the country without its old name")
        << u"ヤンゴン"_s << QByteArray("Asia/Yangon") << u"6.5"_s << u"ミャンマー"_s;
    QTest::newRow("Kolkata") << u"コルカタ"_s << QByteArray("Asia/Kolkata") << u"5.5"_s
                             << u"インド"_s;
    QTest::newRow("Kyiv") << u"キーウ"_s << QByteArray("Europe/Kyiv") << u"2"_s << u"ウクライナ"_s;
    QTest::newRow("Chuuk, not Port Moresby")
        << u"チューク"_s << QByteArray("Pacific/Chuuk") << u"10"_s << u"ミクロネシア連邦"_s;
    QTest::newRow("Chatham") << u"チャタム"_s << QByteArray("Pacific/Chatham") << u"12.75"_s
                             << u"ニュージーランド"_s;
    QTest::newRow("Kiritimati") << u"キリスィマスィ島"_s << QByteArray("Pacific/Kiritimati")
                                << u"14"_s << u"キリバス"_s;
    QTest::newRow("St. John's") << u"セントジョンズ"_s << QByteArray("America/St_Johns")
                                << u"-3.5"_s << u"カナダ"_s;
    QTest::newRow("London") << u"ロンドン"_s << QByteArray("Europe/London") << u"0"_s << u"英国"_s;
    // No zone of their own: from the data file and the presets.
    QTest::newRow("Osaka") << u"大阪"_s << QByteArray("Asia/Tokyo") << u"9"_s << u"日本"_s;
    QTest::newRow("Washington") << u"ワシントン"_s << QByteArray("America/New_York") << u"-5"_s
                                << u"アメリカ"_s;
    QTest::newRow("Beijing, a preset")
        << u"北京"_s << QByteArray("Asia/Shanghai") << u"8"_s << u"中国"_s;
    QTest::newRow("San Francisco, a half-width preset, full-width")
        << u"サンフランシスコ"_s << QByteArray("America/Los_Angeles") << u"-8"_s << u"アメリカ"_s;
    QTest::newRow("Mumbai") << u"ムンバイ"_s << QByteArray("Asia/Kolkata") << u"5.5"_s
                            << u"インド"_s;
    QTest::newRow("Hong Kong, its own short name")
        << u"香港"_s << QByteArray("Asia/Hong_Kong") << u"8"_s << u"香港"_s;
    QTest::newRow("Pristina, a country zone.tab has no line of")
        << u"プリシュティナ"_s << QByteArray("Europe/Belgrade") << u"1"_s << u"コソボ"_s;
}

void TestWorldCities::cities()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, zoneId);
    QFETCH(QString, offsetText);
    QFETCH(QString, country);
    const std::optional<WorldCity> city = named(*m_cities, name, country);
    QVERIFY(city);
    QCOMPARE(city->zoneId, zoneId);
    QCOMPARE(city->offsetText, offsetText);
    QCOMPARE(city->country, country);
}

void TestWorldCities::everyCityIsUsable()
{
    // The whole world, not a handful: ICU names 427 of its 428 location zones in Japanese, and
    // the data file adds the capitals and large cities that share a zone.
    QVERIFY(m_cities->cities().size() > 600);
    QSet<QString> seen;
    for (const WorldCity &city : m_cities->cities()) {
        // A zone that ZoneRules can follow, an offset that the offset box reads back as the
        // standard offset, a country, and a line that tells the city from every other
        // (セントジョンズ is in Canada and in Antigua).
        QVERIFY2(QTimeZone(city.zoneId).isValid(), city.zoneId.constData());
        QCOMPARE(readNumber(city.offsetText),
                 std::optional<double>(city.standardOffsetSeconds / 3600.0));
        QVERIFY2(!city.country.isEmpty(), qPrintable(city.name));
        const QString line = city.name + u'\n' + city.country;
        QVERIFY2(!seen.contains(line), qPrintable(line));
        seen.insert(line);
        QVERIFY(!city.keys.isEmpty());
        QCOMPARE(city.keys.first(), searchKey(city.name));
        // ICU answers the id's last part ("Montreal") for a zone it has no Japanese name for.
        QVERIFY2(std::any_of(city.name.begin(), city.name.end(),
                             [](QChar c) { return c.unicode() > 0x7f; }),
                 qPrintable(city.name));
        // Shown as the dialog's other names are: full-width katakana.
        QCOMPARE(city.name, city.name.normalized(QString::NormalizationForm_KC));
    }
    QVERIFY(!named(*m_cities, u"Montreal"_s));
    for (const WorldCity &city : m_cities->cities())
        QVERIFY(city.zoneId != "America/Montreal");
}

void TestWorldCities::everyDataRowIsACity()
{
    const QList<QStringList> rows = dataRows();
    // Every capital of the world and its large cities.
    QVERIFY(rows.size() > 400);
    QSet<QString> cities;
    for (const QStringList &row : rows) {
        QCOMPARE(row.size(), 6);
        const QString &name = row[0];
        const QByteArray zoneId = row[4].toLatin1();
        const QString &code = row[5];
        QVERIFY2(QTimeZone(zoneId).isValid(), qPrintable(name + u' ' + row[4]));
        // The zone lies in the row's country (zone.tab has no line for Kosovo).
        if (code != u"XK"_s)
            QVERIFY2(QTimeZone(zoneId).territory() == QLocale::codeToTerritory(code),
                     qPrintable(name + u' ' + row[4] + u' ' + code));
        // One city, named by its row or by what it merged with, on that zone and in that
        // country, found by every name of the row.
        const auto city = std::find_if(
            m_cities->cities().begin(), m_cities->cities().end(), [&](const WorldCity &c) {
                return c.zoneId == zoneId && c.keys.contains(searchKey(name));
            });
        QVERIFY2(city != m_cities->cities().end(), qPrintable(name));
        QCOMPARE(QString::fromLatin1(city->countryCode), code);
        // No two rows made one city: not even two that read alike (広州 and 杭州).
        const QString line = city->name + u'\n' + city->country;
        QVERIFY2(!cities.contains(line), qPrintable(name + u" in "_s + city->name));
        cities.insert(line);
        for (int field = 1; field <= 3; ++field) {
            for (const QString &other : row[field].split(u'|', Qt::SkipEmptyParts))
                QVERIFY2(city->keys.contains(searchKey(other)), qPrintable(name + u' ' + other));
        }
        // A kanji name has its reading.
        const bool kanji = std::any_of(name.begin(), name.end(),
                                       [](QChar c) { return c.script() == QChar::Script_Han; });
        QVERIFY2(!kanji || !row[1].isEmpty(), qPrintable(name));
    }
}

void TestWorldCities::everyPresetIsACity()
{
    // Typed as its caption stands in the dialog, half-width or not, each preset city comes
    // first, on its real zone, named in full-width katakana.
    QList<const PresetCity *> presets;
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        for (int row = 1; row <= kPresetRows; ++row)
            presets.append(&slotPreset(slot, row));
    }
    for (int popup = 1; popup <= kPopupCount; ++popup)
        presets.append(&popupPreset(popup));
    for (const PresetCity *preset : std::as_const(presets)) {
        const QString caption = preset->name.toString();
        const QList<WorldCity> found = m_cities->find(caption, 1);
        QVERIFY2(found.size() == 1, qPrintable(caption));
        QCOMPARE(found.first().name, caption.normalized(QString::NormalizationForm_KC));
        QCOMPARE(found.first().zoneId, QByteArray(preset->zoneId));
    }
}

void TestWorldCities::entryFollowsTheInstant_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QDateTime>("instant");
    QTest::addColumn<QString>("entry");

    QTest::newRow("Denver in July")
        << u"デンバー"_s << utc("2024-07-15T12:00:00Z") << u"デンバー（アメリカ）  UTC\u22126"_s;
    QTest::newRow("Denver in January")
        << u"デンバー"_s << utc("2024-01-15T12:00:00Z") << u"デンバー（アメリカ）  UTC\u22127"_s;
    QTest::newRow("Kathmandu") << u"カトマンズ"_s << utc("2024-01-15T12:00:00Z")
                               << u"カトマンズ（ネパール）  UTC+5:45"_s;
    QTest::newRow("Yangon") << u"ヤンゴン"_s << utc("2024-07-15T12:00:00Z")
                            << u"ヤンゴン（ミャンマー）  UTC+6:30"_s;
    QTest::newRow("Chatham in its summer") << u"チャタム"_s << utc("2024-01-15T12:00:00Z")
                                           << u"チャタム（ニュージーランド）  UTC+13:45"_s;
    QTest::newRow("London in July")
        << u"ロンドン"_s << utc("2024-07-15T12:00:00Z") << u"ロンドン（英国）  UTC+1"_s;
    QTest::newRow("Bangui") << u"バンギ"_s << utc("2024-07-15T12:00:00Z")
                            << u"バンギ（中央アフリカ共和国）  UTC+1"_s;
    // A city that is its country says it once.
    QTest::newRow("Singapore") << u"シンガポール"_s << utc("2024-07-15T12:00:00Z")
                               << u"シンガポール  UTC+8"_s;
    QTest::newRow("Hong Kong") << u"香港"_s << utc("2024-07-15T12:00:00Z") << u"香港  UTC+8"_s;
}

void TestWorldCities::entryFollowsTheInstant()
{
    QFETCH(QString, name);
    QFETCH(QDateTime, instant);
    QFETCH(QString, entry);
    const std::optional<WorldCity> city = named(*m_cities, name);
    QVERIFY(city);
    QCOMPARE(worldCityEntry(*city, instant), entry);
}

void TestWorldCities::searchKeysFold_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("same");

    QTest::newRow("hiragana") << u"でんばー"_s << u"デンバー"_s << true;
    QTest::newRow("half-width katakana") << u"ﾃﾞﾝﾊﾞｰ"_s << u"デンバー"_s << true;
    QTest::newRow("full-width to half-width") << u"デンバー"_s << u"ﾃﾞﾝﾊﾞｰ"_s << true;
    QTest::newRow("small kana") << u"ぁゃっ"_s << u"ァャッ"_s << true;
    QTest::newRow("full-width Latin, any case") << u"Ｍｏｎｔｒéal"_s << u"MONTRÉAL"_s << true;
    QTest::newRow("Latin accents") << u"sao paulo"_s << u"São Paulo"_s << true;
    QTest::newRow("spaces and stops") << u"stjohns"_s << u"St. John's"_s << true;
    QTest::newRow("middle dot") << u"さんばるてるみー"_s << u"サン・バルテルミー"_s << true;
    // The spellings people type against the database's.
    QTest::newRow("ティ as チ") << u"さんてぃあご"_s << u"サンチアゴ"_s << true;
    QTest::newRow("ディ as ジ") << u"あでぃすあべば"_s << u"アジスアベバ"_s << true;
    QTest::newRow("ヴ as ブ") << u"ゔぃりにゅす"_s << u"ビリニュス"_s << true;
    QTest::newRow("ヴァ as バ") << u"ヴァドゥーツ"_s << u"バドーツ"_s << true;
    QTest::newRow("ドゥ as ド") << u"どしゃんべ"_s << u"ドゥシャンベ"_s << true;
    QTest::newRow("スィ as シ") << u"きりしまし"_s << u"キリスィマスィ"_s << true;
    QTest::newRow("small vowel as full") << u"ういーん"_s << u"ウィーン"_s << true;
    QTest::newRow("long vowel mark left out") << u"デンバ"_s << u"デンバー"_s << true;
    QTest::newRow("ッ left out") << u"まどりっど"_s << u"マドリード"_s << true;
    QTest::newRow("ヂ as ジ") << u"ヂ"_s << u"ジ"_s << true;
    // What must stay apart.
    QTest::newRow("voiced marks count") << u"てんはー"_s << u"デンバー"_s << false;
    QTest::newRow("semi-voiced marks count") << u"ばり"_s << u"パリ"_s << false;
    QTest::newRow("small ャ is not ヤ") << u"キヤ"_s << u"キャ"_s << false;
    QTest::newRow("full ツ is not ッ") << u"ツバル"_s << u"バル"_s << false;
    QTest::newRow("チ is not シ") << u"チリ"_s << u"シリ"_s << false;
    QTest::newRow("テ alone stays テ") << u"テリー"_s << u"チリ"_s << false;
    QTest::newRow("ウ before a full vowel stays") << u"ウイ"_s << u"イ"_s << false;
}

void TestWorldCities::searchKeysFold()
{
    QFETCH(QString, typed);
    QFETCH(QString, name);
    QFETCH(bool, same);
    // Comparing the outcome with a bool lets one body serve both the pairs that must match and the
    // two that must not.
    QCOMPARE(searchKey(typed) == searchKey(name), same);
}

void TestWorldCities::findsFirst_data()
{
    // What a new user types, and the line they look for first: names the database has no
    // zone of, kanji names typed as their reading, the database's spellings typed otherwise,
    // former names, English names and countries.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("zoneId");

    QTest::newRow("北京") << u"北京"_s << u"北京"_s << QByteArray("Asia/Shanghai");
    QTest::newRow("サンフランシスコ")
        << u"サンフランシスコ"_s << u"サンフランシスコ"_s << QByteArray("America/Los_Angeles");
    QTest::newRow("ワシントン") << u"ワシントン"_s << u"ワシントン"_s
                                << QByteArray("America/New_York");
    QTest::newRow("大阪") << u"大阪"_s << u"大阪"_s << QByteArray("Asia/Tokyo");
    QTest::newRow("おおさか") << u"おおさか"_s << u"大阪"_s << QByteArray("Asia/Tokyo");
    QTest::newRow("ムンバイ") << u"ムンバイ"_s << u"ムンバイ"_s << QByteArray("Asia/Kolkata");
    QTest::newRow("ほんこん") << u"ほんこん"_s << u"香港"_s << QByteArray("Asia/Hong_Kong");
    QTest::newRow("しゃんはい") << u"しゃんはい"_s << u"上海"_s << QByteArray("Asia/Shanghai");
    QTest::newRow("たいぺい") << u"たいぺい"_s << u"台北"_s << QByteArray("Asia/Taipei");
    QTest::newRow("ぺきん") << u"ぺきん"_s << u"北京"_s << QByteArray("Asia/Shanghai");
    QTest::newRow("さんてぃあご") << u"さんてぃあご"_s << u"サンティアゴ"_s
                                  << QByteArray("America/Santiago");
    QTest::newRow("まどりっど") << u"まどりっど"_s << u"マドリード"_s
                                << QByteArray("Europe/Madrid");
    QTest::newRow("きえふ") << u"きえふ"_s << u"キーウ"_s << QByteArray("Europe/Kyiv");
    QTest::newRow("ぼんべい") << u"ぼんべい"_s << u"ムンバイ"_s << QByteArray("Asia/Kolkata");
    QTest::newRow("さいごん") << u"さいごん"_s << u"ホーチミン"_s << QByteArray("Asia/Ho_Chi_Minh");
    QTest::newRow("かるかった") << u"かるかった"_s << u"コルカタ"_s << QByteArray("Asia/Kolkata");
    QTest::newRow("まどらす") << u"まどらす"_s << u"チェンナイ"_s << QByteArray("Asia/Kolkata");
    QTest::newRow("らんぐーん") << u"らんぐーん"_s << u"ヤンゴン"_s << QByteArray("Asia/Yangon");
    QTest::newRow("london") << u"london"_s << u"ロンドン"_s << QByteArray("Europe/London");
    QTest::newRow("denver") << u"denver"_s << u"デンバー"_s << QByteArray("America/Denver");
    QTest::newRow("New York, case and space")
        << u"new york"_s << u"ニューヨーク"_s << QByteArray("America/New_York");
    QTest::newRow("NEWYORK") << u"NEWYORK"_s << u"ニューヨーク"_s << QByteArray("America/New_York");
    QTest::newRow("Kiev in English") << u"Kiev"_s << u"キーウ"_s << QByteArray("Europe/Kyiv");
    // A country: its capital first.
    QTest::newRow("中国") << u"中国"_s << u"北京"_s << QByteArray("Asia/Shanghai");
    QTest::newRow("アメリカ") << u"あめりか"_s << u"ワシントン"_s << QByteArray("America/New_York");
    QTest::newRow("アメリカ合衆国, the full name")
        << u"アメリカ合衆国"_s << u"ワシントン"_s << QByteArray("America/New_York");
    QTest::newRow("イギリス, the full name beside 英国")
        << u"イギリス"_s << u"ロンドン"_s << QByteArray("Europe/London");
    QTest::newRow("バーレーン, the zone's own name")
        << u"ばーれーん"_s << u"マナーマ"_s << QByteArray("Asia/Bahrain");
    // A whole name before a name that starts with it.
    QTest::newRow("パリ before パリキール") << u"ぱり"_s << u"パリ"_s << QByteArray("Europe/Paris");
    QTest::newRow("デリー before ニューデリー")
        << u"でりー"_s << u"デリー"_s << QByteArray("Asia/Kolkata");
    // A preset's half-width caption.
    QTest::newRow("ｸｱﾗﾙﾝﾌﾟｰﾙ") << u"ｸｱﾗﾙﾝﾌﾟｰﾙ"_s << u"クアラルンプール"_s
                               << QByteArray("Asia/Kuala_Lumpur");
}

void TestWorldCities::findsFirst()
{
    QFETCH(QString, typed);
    QFETCH(QString, name);
    QFETCH(QByteArray, zoneId);
    const QList<WorldCity> found = m_cities->find(typed, 12);
    QVERIFY(!found.isEmpty());
    QCOMPARE(found.first().name, name);
    QCOMPARE(found.first().zoneId, zoneId);
}

void TestWorldCities::findsNothing_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("empty") << QString();
    QTest::newRow("spaces alone") << u"  "_s;
    QTest::newRow("xyz") << u"xyz"_s;
    QTest::newRow("a long-vowel mark") << u"ー"_s;
    QTest::newRow("a small っ") << u"っ"_s;
    QTest::newRow("a middle dot") << u"・"_s;
    QTest::newRow("no such city") << u"ぽぽ"_s;
}

void TestWorldCities::findsNothing()
{
    QFETCH(QString, typed);
    QCOMPARE(names(m_cities->find(typed, 100)), QStringList());
}

void TestWorldCities::find_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QStringList>("found");

    QTest::newRow("katakana") << u"デンバー"_s << 10 << QStringList{u"デンバー"_s};
    QTest::newRow("hiragana") << u"でんばー"_s << 10 << QStringList{u"デンバー"_s};
    QTest::newRow("half-width") << u"ﾃﾞﾝﾊﾞｰ"_s << 10 << QStringList{u"デンバー"_s};
    QTest::newRow("a middle part") << u"まんず"_s << 10 << QStringList{u"カトマンズ"_s};
    // Names that start with it, then those that hold it, each in Japanese order.
    QTest::newRow("the end of a name")
        << u"京"_s << 10 << QStringList{u"京都"_s, u"東京"_s, u"南京"_s, u"北京"_s};
    // The Japanese collation: the middle dot before every kana; code-point order would put
    // サン・バルテルミー last.
    QTest::newRow("limit") << u"サン"_s << 3
                           << QStringList{u"サン・バルテルミー"_s, u"サンアントニオ"_s,
                                          u"サンクトペテルブルク"_s};
    // A country's cities in the data file's order, the capital first.
    QTest::newRow("a country") << u"中国"_s << 3 << QStringList{u"北京"_s, u"上海"_s, u"広州"_s};
    // A name before a country that it starts: インドール before India's capital.
    QTest::newRow("a name before a country")
        << u"インド"_s << 3 << QStringList{u"インドール"_s, u"ニューデリー"_s, u"デリー"_s};
    // Two cities that read alike, both found by the reading.
    QTest::newRow("one reading, two cities")
        << u"こうしゅう"_s << 10 << QStringList{u"広州"_s, u"杭州"_s};
    QTest::newRow("no room") << u"デンバー"_s << 0 << QStringList();
}

void TestWorldCities::find()
{
    QFETCH(QString, typed);
    QFETCH(int, limit);
    QFETCH(QStringList, found);
    QCOMPARE(names(m_cities->find(typed, limit)), found);
}

void TestWorldCities::bestMatchesFirst()
{
    // "ア" begins some names and stands inside many more.
    const QString key = searchKey(u"ア");
    const QList<WorldCity> found = m_cities->find(u"あ", 10000);
    const auto starts = [&key](const WorldCity &city) {
        return std::any_of(city.keys.begin(), city.keys.end(),
                           [&key](const QString &name) { return name.startsWith(key); });
    };
    qsizetype starting = 0;
    while (starting < found.size() && starts(found[starting]))
        ++starting;
    QVERIFY(starting > 3);
    QVERIFY(found.size() - starting > 3);
    QCollator collator{QLocale(QLocale::Japanese, QLocale::Japan)};
    QSet<const void *> seen;
    for (qsizetype i = 0; i < found.size(); ++i) {
        QVERIFY2(starts(found[i]) == (i < starting), qPrintable(found[i].name));
        // The first, whole names, and the names that start with it in Japanese order.
        if (i > 1 && i < starting)
            QVERIFY2(collator.compare(found[i - 1].name, found[i].name) <= 0,
                     qPrintable(found[i - 1].name + u' ' + found[i].name));
    }
    // Every city that holds it in a name, or whose country starts with it, none twice.
    int holding = 0;
    for (const WorldCity &city : m_cities->cities()) {
        const bool inName = std::any_of(city.keys.begin(), city.keys.end(),
                                        [&key](const QString &name) { return name.contains(key); });
        const bool country =
            std::any_of(city.countryKeys.begin(), city.countryKeys.end(),
                        [&key](const QString &name) { return name.startsWith(key); });
        holding += inName || country ? 1 : 0;
    }
    QCOMPARE(found.size(), holding);
    QSet<QString> lines;
    for (const WorldCity &city : found)
        lines.insert(city.name + u'\n' + city.country);
    QCOMPARE(lines.size(), found.size());
}

QTEST_GUILESS_MAIN(TestWorldCities)
#include "tst_world_cities.moc"
