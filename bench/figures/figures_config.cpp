// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT

// Writes a typical full configuration through the settings store itself, so that the figures
// start the program as a user's later start would find it (first run done, map 1, three
// popups), whatever form the store's file has. Run it with XDG_CONFIG_HOME set to a scratch
// folder; it prints the file it wrote. With --first-run it writes only what confirming the
// first-run setup writes; with --daylight the night side is shaded too.
#include "settings.h"
#include "settings_keys.h"
#include "settings_store.h"
#include "zone_clock.h"

#include <QCoreApplication>
#include <QStandardPaths>

#include <cstdio>

using namespace orvanta;

namespace {

// Placement, slots, popups and maps as a user left them.
void writeChoices(SettingsStore &store)
{
    const auto time = [&](const QString &key, const QString &value) {
        store.write(keys::time(), key, value);
    };
    store.write(keys::position(), keys::left(), QStringLiteral("1200"));
    store.write(keys::position(), keys::top(), QStringLiteral("900"));
    store.write(keys::position(), keys::winState(), QStringLiteral("0"));
    // Seven slots on preset rows, two on custom cities.
    const char *rows[kSlotCount] = {"1", "2", "5", "3", "1", "4", "5", "2", "1"};
    for (int k = 1; k <= kSlotCount; ++k)
        time(keys::slotChoice(k), QString::fromLatin1(rows[k - 1]));
    time(keys::slotOffset(3), QStringLiteral("5.5"));
    time(keys::slotName(3), QStringLiteral("ムンバイ"));
    time(keys::slotOffset(7), QStringLiteral("9.5"));
    time(keys::slotName(7), QStringLiteral("ダーウィン"));
    // Popups 1 and 3 on their preset cities, popup 2 on a custom one: all three showing.
    time(keys::popupChoice(2), QStringLiteral("3"));
    time(keys::popupOffset(1), QString());
    time(keys::popupName(1), QString());
    time(keys::popupOffset(2), QStringLiteral("-3.5"));
    time(keys::popupName(2), QStringLiteral("セントジョンズ"));
    time(keys::popupOffset(3), QString());
    time(keys::popupName(3), QString());
    for (int m = 2; m <= kMapCount; ++m)
        time(keys::mapFlag(m), QStringLiteral("false"));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("XDG_CONFIG_HOME")) {
        std::fprintf(stderr, "figures_config: set XDG_CONFIG_HOME to a scratch folder\n");
        return 2;
    }
    SettingsStore store(keys::application());
    bool failed = false;
    store.setFaultHandler([&](const QString &) { failed = true; });
    // What the first run stored, the user's choices over it.
    Settings(store).writeFirstRunDefaults();
    if (!app.arguments().contains(QStringLiteral("--first-run")))
        writeChoices(store);
    if (app.arguments().contains(QStringLiteral("--daylight")))
        store.write(keys::orvanta(), keys::daylight(), QStringLiteral("true"));

    if (failed)
        return 1;
    std::printf("%s\n", qPrintable(store.filePath()));
    return 0;
}
