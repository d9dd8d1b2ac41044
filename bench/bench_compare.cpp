// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT

// What one step of the comparing mode costs the user: a wheel notch, from the step to the
// window painted again (the nine slots, the three popups, their marks and the night shade,
// with the real zone rules and the shade on), 200 steps, median and worst, in milliseconds.
// Run alone it measures at 1x and at 2x, each in a child of its own with QT_SCALE_FACTOR set
// before the toolkit starts; on the platform the environment names (offscreen by default,
// or an X server's). A 60 Hz frame is 16.7 ms.

#include "clock.h"
#include "comparing_mode.h"
#include "main_window.h"
#include "settings.h"
#include "settings_keys.h"
#include "settings_store.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace orvanta;
using namespace Qt::StringLiterals;

namespace {

constexpr int kSteps = 200;

int measure(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    SettingsStore store(keys::application());
    {
        Settings settings(store);
        settings.writeFirstRunDefaults();
        settings.setRealZones(true);
        settings.setDaylight(true);
    }
    FixedClock clock(QDateTime(QDate(2027, 1, 5), QTime(8, 7, 20)));
    MainWindow window(store, clock);
    window.load();
    window.timer().stop();
    if (!QTest::qWaitForWindowExposed(&window))
        return 2;
    window.tick();
    QApplication::processEvents();

    // Entering builds the strip and draws the shade once; the steps are what is measured.
    window.comparing().enter();
    QApplication::processEvents();
    std::vector<double> ms;
    ms.reserve(kSteps);
    for (int i = 0; i < kSteps; ++i) {
        QElapsedTimer timer;
        timer.start();
        window.comparing().step(MomentStep::Quarter, 1);
        // The repaint that the step asked for, into the window's backing store and out.
        QApplication::processEvents();
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    std::printf("| %s | %.2f | %.2f | %.2f |\n", qgetenv("QT_SCALE_FACTOR").constData(),
                ms[ms.size() / 2], ms[ms.size() * 9 / 10], ms.back());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet("BENCH_COMPARE_CHILD"))
        return measure(argc, argv);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::printf("| Scale | median (ms) | 90th percentile (ms) | worst (ms) |\n");
    std::printf("| --- | ---: | ---: | ---: |\n");
    std::fflush(stdout);
    for (const char *scale : {"1", "2"}) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"BENCH_COMPARE_CHILD"_s, u"1"_s);
        env.insert(u"QT_SCALE_FACTOR"_s, QString::fromLatin1(scale));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QString::fromLocal8Bit(argv[0]), {});
        if (!child.waitForFinished(120000) || child.exitCode() != 0)
            return 1;
    }
    return 0;
}
