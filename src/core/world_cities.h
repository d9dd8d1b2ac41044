// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#pragma once

// The world's cities by the names people know them by: the preset cities, the world's capitals
// and large cities of data/cities.tsv (大阪, ワシントン, 北京 on the zones they share), and every
// location zone of the time-zone database that ICU names in Japanese (デンバー, カトマンズ),
// each with its country and the zone's id as the system's database knows it, for a custom city
// that follows its zone's rules. Found by the Japanese name, a reading, a former name, the
// English name or the country. Built when a name box is first typed into, never at start:
// ICU's zone names take some milliseconds to load.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <limits>

namespace orvanta {

struct WorldCity
{
    QString name;              // as shown and put into the name box: "デンバー", "北京"
    QString country;           // in Japanese, the short form: "アメリカ"; empty if not known
    QByteArray countryCode;    // ISO 3166-1: "US"
    QByteArray zoneId;         // as QTimeZone knows it: "America/Denver", "Asia/Kathmandu"
    int standardOffsetSeconds; // east of UTC, without summer time, when the list was built
    QString offsetText;        // the same as a user types it into an offset box: "-7", "5.75"
    // searchKey of every name it is found by: its name first, then its readings, other and
    // former names, English names.
    QStringList keys;
    QStringList countryKeys; // searchKey of the country's short and full names
    // Its row in the data file, where a country's capital comes first; after every row for a
    // city that the file does not list.
    int rank = std::numeric_limits<int>::max();
};

class WorldCities
{
public:
    // The list at the instant `utc` (the standard offsets are those in force then), in the
    // Japanese collation order of the names, ties by country and zone id.
    explicit WorldCities(const QDateTime &utc);

    // One list for the whole program, built at the first call, with the standard offsets of
    // that moment (they change only when a country changes its zone's rules).
    static const WorldCities &shared();

    const QList<WorldCity> &cities() const { return m_cities; }

    // At most `limit` cities that `typed` finds (after searchKey on both sides), best first:
    // a name that is the whole of it, then names that start with it, then the cities of a
    // country that it names, then names that hold it, then the cities of a country whose name
    // starts with it. Within each, the list's order, but a country's cities in the data file's
    // order, its capital first. The empty text finds nothing.
    QList<WorldCity> find(QStringView typed, int limit) const;

private:
    QList<WorldCity> m_cities;
};

// A name as search compares it, folded so that the spellings people type meet the ones in
// the list: NFKC (half-width katakana to full-width, full-width Latin and digits to ASCII),
// Latin accents dropped, letter case folded, hiragana to katakana, spaces, punctuation,
// the long-vowel mark ー and the small ッ dropped, ヴ as ブ (ヴァ as バ), ティ as チ, ディ as
// ジ, スィ as シ, ツィ as チ, トゥ and ドゥ as ト and ド, ヂ and ヅ as ジ and ズ, and the other
// small vowels ァィゥェォ as full ones. Small ャュョ stay small and voiced marks stay.
QString searchKey(QStringView text);

// A completion list's line: the name, its country where that says more than the name, and
// the zone's offset at `utc`, summer time included: "デンバー（アメリカ）  UTC−7".
QString worldCityEntry(const WorldCity &city, const QDateTime &utc);

} // namespace orvanta
