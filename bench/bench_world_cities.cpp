// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT

// What the world's cities cost at the first keystroke into a name box: the list built cold
// (the first build in this process: ICU's zone names, Japanese and English, the country names,
// the data file and the system's zone files read), built again warm, one search as a keystroke
// makes it with its lines' texts, and the resident memory that the first build adds. Run it a
// few times: only the first build is cold.

#include "world_cities.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace orvanta;

namespace {

// Resident and private (anonymous) memory, kB.
std::pair<long, long> memoryKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    long rss = 0, anon = 0;
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            const auto field = [&](const char *name) {
                return line.startsWith(name)
                           ? line.mid(qstrlen(name)).trimmed().split(' ')[0].toLong()
                           : 0L;
            };
            rss += field("VmRSS:");
            anon += field("RssAnon:");
        }
    }
    return {rss, anon};
}

double medianUs(std::vector<qint64> &ns)
{
    std::sort(ns.begin(), ns.end());
    return double(ns[ns.size() / 2]) / 1e3;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QDateTime now = QDateTime::currentDateTimeUtc();

    const auto [rssBefore, anonBefore] = memoryKb();
    QElapsedTimer timer;
    timer.start();
    const WorldCities first(now);
    const double coldMs = double(timer.nsecsElapsed()) / 1e6;
    const auto [rssAfter, anonAfter] = memoryKb();

    std::vector<qint64> builds;
    for (int i = 0; i < 9; ++i) {
        timer.restart();
        const WorldCities again(now);
        builds.push_back(timer.nsecsElapsed());
    }

    // What the box asks at each keystroke of a few names as people type them (a reading, a
    // spelling the database has otherwise, an English name, a country), with the lines' texts.
    // The first letter of each matches the most cities.
    std::vector<qint64> keystrokes;
    std::vector<qint64> firstLetters;
    const QStringList words = {QStringLiteral("でんばー"), QStringLiteral("さんてぃあご"),
                               QStringLiteral("london"), QStringLiteral("中国")};
    for (int round = 0; round < 50; ++round) {
        for (const QString &typed : words) {
            for (qsizetype n = 1; n <= typed.size(); ++n) {
                timer.restart();
                for (const WorldCity &city : first.find(QStringView(typed).first(n), 12))
                    worldCityEntry(city, now);
                (n == 1 ? firstLetters : keystrokes).push_back(timer.nsecsElapsed());
            }
        }
    }

    std::printf("%lld cities\n", qlonglong(first.cities().size()));
    std::printf(
        "| first build (ms) | build again (ms) | one keystroke (µs) | the first letter (µs) "
        "| resident memory added (kB) | of it private (kB) |\n");
    std::printf("| ---: | ---: | ---: | ---: | ---: | ---: |\n");
    std::printf("| %.1f | %.1f | %.0f | %.0f | %ld | %ld |\n", coldMs, medianUs(builds) / 1e3,
                medianUs(keystrokes), medianUs(firstLetters), rssAfter - rssBefore,
                anonAfter - anonBefore);
    return 0;
}
