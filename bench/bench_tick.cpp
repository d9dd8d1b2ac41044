// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT

// What one tick of the main window costs against the least any tick must pay (pushing nine
// texts into nine boxes), and what one store read and one saving store write cost.
// Plain steady_clock loops: the cases take turns in batches of at least kBatch, and the
// median batch of each is reported. `--iterations N` instead runs every case exactly N
// times, for counting instructions under callgrind (each case is its own function, so it
// can be found by name).

#include "clock.h"
#include "japanese_fonts.h"
#include "main_window.h"
#include "settings.h"
#include "settings_keys.h"
#include "settings_store.h"
#include "zone_clock.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

using namespace orvanta;
using namespace Qt::StringLiterals;

namespace {

using Boxes = std::array<QLineEdit *, kSlotCount>;
using Texts = std::array<QString, kSlotCount>;

const QDateTime kStart(QDate(2024, 3, 2), QTime(8, 30, 15));

// Keeps the optimiser from dropping reads whose results are otherwise unused.
volatile qsizetype g_sink = 0;

// Every key the program knows, with slots on preset rows and on their custom row, and
// custom offsets in the forms users type them (full-width included).
void writeFullConfiguration(SettingsStore &store)
{
    struct Slot
    {
        QString choice, offset, name;
    };
    const std::array<Slot, kSlotCount> rows = {{
        {u"5"_s, u"5.5"_s, u"ムンバイ"_s},
        {u"2"_s, u"3"_s, u"イスタンブール"_s},
        {u"5"_s, u"－３．５"_s, u"ﾆｭｰﾌｧﾝﾄﾞﾗﾝﾄﾞ"_s},
        {u"3"_s, u"4"_s, u"ドバイ"_s},
        {u"5"_s, u"９．５"_s, u"アデレード"_s},
        {u"4"_s, u"6"_s, u"ダッカ"_s},
        {u"5"_s, u"-10"_s, u"タヒチ"_s},
        {u"1"_s, u"-4"_s, u"サンティアゴ"_s},
        {u"5"_s, u" 12 "_s, u"フィジー"_s},
    }};
    // A later start's file: what the first run stored, the user's choices over it.
    Settings(store).writeFirstRunDefaults();
    const QString time = keys::time();
    for (int k = 1; k <= kSlotCount; ++k) {
        store.write(time, keys::slotChoice(k), rows[k - 1].choice);
        store.write(time, keys::slotOffset(k), rows[k - 1].offset);
        store.write(time, keys::slotName(k), rows[k - 1].name);
    }
    const std::array<QString, 6> popups = {u"0"_s,  u"ロンドン"_s, u"-5"_s, u"ニューヨーク"_s,
                                           u"10"_s, u"シドニー"_s};
    for (int n = 21; n <= 26; ++n)
        store.write(time, keys::text(n), popups[n - 21]);
    for (int p = 1; p <= kPopupCount; ++p)
        store.write(time, keys::popupChoice(p), p == 2 ? u"0"_s : u"1"_s);
    for (int m = 1; m <= kMapCount; ++m)
        store.write(time, keys::mapFlag(m), m == 1 ? u"true"_s : u"false"_s);
    store.write(keys::position(), keys::left(), u"120"_s);
    store.write(keys::position(), keys::top(), u"80"_s);
    store.write(keys::position(), keys::winState(), u"0"_s);
}

Texts boxTexts(const Boxes &boxes)
{
    Texts texts;
    // Deep copies: the tick compares freshly built texts, not the boxes' own data.
    for (int k = 0; k < kSlotCount; ++k)
        texts[k] = QString(boxes[k]->text().constData(), boxes[k]->text().size());
    return texts;
}

// The main window's own push: set a box only when its text differs.
void setIfChanged(QLineEdit *box, const QString &text)
{
    if (box->text() != text)
        box->setText(text);
}

// The cases. Each takes its iteration count and is kept apart (no inlining, no merging of
// identical bodies) so that an instruction count can name it.

[[gnu::noipa]] void tickSteady(MainWindow &window, qint64 n)
{
    for (qint64 i = 0; i < n; ++i)
        window.tick();
}

void tickAdvancing(MainWindow &window, FixedClock &clock, const std::vector<QDateTime> &instants,
                   qint64 n)
{
    const auto count = static_cast<qint64>(instants.size());
    for (qint64 i = 0; i < n; ++i) {
        clock.set(instants[i % count]);
        window.tick();
    }
}

[[gnu::noipa]] void tickEverySecond(MainWindow &window, FixedClock &clock,
                                    const std::vector<QDateTime> &seconds, qint64 n)
{
    tickAdvancing(window, clock, seconds, n);
}

[[gnu::noipa]] void tickEveryMinute(MainWindow &window, FixedClock &clock,
                                    const std::vector<QDateTime> &minutes, qint64 n)
{
    tickAdvancing(window, clock, minutes, n);
}

[[gnu::noipa]] void tickEverySecondReal(MainWindow &window, FixedClock &clock,
                                        const std::vector<QDateTime> &seconds, qint64 n)
{
    tickAdvancing(window, clock, seconds, n);
}

[[gnu::noipa]] void tickEveryMinuteReal(MainWindow &window, FixedClock &clock,
                                        const std::vector<QDateTime> &minutes, qint64 n)
{
    tickAdvancing(window, clock, minutes, n);
}

[[gnu::noipa]] void floorIfChanged(const Boxes &boxes, const Texts &texts, qint64 n)
{
    for (qint64 i = 0; i < n; ++i) {
        for (int k = 0; k < kSlotCount; ++k)
            setIfChanged(boxes[k], texts[k]);
    }
}

[[gnu::noipa]] void floorSetText(const Boxes &boxes, const Texts &texts, qint64 n)
{
    for (qint64 i = 0; i < n; ++i) {
        for (int k = 0; k < kSlotCount; ++k)
            boxes[k]->setText(texts[k]);
    }
}

// The texts the ticks of a clock run would push, pushed without computing them.
void floorSequence(const Boxes &boxes, const std::vector<Texts> &sequence, qint64 n)
{
    const auto count = static_cast<qint64>(sequence.size());
    for (qint64 i = 0; i < n; ++i) {
        const Texts &texts = sequence[i % count];
        for (int k = 0; k < kSlotCount; ++k)
            setIfChanged(boxes[k], texts[k]);
    }
}

[[gnu::noipa]] void floorEverySecond(const Boxes &boxes, const std::vector<Texts> &seconds,
                                     qint64 n)
{
    floorSequence(boxes, seconds, n);
}

[[gnu::noipa]] void floorEveryMinute(const Boxes &boxes, const std::vector<Texts> &minutes,
                                     qint64 n)
{
    floorSequence(boxes, minutes, n);
}

[[gnu::noipa]] void storeReadHeldKey(const SettingsStore &store, const QString &section,
                                     const QString &key, qint64 n)
{
    qsizetype total = 0;
    for (qint64 i = 0; i < n; ++i)
        total += store.read(section, key).size();
    g_sink = total;
}

[[gnu::noipa]] void storeReadBuiltKey(const SettingsStore &store, qint64 n)
{
    qsizetype total = 0;
    for (qint64 i = 0; i < n; ++i)
        total +=
            store.read(keys::time(), keys::slotOffset(static_cast<int>(i % kSlotCount) + 1)).size();
    g_sink = total;
}

[[gnu::noipa]] void storeWriteChanging(SettingsStore &store, const QString &a, const QString &b,
                                       qint64 n)
{
    for (qint64 i = 0; i < n; ++i)
        store.write(keys::time(), keys::clockZoneName(), i % 2 ? b : a);
}

// One measured operation. `prepare` runs untimed before every batch and puts the window in
// the state the case starts from, so that the cases can take turns.
struct Case
{
    Case(const char *name, std::function<void()> prepare, std::function<void(qint64)> run)
        : name(name), prepare(std::move(prepare)), run(std::move(run))
    {
    }

