// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#pragma once

#include "settings.h"

#include <QFrame>

#include <functional>
#include <optional>

class QGroupBox;

namespace orvanta {

// Which window follows the splash, by the stored first-run flag.
enum class Route { FirstRun, MainWindow, Nothing };

// A flag "true" opens the main window and "false" nothing; no flag, the empty text of a first
// start included, is no finished set-up and opens the first-run dialog, so that a damaged flag
// never leaves the user without a window.
Route routeFor(std::optional<bool> firstRunDone);

// What may follow the splash, handed in by the program: the splash routes to these and knows
// no window of its own beyond itself. An empty one is skipped.
struct SplashRoutes
{
    // Runs once the splash is shown and its one pass over pending events done, while the
    // window system has yet to put it on the screen: work that does not depend on the routing.
    std::function<void()> whileWaitingForScreen;
    std::function<void()> firstRun;
    std::function<void()> mainWindow;
};

// frmSplash: the product name, version, logo and maker, on screen while the program decides
// which window comes next.
class SplashWindow final : public QFrame
{
    Q_OBJECT

public:
    explicit SplashWindow(SettingsStore &store, SplashRoutes routes = {});

    QGroupBox *frame() const { return m_frame; }

    // Program start: show, paint, read the flag, route, close.
    void paintAndRoute();

signals:
    // The work handed for the wait is done and the splash still waits for the screen: the
    // moment a watcher can see what that work left.
    void waitingForScreen();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showAndPaint();
    void route(std::optional<bool> firstRunDone);

    // Reads the first-run flag only.
    const Settings m_settings;
    const SplashRoutes m_routes;
    QGroupBox *m_frame = nullptr;
};

} // namespace orvanta
