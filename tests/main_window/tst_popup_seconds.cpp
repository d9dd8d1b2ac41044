// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT

// The popup seconds watched on a real X display with the real clock and the real timer: for
// 15 seconds every second is shown once, in turn, none skipped and none twice, and each is
// the computer clock's own second. CTest runs it under Xvfb.

#include "clock.h"
#include "japanese_fonts.h"
#include "main_window.h"
#include "settings_keys.h"
#include "settings_store.h"
#include "zone_clock.h"

#include <QAccessible>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace orvanta;
using namespace Qt::StringLiterals;

namespace {

// "AM 12:05:09" as seconds since midnight; -1 for anything else.
int secondsOfDay(const QString &text)
{
    const QTime t = QTime::fromString(text.mid(3), u"hh:mm:ss"_s);
    if (!t.isValid() || text.size() != 11 || t.hour() > 12 || t.hour() == 0)
        return -1;
    const int hour = t.hour() % 12 + (text.startsWith(u"PM "_s) ? 12 : 0);
    if (!text.startsWith(u"AM "_s) && !text.startsWith(u"PM "_s))
        return -1;
    return hour * 3600 + t.minute() * 60 + t.second();
}

struct Sample
{
    qint64 atMs;     // since the watch began
    int shown;       // seconds of day on the line
    int clockSecond; // the computer clock's second of day, shifted to zone 0, at that moment
};

} // namespace

class TestPopupSeconds : public QObject
{
    Q_OBJECT

private slots:
    void secondsAdvanceOneByOne();
};

void TestPopupSeconds::secondsAdvanceOneByOne()
{
    if (QGuiApplication::platformName() != u"xcb"_s)
        QSKIP("needs an X display");
    QVERIFY(!installJapaneseFonts().isEmpty());
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    SettingsStore store(keys::application());
    for (int k = 1; k <= kSlotCount; ++k)
        store.write(keys::time(), keys::slotChoice(k), u"1"_s);
    store.write(keys::time(), keys::firstRunDone(), u"true"_s);
    store.write(keys::time(), keys::mapFlag(1), u"true"_s);
    for (int p = 1; p <= kPopupCount; ++p)
        store.write(keys::time(), keys::popupChoice(p), u"2"_s);
    store.write(keys::time(), keys::clockZoneOffset(), u"9"_s);

    SystemClock clock;
    MainWindow window(store, clock);
    window.load();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(1500); // the first tick has filled the popups

    // Read as assistive technology reads it: London's time, the left box's bottom line.
    QAccessibleInterface *line = QAccessible::queryAccessibleInterface(window.popupLine(1, 3));
    QVERIFY(line);
    QCOMPARE(line->text(QAccessible::Name), u"左のポップアップ: ロンドン 時刻"_s);

    QList<Sample> changes;
    QElapsedTimer watch;
    QTimer sampler;
    sampler.setTimerType(Qt::PreciseTimer);
    QObject::connect(&sampler, &QTimer::timeout, &sampler, [&] {
        const int shown = secondsOfDay(line->text(QAccessible::Value));
        if (!changes.isEmpty() && changes.last().shown == shown)
            return;
        const QTime now = QTime::currentTime();
        const int clockSecond = (now.msecsSinceStartOfDay() / 1000 - 9 * 3600 + 86400) % 86400;
        changes.append({watch.elapsed(), shown, clockSecond});
    });
    watch.start();
    sampler.start(10);
    QTest::qWait(15000);
    sampler.stop();

    QVERIFY2(changes.size() >= 15, qPrintable(u"%1 seconds shown in 15 s"_s.arg(changes.size())));
    for (qsizetype i = 0; i < changes.size(); ++i) {
        const Sample &s = changes[i];
        QVERIFY2(s.shown >= 0, "the line holds a popup time text");
        // The second shown is the clock's, or the one before it for a tick just due.
        const int behind = (s.clockSecond - s.shown + 86400) % 86400;
        QVERIFY2(behind <= 1, qPrintable(u"shown %1 s behind the clock"_s.arg(behind)));
        if (i == 0)
            continue;
        QCOMPARE((s.shown - changes[i - 1].shown + 86400) % 86400, 1);
        // Each second stays about a second: none is shown twice as long.
        if (i >= 2) {
            const qint64 held = s.atMs - changes[i - 1].atMs;
            QVERIFY2(held > 500 && held < 1500, qPrintable(u"a second held %1 ms"_s.arg(held)));
        }
    }
}

QTEST_MAIN(TestPopupSeconds)
#include "tst_popup_seconds.moc"
