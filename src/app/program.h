// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#pragma once

// The program's four windows and their lives, owned here: the splash routes to the first-run
// dialog or the main window that this hands it, the first-run dialog's "OK" opens the main
// window, and every close of the main window runs the exit sequence, which closes them all
// in order.

#include "settings.h"

#include <QObject>
#include <QPointer>

#include <memory>

namespace orvanta {

class BlockedClose;
class Clock;
class FirstRunDialog;
class MainWindow;
class SettingsStore;
class SplashWindow;

class Program final : public QObject
{
    Q_OBJECT

public:
    Program(SettingsStore &store, const Clock &clock);
    ~Program() override;

    // Opens the splash window, whose load step routes to the next window and closes it.
    void start();
    // The exit sequence: the main window's placement stored (when it is loaded), any open
    // warning box dismissed, then the splash, the first-run dialog, the city dialog and the
    // main window closed, in order, once the boxes' event loops have returned.
    void exit();
    // A session manager's save (a checkpoint, "save session", or the first step of a logout):
    // the placement is stored at once and the program goes on. A logout ends it afterwards
    // with the session manager's Die, which the application gets as a quit, and every quit
    // asked of the application while a window is open runs the exit sequence.
    void saveSession();

    // A second start asked for this copy: its window to the front, restored if minimised,
    // with any open warning box above it.
    void present();

    // True while any window that keeps the program running is shown.
    bool hasOpenWindow() const;

    SplashWindow *splash() const { return m_splash.get(); }
    FirstRunDialog *firstRunDialog() const;
    // Once loaded; null while it is only built ahead.
    MainWindow *mainWindow() const;

signals:
    // The exit sequence has begun.
    void ending();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The splash's routes.
    void buildMainWindowAhead();
    void openFirstRunDialog();
    void openMainWindow();
    MainWindow *newMainWindow();

    void closeWindows();
    bool closeBlocked(QWidget *window);

    SettingsStore &m_store;
    Settings m_settings;
    const Clock &m_clock;
    std::unique_ptr<SplashWindow> m_splash;
    // Both delete themselves when closed.
    QPointer<FirstRunDialog> m_firstRun;
    // Built while the splash waits for the screen or at the routing; loaded only by the
    // routing or by "OK".
    QPointer<MainWindow> m_main;
    std::unique_ptr<BlockedClose> m_blockedClose;
    bool m_exiting = false;
};

} // namespace orvanta
