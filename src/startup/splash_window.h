// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#pragma once

#include "settings.h"

#include <QFrame>

#include <optional>

class QGroupBox;

namespace orvanta {

// Which window follows the splash, by the stored first-run flag.
enum class Route { FirstRun, MainWindow, Nothing };

// A flag "true" opens the main window and "false" nothing; no flag, the empty text of a first
// start included, is no finished set-up and opens the first-run dialog, so that a damaged flag
// never leaves the user without a window.
Route routeFor(std::optional<bool> firstRunDone);

// frmSplash: the product name, version, logo and maker, on screen while the program decides
// which window comes next. Opens nothing itself: it asks for the window by its signals.
class SplashWindow final : public QFrame
{
    Q_OBJECT

public:
    explicit SplashWindow(SettingsStore &store);

    QGroupBox *frame() const { return m_frame; }

    // Program start: show, paint, read the flag, route, close.
    void paintAndRoute();

signals:
    void firstRunRequested();
    void mainWindowRequested();
    // Shown, with its one pass over pending events done, while the window system has yet to
    // put it on the screen: work that does not depend on the routing may run meanwhile.
    void waitingForScreen();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showAndPaint();
    void route(std::optional<bool> firstRunDone);

    // Reads the first-run flag only.
    const Settings m_settings;
    QGroupBox *m_frame = nullptr;
};

} // namespace orvanta
