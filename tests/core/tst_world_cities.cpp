// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "settings.h"
#include "world_cities.h"

#include <QCollator>
#include <QSet>
#include <QTest>
#include <QTimeZone>

#include <algorithm>
#include <optional>

using namespace orvanta;
using namespace Qt::StringLiterals;

namespace {

QDateTime utc(const char *iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate).toUTC();
}

std::optional<WorldCity> named(const WorldCities &cities, const QString &name)
{
    for (const WorldCity &city : cities.cities()) {
        if (city.name == name)
            return city;
    }
    return std::nullopt;
}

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
    void entryFollowsTheInstant_data();
    void entryFollowsTheInstant();
    void searchKeysFold_data();
    void searchKeysFold();
    void find_data();
    void find();
    void startsFirstThenInOrder();

private:
    std::optional<WorldCities> m_cities;
};

void TestWorldCities::initTestCase()
{
    m_cities.emplace(utc("2024-07-15T12:00:00Z"));
}

void TestWorldCities::cities_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("zoneId");
    QTest::addColumn<QString>("offsetText");

    QTest::newRow("Denver, standard time in summer")
        << u"デンバー"_s << QByteArray("America/Denver") << u"-7"_s;
    // CLDR's old spellings become the ids the system lists; of the zones with the same rules,
    // the one in the city's own country (not Indian/Cocos for Yangon, not Port Moresby for
    // Chuuk).
    QTest::newRow("Kathmandu") << u"カトマンズ"_s << QByteArray("Asia/Kathmandu") << u"5.75"_s;
    QTest::newRow("Yangon") << u"ヤンゴン"_s << QByteArray("Asia/Yangon") << u"6.5"_s;
    QTest::newRow("Kolkata") << u"コルカタ"_s << QByteArray("Asia/Kolkata") << u"5.5"_s;
    QTest::newRow("Kyiv") << u"キーウ"_s << QByteArray("Europe/Kyiv") << u"2"_s;
    QTest::newRow("Chuuk, not Port Moresby")
        << u"チューク"_s << QByteArray("Pacific/Chuuk") << u"10"_s;
    QTest::newRow("Chatham") << u"チャタム"_s << QByteArray("Pacific/Chatham") << u"12.75"_s;
    QTest::newRow("Kiritimati") << u"キリスィマスィ島"_s << QByteArray("Pacific/Kiritimati")
                                << u"14"_s;
    QTest::newRow("St. John's") << u"セントジョンズ"_s << QByteArray("America/St_Johns")
                                << u"-3.5"_s;
    QTest::newRow("London") << u"ロンドン"_s << QByteArray("Europe/London") << u"0"_s;
}

void TestWorldCities::cities()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, zoneId);
    QFETCH(QString, offsetText);
    const std::optional<WorldCity> city = named(*m_cities, name);
    QVERIFY(city);
    QCOMPARE(city->zoneId, zoneId);
    QCOMPARE(city->offsetText, offsetText);
}

void TestWorldCities::everyCityIsUsable()
{
    // The whole world, not a handful: ICU names 427 of its 428 location zones in Japanese.
    QVERIFY(m_cities->cities().size() > 400);
    QSet<QString> seen;
    for (const WorldCity &city : m_cities->cities()) {
        // A zone that ZoneRules can follow, an offset that the offset box reads back as the
        // standard offset, and a name that tells the city from every other.
        QVERIFY2(QTimeZone(city.zoneId).isValid(), city.zoneId.constData());
        QCOMPARE(readNumber(city.offsetText),
                 std::optional<double>(city.standardOffsetSeconds / 3600.0));
        QVERIFY2(!seen.contains(city.name), qPrintable(city.name));
        seen.insert(city.name);
        // ICU answers the id's last part ("Montreal") for a zone it has no Japanese name for.
        QVERIFY2(std::any_of(city.name.begin(), city.name.end(),
                             [](QChar c) { return c.unicode() > 0x7f; }),
                 qPrintable(city.name));
    }
    QVERIFY(!named(*m_cities, u"Montreal"_s));
    for (const WorldCity &city : m_cities->cities())
        QVERIFY(city.zoneId != "America/Montreal");
}

