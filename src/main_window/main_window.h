// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#pragma once

#include "city_dialog.h"
#include "settings.h"

#include <QTimer>
#include <QWidget>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class QFrame;

namespace orvanta {

class Clock;
class SettingsStore;

// The tick's target phase: this many milliseconds after each wall-clock second, late enough
// that the second has surely turned and early enough that the display is never a second late.
inline constexpr int kTickPhaseMs = 20;

// The next timer interval for a tick that fired `msecIntoSecond` after its second began:
// 1000 while the phase holds, otherwise the delay to the next second's phase.
int nextTickInterval(int msecIntoSecond);

// Form1: the map, the three popup boxes over it and the nine city slots below.
class MainWindow final : public QWidget, public MainWindowSurface
{
    Q_OBJECT

public:
    MainWindow(SettingsStore &store, const Clock &clock, QWidget *parent = nullptr);
    ~MainWindow() override;

    // One run of Timer1's handler: every time box recomputed from one reading of the clock
    // and the store.
    void tick();

    QLineEdit *timeBox(int slot) const { return m_timeBoxes[slot - 1]; }
    QLineEdit *nameBox(int slot) const { return m_nameBoxes[slot - 1]; }
    QTimer &timer() { return m_timer; }
    CityDialogHost &cityDialog() { return m_dialog; }

    void setSlotName(int slot, const QString &name) override;

signals:
    // Every close, "終了" included, before anything else of the closing happens: the
    // program's exit sequence hangs on it.
    void closing();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void onTimer();
    void showTimes(const QDateTime &now);
    QString slotText(int slot, const class ZoneClock &zones) const;

    Settings m_settings;
    const Clock &m_clock;
    QTimer m_timer;
    std::array<QLineEdit *, 9> m_timeBoxes{};
    std::array<QLineEdit *, 9> m_nameBoxes{};
    CityDialogHost m_dialog;
};

} // namespace orvanta
