// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#pragma once

// A main window on a scratch settings store, with a clock that stands at a fixed instant.

#include "clock.h"
#include "main_window.h"
#include "settings.h"
#include "settings_keys.h"
#include "settings_store.h"
#include "zone_clock.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace orvanta::testing {

inline const QDateTime kMorning(QDate(2024, 3, 2), QTime(8, 30));

// The screen of the platform's screen file with this name, or null.
inline QScreen *screenNamed(const QString &name)
{
    for (QScreen *screen : QGuiApplication::screens()) {
        if (screen->name() == name)
            return screen;
    }
    return nullptr;
}

class WindowFixture
{
protected:
    // A new empty store in a folder of its own, and a new window on it, not yet loaded.
    void startWindow()
    {
        startStore();
        createWindow();
    }

    void startStore()
    {
        m_home = std::make_unique<QTemporaryDir>();
        qputenv("XDG_CONFIG_HOME", m_home->path().toLocal8Bit());
        m_store = std::make_unique<SettingsStore>(keys::application());
        m_clock.set(kMorning);
    }

    void createWindow() { m_window = std::make_unique<MainWindow>(*m_store, m_clock); }

    // As the program loads it: the restore sequence runs, then the timer starts. The tests
    // tick by hand.
    void loadWindow()
    {
        createWindow();
        m_window->load();
        m_window->timer().stop();
    }

    void stopWindow()
    {
        m_window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_store.reset();
        m_home.reset();
    }

    // What confirming the first-run setup stores.
    void writeFirstRunDefaults() { Settings(*m_store).writeFirstRunDefaults(); }

    // Popup box 1..3 as "name|date|time", or "hidden".
    QString popupShown(int box) const
    {
        if (m_window->popupFrame(box)->isHidden())
            return QStringLiteral("hidden");
        QStringList lines;
        for (int line = 1; line <= 3; ++line)
            lines << m_window->popupLine(box, line)->text();
        return lines.join(u'|');
    }

    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<SettingsStore> m_store;
    FixedClock m_clock{kMorning};
    std::unique_ptr<MainWindow> m_window;
};

} // namespace orvanta::testing
