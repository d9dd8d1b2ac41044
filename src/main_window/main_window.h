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
class QMenu;
class QPushButton;
class QFrame;

namespace orvanta {

class Clock;
class DaylightShade;
class SettingsStore;

// The tick's target phase: this many milliseconds after each wall-clock second, late enough
// that the second has surely turned and early enough that the display is never a second late.
inline constexpr int kTickPhaseMs = 20;

// The next timer interval for a tick that fired `msecIntoSecond` after its second began:
// 1000 while the phase holds, otherwise the delay to the next second's phase.
int nextTickInterval(int msecIntoSecond);

// Form1: the map, the three popup boxes over it and the nine city slots below.
//
// The window is loaded by its first show: show() the first time runs the restore sequence
// (every stored choice brought back through the city selection dialog, created hidden), then
// the window appears in its stored state and Timer1 starts, so the first tick comes after
// the restore. The app only constructs the window and calls show(); later shows just show.
class MainWindow final : public QWidget, public MainWindowSurface
{
    Q_OBJECT

public:
    MainWindow(SettingsStore &store, const Clock &clock, QWidget *parent = nullptr);
    ~MainWindow() override;

    void setVisible(bool visible) override;
    bool isLoaded() const { return m_loaded; }

    // One run of Timer1's handler: every time box and popup box recomputed from one reading
    // of the clock and the store.
    void tick();

    QLineEdit *timeBox(int slot) const { return m_timeBoxes[slot - 1]; }
    QLineEdit *nameBox(int slot) const { return m_nameBoxes[slot - 1]; }
    QLabel *picture() const { return m_picture; }
    // Popup boxes by place, 1 (left) to 3 (right); lines 1 (name) to 3 (time).
    QFrame *popupBox(int box) const { return m_popupBoxes[box - 1]; }
    QLineEdit *popupLine(int box, int line) const { return m_popupLines[box - 1][line - 1]; }
    QTimer &timer() { return m_timer; }
    CityDialogHost &cityDialog() { return m_dialog; }
    // Opened by a right click over the window or the Menu key.
    QMenu *contextMenu() const { return m_contextMenu; }
    DaylightShade *daylightShade() const { return m_daylight; }

    void setSlotName(int slot, const QString &name) override;
    void showMapPicture(int map) override;
    void setPopupBoxVisible(int box, bool visible) override;
    void setPopupName(int box, const QString &name) override;

signals:
    // Every close, "終了" included, before anything else of the closing happens: the
    // program's exit sequence hangs on it.
    void closing();

protected:
    void closeEvent(QCloseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    struct PopupTexts
    {
        QString date, time;
    };

    void buildControls();
    void buildContextMenu();
    void startTicking();
    void onTimer();
    void showTimes(const QDateTime &now);
    QString slotText(int slot, const class ZoneClock &zones) const;
    PopupTexts popupTexts(int popup, const class ZoneClock &zones) const;
    void showPopups(const std::array<PopupTexts, 3> &texts);

    // The restore sequence, in its order.
    void restore();
    void restoreMap();
    void restoreChoices();

    Settings m_settings;
    const Clock &m_clock;
    QTimer m_timer;
    QLabel *m_picture = nullptr;
    std::array<QFrame *, 3> m_popupBoxes{};
    std::array<std::array<QLineEdit *, 3>, 3> m_popupLines{};
    std::array<QLineEdit *, 9> m_timeBoxes{};
    std::array<QLineEdit *, 9> m_nameBoxes{};
    DaylightShade *m_daylight = nullptr;
    QMenu *m_contextMenu = nullptr;
    CityDialogHost m_dialog;
    bool m_loaded = false;
};

} // namespace orvanta
