// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#pragma once

#include "city_choices.h"
#include "city_clock.h"
#include "city_dialog_host.h"
#include "comparing_mode.h"
#include "main_window_layout.h"
#include "map_picture.h"
#include "popup_rule.h"
#include "settings.h"
#include "zone_rules.h"

#include <QFont>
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
// Constructing builds the controls only; load() runs the restore sequence (every stored
// choice brought back through the city selection dialog's choices, whose window is built
// only when it is first shown), then shows the window in its stored state and starts Timer1,
// so the first tick comes after the restore. Later shows just show.
class MainWindow final : public QWidget, public MainWindowSurface, private ComparingHost
{
    Q_OBJECT

public:
    MainWindow(SettingsStore &store, const Clock &clock, QWidget *parent = nullptr);
    ~MainWindow() override;

    // Starts decoding the stored map ahead of the restore, which then only shows the picture;
    // writes nothing.
    void prepare();
    // Once per window: a second call only brings the window to the front, unless minimised.
    void load();
    bool isLoaded() const { return m_loaded; }
    // At exit, or when the desktop asks for a save: the placement that the next start's
    // restore puts back. A window never loaded has none of its own, and stores nothing.
    void storePlacement();

    // One run of Timer1's handler: every time box and popup box recomputed from one reading
    // of the clock and the store.
    void tick();

    QLineEdit *timeBox(int slot) const { return m_timeBoxes[slot - 1]; }
    QLineEdit *nameBox(int slot) const { return m_nameBoxes[slot - 1]; }
    QLabel *picture() const { return m_picture; }
    // Popup boxes by place, 1 (left) to 3 (right); lines 1 (name) to 3 (time).
    QFrame *popupFrame(int box) const { return m_popupBoxes[box - 1]; }
    QLineEdit *popupLine(int box, int line) const { return m_popupLines[box - 1][line - 1]; }
    QTimer &timer() { return m_timer; }
    // Right click on the map or the slot row, the Menu key or Shift+F10.
    QMenu *contextMenu() const { return m_contextMenu; }
    const ZoneRules &zoneRules() const { return m_rules; }
    // The choices of the city selection dialog, and the host of its window.
    CityChoices &choices() { return m_choices; }
    CityDialogHost &cityDialog() { return m_dialog; }
    DaylightShade *daylightShade() const { return m_daylight; }
    // The comparing mode, built at its first use; none before.
    ComparingMode &comparing();
    ComparingMode *comparingIfBuilt() const { return m_comparing; }
    bool isComparing() const { return m_comparing && m_comparing->isOn(); }

    void setSlotName(int slot, const QString &name) override;
    void showMapPicture(int map) override;
    void setPopupBoxVisible(int box, bool visible) override;
    void setPopupName(int box, const QString &name) override;

signals:
    // Every close, "終了" included, before anything else of the closing happens: the
    // program's exit sequence hangs on it. The window then closes its city dialog, and
    // itself last.
    void closing();

protected:
    void closeEvent(QCloseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void changeEvent(QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void buildButtons();
    void buildContextMenu();
    // The comparing mode's keys: the steps, Esc and Ctrl+C; true when the key was one.
    bool compareKey(QKeyEvent *event);
    // The slot or popup whose box `watched` is; none for any other widget.
    std::optional<ComparedCity> cityOfBox(const QObject *watched) const;
    // The time boxes' font for the live form or the comparing mode's wider one.
    void showTimeFonts(bool comparing);
    // Every slot's and popup's time marked by its local hour at the chosen moment, or unmarked.
    void markTimes(const std::array<CityTime, kSlotCount> &slotTimes,
                   const std::array<CityTime, kPopupCount> &popupTimes);

    // ComparingHost
    const Readings &comparedReadings() const override { return m_settings.readings(); }
    QString shownName(const ComparedCity &city) const override;
    void showMoment() override { showTimes(); }
    int shownMap() const override { return m_shownMap; }
    void colourNameBoxes();
    void startTicking();
    void onTimer();
    QDateTime showTimes();
    CityTime slotTime(int slot, const CityClock &zones) const;
    // The popup update's steps (popup_rule.h) applied to the boxes. `clockNote`: what every
    // time's tooltip adds, empty when nothing.
    // `notes`: what the comparing mode puts first in each popup's tooltip.
    void showPopups(const std::array<PopupTexts, kPopupCount> &texts, const QString &clockNote,
                    const std::array<QString, kPopupCount> &notes);
    void showPopupHint(int box, const CityTime &city, const QString &clockNote,
                       const QString &note);
    static QString timeHint(const QString &name, const CityTime &city, const QString &clockNote);

    // The restore sequence, in its order.
    void restore();
    // The shading as stored, which another copy may have changed.
    void followStoredDaylight();
    // The shown map again, from the file that suits the window's screen now.
    void reloadMapForScreen();

    Settings m_settings;
    const Clock &m_clock;
    QTimer m_timer;
    ZoneRules m_rules;
    QMenu *m_contextMenu = nullptr;
    // "設定", whose tooltip says when the computer's clock keeps another offset.
    QPushButton *m_settingsButton = nullptr;
    QLabel *m_picture = nullptr;
    map_picture::Loader m_mapPictures;
    int m_shownMap = 0; // 0 while Picture1 shows none
    std::array<QFrame *, kPopupBoxCount> m_popupBoxes{};
    std::array<std::array<QLineEdit *, form1::kPopupLineCount>, kPopupBoxCount> m_popupLines{};
    std::array<QLineEdit *, kSlotCount> m_timeBoxes{};
    std::array<QLineEdit *, kSlotCount> m_nameBoxes{};
    DaylightShade *m_daylight = nullptr;
    ComparingMode *m_comparing = nullptr;
    QFont m_liveTimeFont, m_comparingTimeFont; // none until the first showing
    QAction *m_compareAction = nullptr;
    int m_wheelAngle = 0; // eighths of a degree not yet a notch
    CityChoices m_choices;
    CityDialogHost m_dialog; // after the choices, which its view uses
    bool m_loaded = false;
};

} // namespace orvanta
