// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT

// Weeks on a desktop, compressed: 100,000 ticks of the main window (27.8 hours at one a
// second) with custom cities, popups and the city dialog's choices, then 1,000 rounds of
// opening and closing the dialog, then the ticks again. Resident memory (VmRSS and Pss) and
// the heap in use are read after a warm-up and after each phase; a leak shows as growth that
// repeats with every phase, noise does not.
//   bench_soak [ticks] [rounds] [--no-teardown]
// --no-teardown ends with _exit() after the last reading, so that under heaptrack everything
// still held shows as leaked; the difference between a short and a long run is the growth.

#include "city_dialog.h"
#include "clock.h"
#include "japanese_fonts.h"
#include "main_window.h"
#include "settings.h"
#include "settings_keys.h"
#include "settings_store.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <malloc.h>

#include <cstdio>

#include <unistd.h>

using namespace orvanta;
using namespace Qt::StringLiterals;

namespace {

struct Memory
{
    qint64 rssKb = 0;
    qint64 pssKb = 0;
    qint64 privateKb = 0; // unlike Pss, the same whatever other processes map the libraries
    qint64 heapBytes = 0; // malloc'ed and not freed
};

// The first number after `field` in a /proc file of "Name:   value kB" lines.
qint64 procField(const char *file, const QByteArray &field)
{
    QFile f(QString::fromLatin1(file));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    // readAll(): /proc files claim a size of 0, so atEnd() holds from the start.
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

Memory measureMemory()
{
    const char *rollup = "/proc/self/smaps_rollup";
    return {procField("/proc/self/status", "VmRSS:"), procField(rollup, "Pss:"),
            procField(rollup, "Private_Clean:") + procField(rollup, "Private_Dirty:"),
            qint64(mallinfo2().uordblks)};
}

void report(const char *when, const Memory &m, const Memory &base)
{
    std::printf("%-34s %8lld %8lld %8lld %9lld %+7lld %+7lld %+7lld %+9lld\n", when, m.rssKb,
                m.pssKb, m.privateKb, m.heapBytes, m.rssKb - base.rssKb, m.pssKb - base.pssKb,
                m.privateKb - base.privateKb, m.heapBytes - base.heapBytes);
}

// Custom cities on five slots (offsets typed as users type them), popups on a preset city,
// a custom city and a preset city, map 1.
void writeConfiguration(SettingsStore &store)
{
    // A later start's file: what the first run stored, the user's choices over it.
    Settings(store).writeFirstRunDefaults();
    const QString time = keys::time();
    const QStringList choices = {u"5"_s, u"2"_s, u"5"_s, u"3"_s, u"5"_s,
                                 u"4"_s, u"5"_s, u"1"_s, u"5"_s};
    const QStringList offsets = {u"5.5"_s, u""_s,    u"－３．５"_s, u""_s,    u"９．５"_s,
                                 u""_s,    u"-10"_s, u""_s,         u" 12 "_s};
    const QStringList names = {u"ムンバイ"_s, u""_s,           u"ﾆｭｰﾌｧﾝﾄﾞﾗﾝﾄﾞ"_s,
                               u""_s,         u"アデレード"_s, u""_s,
                               u"タヒチ"_s,   u""_s,           u"フィジー"_s};
    for (int k = 1; k <= kSlotCount; ++k) {
        store.write(time, keys::slotChoice(k), choices[k - 1]);
        store.write(time, keys::slotOffset(k), offsets[k - 1]);
        store.write(time, keys::slotName(k), names[k - 1]);
    }
    const QStringList popups = {u""_s, u""_s, u"-5"_s, u"ニューヨーク"_s, u""_s, u""_s};
    for (int n = 21; n <= 26; ++n)
        store.write(time, keys::text(n), popups[n - 21]);
    store.write(time, keys::popupChoice(2), u"3"_s);
    for (int m = 2; m <= kMapCount; ++m)
        store.write(time, keys::mapFlag(m), u"false"_s);
}

// Each tick is followed by the event processing the real event loop does between ticks,
// painting included, so that what a repaint keeps is counted too.
qint64 runTicks(MainWindow &window, FixedClock &clock, QDateTime &now, qint64 ticks)
{
    QElapsedTimer timer;
    timer.start();
    for (qint64 i = 0; i < ticks; ++i) {
        now = now.addSecs(1);
        clock.set(now);
        window.tick();
        QCoreApplication::processEvents();
    }
    return timer.elapsed();
}

// "設定" shows the dialog (building its window when it does not exist), "終了" closes and so
// destroys it and the choices forget their state; the next tick's access loads them again.
qint64 runDialogRounds(MainWindow &window, FixedClock &clock, QDateTime &now, int rounds)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < rounds; ++i) {
        window.cityDialog().open();
        QCoreApplication::processEvents();
        window.cityDialog().close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        now = now.addSecs(1);
        clock.set(now);
        window.tick();
        QCoreApplication::processEvents();
    }
    return timer.elapsed();
}

