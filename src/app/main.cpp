// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "clock.h"
#include "main_window.h"
#include "settings_keys.h"
#include "settings_store.h"
#include "japanese_fonts.h"
#include "warning_box.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    orvanta::installJapaneseFonts();

    orvanta::SettingsStore store(orvanta::keys::application());
    orvanta::warnOnStoreFaults(store);

    orvanta::SystemClock clock;
    orvanta::MainWindow window(store, clock);
    window.show();
    return app.exec();
}
