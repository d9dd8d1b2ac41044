// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#pragma once

// The world's cities by their Japanese names: every location zone of the time-zone database
// that ICU names in Japanese (デンバー, カトマンズ, キリスィマスィ島), each with the zone's id as
// the system's database knows it, for a custom city that follows its zone's rules. Built
// when a name box is first typed into, never at start: ICU's zone names take some
// milliseconds to load.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringView>

namespace orvanta {

struct WorldCity
{
    QString name;              // ICU's Japanese exemplar name: "デンバー"
    QByteArray zoneId;         // as QTimeZone knows it: "America/Denver", "Asia/Kathmandu"
    int standardOffsetSeconds; // east of UTC, without summer time, when the list was built
    QString offsetText;        // the same as a user types it into an offset box: "-7", "5.75"
    QString key;               // the name folded for search (searchKey below)
};

class WorldCities
{
public:
    // The list at the instant `utc` (the standard offsets are those in force then), in the
    // Japanese collation order of the names, ties by zone id.
    explicit WorldCities(const QDateTime &utc);

    // One list for the whole program, built at the first call, with the standard offsets of
    // that moment (they change only when a country changes its zone's rules).
    static const WorldCities &shared();

    const QList<WorldCity> &cities() const { return m_cities; }

    // At most `limit` cities whose name holds `typed` (after searchKey on both sides): the
    // names that start with it first, then the others, each in the list's order. The empty
    // text finds nothing.
    QList<WorldCity> find(QStringView typed, int limit) const;

private:
    QList<WorldCity> m_cities;
};

// A name as search compares it: NFKC (half-width katakana to full-width, full-width Latin and
// digits to ASCII), hiragana to katakana, letter case folded, middle dots and spaces dropped.
QString searchKey(QStringView text);

// A completion list's line: the name and the zone's offset at `utc`, summer time included,
// "デンバー  UTC−7".
QString worldCityEntry(const WorldCity &city, const QDateTime &utc);

} // namespace orvanta
