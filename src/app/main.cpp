// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "clock.h"
#include "main_window.h"
#include "settings_keys.h"
#include "settings_store.h"
#include "japanese_fonts.h"
#include "warning_box.h"

#include <QApplication>
#include <QMetaObject>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    orvanta::installJapaneseFonts();

    orvanta::SettingsStore store(orvanta::keys::application());
    // A store that cannot save tells the user once; the box waits until the handler that
    // was writing has finished its steps.
    store.setFaultHandler([&app](const QString &message) {
        QMetaObject::invokeMethod(
            &app, [message] { orvanta::showWarning(nullptr, message); }, Qt::QueuedConnection);
    });

    orvanta::SystemClock clock;
    orvanta::MainWindow window(store, clock);
    window.show();
    return app.exec();
}