void TestWorldCities::entryFollowsTheInstant_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QDateTime>("instant");
    QTest::addColumn<QString>("entry");

    QTest::newRow("Denver in July")
        << u"デンバー"_s << utc("2024-07-15T12:00:00Z") << u"デンバー  UTC\u22126"_s;
    QTest::newRow("Denver in January")
        << u"デンバー"_s << utc("2024-01-15T12:00:00Z") << u"デンバー  UTC\u22127"_s;
    QTest::newRow("Kathmandu") << u"カトマンズ"_s << utc("2024-01-15T12:00:00Z")
                               << u"カトマンズ  UTC+5:45"_s;
    QTest::newRow("Yangon") << u"ヤンゴン"_s << utc("2024-07-15T12:00:00Z")
                            << u"ヤンゴン  UTC+6:30"_s;
    QTest::newRow("Chatham in its summer")
        << u"チャタム"_s << utc("2024-01-15T12:00:00Z") << u"チャタム  UTC+13:45"_s;
    QTest::newRow("London in July")
        << u"ロンドン"_s << utc("2024-07-15T12:00:00Z") << u"ロンドン  UTC+1"_s;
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
    QTest::newRow("middle dot") << u"さんばるてるみー"_s << u"サン・バルテルミー"_s << true;
    QTest::newRow("voiced marks count") << u"てんはー"_s << u"デンバー"_s << false;
    QTest::newRow("long vowel mark counts") << u"デンバ"_s << u"デンバー"_s << false;
}

void TestWorldCities::searchKeysFold()
{
    QFETCH(QString, typed);
    QFETCH(QString, name);
    QFETCH(bool, same);
    QCOMPARE(searchKey(typed) == searchKey(name), same);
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
    QTest::newRow("a city that is no zone") << u"北京"_s << 10 << QStringList();
    QTest::newRow("the end of a name") << u"京"_s << 10 << QStringList{u"東京"_s};
    QTest::newRow("empty") << QString() << 10 << QStringList();
    QTest::newRow("spaces alone") << u"  "_s << 10 << QStringList();
    QTest::newRow("no Japanese name, no entry") << u"montreal"_s << 10 << QStringList();
    // The Japanese collation: the middle dot before every kana, ダー read as ダア, so before
    // タイ; code-point order would give サンタイサベル, サンタレム, サンダーベイ.
    QTest::newRow("limit") << u"サン"_s << 3
                           << QStringList{u"サン・バルテルミー"_s, u"サンダーベイ"_s,
                                          u"サンタイサベル"_s};
    QTest::newRow("no room") << u"デンバー"_s << 0 << QStringList();
}

void TestWorldCities::find()
{
    QFETCH(QString, typed);
    QFETCH(int, limit);
    QFETCH(QStringList, found);
    QCOMPARE(names(m_cities->find(typed, limit)), found);
}

void TestWorldCities::startsFirstThenInOrder()
{
    // "ア" begins some names and stands inside many more.
    const QList<WorldCity> found = m_cities->find(u"あ", 1000);
    const QString key = searchKey(u"ア");
    qsizetype starting = 0;
    while (starting < found.size() && found[starting].key.startsWith(key))
        ++starting;
    QVERIFY(starting > 3);
    QVERIFY(found.size() - starting > 3);
    QCollator collator{QLocale(QLocale::Japanese, QLocale::Japan)};
    for (qsizetype i = 0; i < found.size(); ++i) {
        QVERIFY(found[i].key.contains(key));
        QVERIFY2(found[i].key.startsWith(key) == (i < starting), qPrintable(found[i].name));
        if (i > 0 && i != starting)
            QVERIFY2(collator.compare(found[i - 1].name, found[i].name) < 0,
                     qPrintable(found[i - 1].name + u' ' + found[i].name));
    }
    // Every city that holds it, none twice.
    int holding = 0;
    for (const WorldCity &city : m_cities->cities())
        holding += city.key.contains(key) ? 1 : 0;
    QCOMPARE(found.size(), holding);
}

QTEST_GUILESS_MAIN(TestWorldCities)
#include "tst_world_cities.moc"