int countPopupLines(const MainWindow &window)
{
    int shown = 0;
    for (int n = 19; n <= 27; ++n) {
        const auto *line = window.findChild<QLineEdit *>(u"Text%1"_s.arg(n));
        shown += line && line->isVisibleTo(&window) && !line->text().isEmpty() ? 1 : 0;
    }
    return shown;
}

} // namespace

// The offscreen platform cannot raise a window and says so on every opening of the dialog.
QtMessageHandler g_defaultHandler = nullptr;

void quietRaiseWarning(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (!message.startsWith(u"This plugin does not support raise()"_s))
        g_defaultHandler(type, context, message);
}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    g_defaultHandler = qInstallMessageHandler(quietRaiseWarning);
    const QStringList args = app.arguments();
    const bool teardown = !args.contains(u"--no-teardown"_s);
    const QStringList counts = args.filter(QRegularExpression(u"^[0-9]+$"_s));
    const qint64 ticks = counts.size() > 0 ? counts[0].toLongLong() : 100000;
    const int rounds = counts.size() > 1 ? counts[1].toInt() : 1000;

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
    writeConfiguration(store);

    QDateTime now(QDate(2024, 3, 2), QTime(8, 30, 15));
    FixedClock clock(now);
    MainWindow window(store, clock);
    window.timer().stop(); // only the benchmark ticks
    window.load();
    QCoreApplication::processEvents();

    // Warm-up: fonts, glyph caches, the dialog's first opening and the icon drawings.
    runTicks(window, clock, now, 1000);
    runDialogRounds(window, clock, now, 10);
    if (window.timeBox(1)->text().isEmpty() || !window.choices().isLoaded()) {
        std::fprintf(stderr, "the window does not tick or the dialog's choices are missing\n");
        return 1;
    }

    std::printf("Qt %s, platform %s; %lld ticks, %d dialog rounds; popup lines showing: %d\n",
                qVersion(), qPrintable(QGuiApplication::platformName()),
                static_cast<long long>(ticks), rounds, countPopupLines(window));
    std::printf("%-34s %8s %8s %8s %9s %7s %7s %7s %9s\n", "after", "RSS kB", "Pss kB", "priv kB",
                "heap B", "dRSS", "dPss", "dpriv", "dheap");
    const Memory base = measureMemory();
    report("warm-up: 1,000 ticks, 10 rounds", base, base);

    const qint64 tickMs = runTicks(window, clock, now, ticks);
    report("ticks", measureMemory(), base);
    const qint64 roundMs = runDialogRounds(window, clock, now, rounds);
    report("dialog rounds", measureMemory(), base);
    const Memory beforeSecond = measureMemory();
    runTicks(window, clock, now, ticks);
    report("ticks again", measureMemory(), base);
    runDialogRounds(window, clock, now, rounds);
    const Memory end = measureMemory();
    report("dialog rounds again", end, base);

    std::printf("\n%.1f us per tick with its event processing; %.2f ms per dialog round\n",
                1000.0 * double(tickMs) / double(ticks), double(roundMs) / rounds);
    std::printf("second half: %+lld kB RSS, %+lld kB private, %+lld B heap\n",
                end.rssKb - beforeSecond.rssKb, end.privateKb - beforeSecond.privateKb,
                end.heapBytes - beforeSecond.heapBytes);
    std::printf("clock now %s; slot 1 shows %s\n", qPrintable(now.toString(Qt::ISODate)),
                qPrintable(window.timeBox(1)->text()));
    if (!teardown) {
        std::fflush(stdout);
        _exit(0);
    }
    return 0;
}