    const char *name;
    std::function<void()> prepare;
    std::function<void(qint64)> run;
    qint64 batch = 0;
    std::vector<double> perOp; // nanoseconds per operation, one entry per batch
};

using SteadyClock = std::chrono::steady_clock;
constexpr auto kBatch = std::chrono::milliseconds(40);
constexpr int kRounds = 11;

double timedBatch(Case &c, qint64 n)
{
    c.prepare();
    const auto start = SteadyClock::now();
    c.run(n);
    return std::chrono::duration<double, std::nano>(SteadyClock::now() - start).count();
}

// Sizes each case's batch to at least kBatch, then runs the cases in turn for kRounds
// rounds, so that a slow spell of the machine falls on every case alike.
void measure(std::vector<Case> &cases)
{
    const double target = std::chrono::duration<double, std::nano>(kBatch).count();
    for (Case &c : cases) {
        timedBatch(c, 8); // warms caches and anything built lazily
        c.batch = 1;
        while (timedBatch(c, c.batch) < target)
            c.batch *= 2;
    }
    for (int r = 0; r < kRounds; ++r) {
        for (Case &c : cases)
            c.perOp.push_back(timedBatch(c, c.batch) / static_cast<double>(c.batch));
    }
    for (Case &c : cases)
        std::sort(c.perOp.begin(), c.perOp.end());
}

double median(const Case &c)
{
    return c.perOp[c.perOp.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    // The figures are for the platform the tests use, whatever the caller's session is.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    qint64 fixedIterations = 0;
    const QStringList args = app.arguments();
    if (const qsizetype at = args.indexOf(u"--iterations"_s); at >= 0 && at + 1 < args.size())
        fixedIterations = args[at + 1].toLongLong();

    // A scratch config home, so the user's own settings are never read or written.
    QTemporaryDir home;
    if (!home.isValid()) {
        std::fprintf(stderr, "cannot create a scratch config home\n");
        return 1;
    }
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
    installJapaneseFonts();

    SettingsStore store(keys::application());
    if (!QDir::cleanPath(store.filePath()).startsWith(QDir::cleanPath(home.path()) + u'/')) {
        std::fprintf(stderr, "the store is not in the scratch config home; stopping\n");
        return 1;
    }
    writeFullConfiguration(store);

    FixedClock clock(kStart);
    MainWindow window(store, clock);
    window.timer().stop(); // only the bench ticks
    window.load();
    QCoreApplication::processEvents();
    window.tick();
    QCoreApplication::processEvents();

    Boxes boxes;
    for (int k = 1; k <= kSlotCount; ++k)
        boxes[k - 1] = window.timeBox(k);
    const Texts shown = boxTexts(boxes);
    for (int k = 0; k < kSlotCount; ++k) {
        if (shown[k].isEmpty()) {
            std::fprintf(stderr, "slot %d shows no time; the configuration is wrong\n", k + 1);
            return 1;
        }
    }

    // A clock run of an hour a second at a time and of 60 hours a minute at a time, with the
    // texts the boxes show at each instant.
    std::vector<QDateTime> seconds, minutes;
    std::vector<Texts> secondTexts, minuteTexts;
    for (int i = 0; i < 3600; ++i) {
        seconds.push_back(kStart.addSecs(i));
        minutes.push_back(kStart.addSecs(60 * i));
    }
    for (const QDateTime &t : seconds) {
        clock.set(t);
        window.tick();
        secondTexts.push_back(boxTexts(boxes));
    }
    for (const QDateTime &t : minutes) {
        clock.set(t);
        window.tick();
        minuteTexts.push_back(boxTexts(boxes));
    }
    for (int k = 0; k < kSlotCount; ++k) {
        if (minuteTexts[0][k] == minuteTexts[1][k]) {
            std::fprintf(stderr, "slot %d does not change with the minute\n", k + 1);
            return 1;
        }
    }

    const QString section = keys::time();
    const QString heldKey = keys::slotOffset(5);
    const QString zoneA = u"東京"_s, zoneB = u"ソウル"_s;

    // The window cases start from the boxes showing `shown`, at kStart, in the fixed-offset
    // reckoning or with "夏時間を反映する" on.
    const auto startIn = [&](bool realZones) {
        store.write(keys::orvanta(), keys::realZones(), realZones ? u"true"_s : u"false"_s);
        clock.set(kStart);
        window.tick();
    };
    const auto atStart = [&] { startIn(false); };
    const auto atStartReal = [&] { startIn(true); };
    std::vector<Case> cases = {
        {"tick, clock unchanged", atStart, [&](qint64 n) { tickSteady(window, n); }},
        {"floor: 9 boxes, set-if-changed, same texts", atStart,
         [&](qint64 n) { floorIfChanged(boxes, shown, n); }},
        {"floor: 9 boxes, plain setText, same texts", atStart,
         [&](qint64 n) { floorSetText(boxes, shown, n); }},
        {"tick, clock +1 s per tick", atStart,
         [&](qint64 n) { tickEverySecond(window, clock, seconds, n); }},
        {"floor: set-if-changed, texts of +1 s per tick", atStart,
         [&](qint64 n) { floorEverySecond(boxes, secondTexts, n); }},
        {"tick, clock +1 min per tick (9 texts change)", atStart,
         [&](qint64 n) { tickEveryMinute(window, clock, minutes, n); }},
        {"floor: set-if-changed, texts of +1 min per tick", atStart,
         [&](qint64 n) { floorEveryMinute(boxes, minuteTexts, n); }},
        {"tick, clock +1 s per tick, real zones", atStartReal,
         [&](qint64 n) { tickEverySecondReal(window, clock, seconds, n); }},
        {"tick, clock +1 min per tick, real zones", atStartReal,
         [&](qint64 n) { tickEveryMinuteReal(window, clock, minutes, n); }},
        {"store read, key strings held", [] {},
         [&](qint64 n) { storeReadHeldKey(store, section, heldKey, n); }},
        {"store read, key from keys:: per read", [] {},
         [&](qint64 n) { storeReadBuiltKey(store, n); }},
        {"store write, value changes (saves the file)", [] {},
         [&](qint64 n) { storeWriteChanging(store, zoneA, zoneB, n); }},
    };
    enum {
        TickSteady,
        FloorIfChanged,
        FloorSetText,
        TickSecond,
        FloorSecond,
        TickMinute,
        FloorMinute,
        TickSecondReal,
        TickMinuteReal
    };

    if (fixedIterations > 0) {
        for (Case &c : cases) {
            c.prepare();
            c.run(fixedIterations);
        }
        std::printf("ran every case %lld times\n", static_cast<long long>(fixedIterations));
        return 0;
    }

    std::printf("Qt %s, platform %s, %d logical CPUs\n", qVersion(),
                qPrintable(QGuiApplication::platformName()), QThread::idealThreadCount());
    measure(cases);
    std::printf("%-46s %12s %12s %10s\n", "case (ns per operation)", "median", "fastest", "batch");
    for (const Case &c : cases)
        std::printf("%-46s %12.1f %12.1f %10lld\n", c.name, median(c), c.perOp.front(),
                    static_cast<long long>(c.batch));

    const auto ratio = [&](const char *what, int tick, int floor) {
        std::printf("ratio %-62s %6.2f\n", what, median(cases[tick]) / median(cases[floor]));
    };
    std::printf("\n");
    ratio("tick unchanged / floor set-if-changed, same texts", TickSteady, FloorIfChanged);
    ratio("tick unchanged / floor plain setText, same texts", TickSteady, FloorSetText);
    ratio("tick +1 s / floor set-if-changed, texts of +1 s", TickSecond, FloorSecond);
    ratio("tick +1 min / floor set-if-changed, texts of +1 min", TickMinute, FloorMinute);
    ratio("tick +1 s, real zones / fixed offsets", TickSecondReal, TickSecond);
    ratio("tick +1 min, real zones / fixed offsets", TickMinuteReal, TickMinute);
    return 0;
}
