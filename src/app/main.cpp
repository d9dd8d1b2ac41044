// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "clock.h"
#include "japanese_fonts.h"
#include "platform_choice.h"
#include "program.h"
#include "settings_keys.h"
#include "settings_store.h"
#include "signal_watcher.h"
#include "warning_box.h"

#include <QApplication>
#include <QSessionManager>

#include <csignal>

int main(int argc, char *argv[])
{
    orvanta::preferX11UnderWayland();
    orvanta::sendRepaintsThroughSocket();
    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("org.orvanta.Orvanta"));
    orvanta::installJapaneseFonts();

    orvanta::SettingsStore store(orvanta::keys::application());
    orvanta::warnOnStoreFaults(store);

    orvanta::SystemClock clock;
    orvanta::Program program(store, clock);

    // A polite kill, a closed terminal or Ctrl+C ends the program as "終了" does.
    orvanta::SignalWatcher watcher({SIGTERM, SIGHUP, SIGINT});
    QObject::connect(&watcher, &orvanta::SignalWatcher::caught, &program, &orvanta::Program::exit);
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &program,
                     [&program](QSessionManager &) { program.commitSession(); });

    program.start();
    // The routing may open nothing ("false"), or a signal may have ended it all already.
    if (!program.hasOpenWindow())
        return 0;
    return app.exec();
}
