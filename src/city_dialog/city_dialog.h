// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#pragma once

#include "settings.h"
#include "stored_choices.h"

#include <QPointer>
#include <QWidget>

#include <array>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace orvanta {

class Clock;
class SettingsStore;
class CityDialogHost;

// What the dialog may change on the main window, and nothing more. Popup boxes are numbered
// by place: 1 left, 2 centre, 3 right (popups.h).
class MainWindowSurface
{
public:
    virtual void setSlotName(int slot, const QString &name) = 0;
    // Map m's picture into Picture1. A file that cannot be read leaves the old picture.
    virtual void showMapPicture(int map) = 0;
    virtual void setPopupBoxVisible(int box, bool visible) = 0;
    // The box's top line, the city's name.
    virtual void setPopupName(int box, const QString &name) = 0;

protected:
    ~MainWindowSurface() = default;
};

// Form2, "都市の選択": every slot's city, the clock zone, the map and the popups. Each
// choice is stored the moment it is made. The dialog also lives hidden, as the holder of the
// current choices that the main window reads and drives; controls are addressed by the
// numbers of their names (Option1..60, Label1..59, Text1..26, Command1..15, Frame1..14).
class CityDialog final : public QWidget
{
    Q_OBJECT

public:
    ~CityDialog() override;

    // "設定": fills the dialog from the store and shows it modeless, without owner, creating
    // it first through the host if need be.
    static void open(CityDialogHost &host);

    QGroupBox *frame(int n) const { return m_frames.at(n); }
    QRadioButton *option(int n) const { return m_options.at(n); }
    QLabel *label(int n) const { return m_labels.at(n); }
    QLineEdit *text(int n) const { return m_texts.at(n); }
    QPushButton *command(int n) const { return m_commands.at(n); }

    // Exactly as a click: the option's operation runs, also when it is already selected.
    void selectOption(int n);
    // Only clears; no operation runs.
    void clearOption(int n);
    // Selects option n as a click does, then clears the other options of its group: how the
    // program applies a stored choice.
    void selectOnly(int n);

    // Fills the dialog from the store when it is created. Unguarded: a stored value that
    // fails its test ends the step there, and false tells the creator so.
    bool fillFromStore();

    // A stored choice applied as the program applies it: its option selected as a click
    // does, the others of its group cleared. A choice that is no number selects the first
    // row, any other number nothing.
    // The slot's row; on the custom row also the stored custom city, into the custom boxes
    // and the main window's name box.
    void applySlotChoice(int slot, const StoredChoices &stored);
    void applyPopupChoice(int popup, const Choice &choice);
    // The first map whose flag is not "false"; none when all are.
    void applyMapChoice(const MapFlags &flags);
    // A popup's custom boxes, as stored.
    void showPopupOffset(int popup, const QString &offset);
    void showPopupName(int popup, const QString &name);

    // The clock zone boxes read-only and out of the tab order, with "OK" hidden.
    void lockClockZone();

    // "PCの時計: UTC+2" when the computer clock's offset differs from the stored clock zone,
    // now or at the instant given (the tick's one reading of the clock); nothing when they
    // agree.
    void showComputerClock();
    void showComputerClock(const QDateTime &now);

    // What the main window reads from the dialog, shown or hidden.
    // The selected map option, 0 when none is.
    int currentMap() const;
    // Whether the popup's "表示しない" option is selected.
    bool popupHidden(int popup) const;
    // The preset city's caption, and what the custom name box holds right now, typed and
    // not yet stored included.
    QString popupPresetName(int popup) const;
    QString popupCustomName(int popup) const;

signals:
    // Emitted as the dialog closes, before it is deleted.
    void closing();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    // Esc closes the dialog as its title bar's close button does.
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Only the host creates the dialog: it alone knows when a new one is due.
    friend class CityDialogHost;
    CityDialog(SettingsStore &store, MainWindowSurface &surface, const Clock &clock);

    void buildControls();
    void fitLabelsToCaptions();
    void connectOperations();
    // Tab order, Enter on buttons and the names that assistive technology reads
    // (city_dialog_access.cpp).
    void setUpAccess();
    void nameOptionFrame(int frame);

    void chooseSlotRow(int slot, int row);
    void enterSlotCity(int slot);
    void unlockClockZone();
    void confirmClockZone();
    void chooseMap(int map);
    void choosePopupRow(int popup, int row);
    void enterPopupCity(int popup);
    void setPopupCustomControlsVisible(int popup, bool visible);
    void warnIfEmpty(const QLineEdit *offsetBox, const QLineEdit *nameBox);
    void setClockZoneReadOnly(bool readOnly);

    Settings m_settings;
    MainWindowSurface &m_surface;
    const Clock &m_clock;
    QLabel *m_computerClock = nullptr;
    bool m_labelsFitted = false;
    std::array<QGroupBox *, 15> m_frames{};
    std::array<QButtonGroup *, 15> m_groups{}; // by frame; 0: the two hidden options
    std::array<QRadioButton *, 61> m_options{};
    std::array<QLabel *, 61> m_labels{}; // Label60 does not exist
    std::array<QLineEdit *, 27> m_texts{};
    std::array<QPushButton *, 16> m_commands{};
};

// The one owner of the dialog's life: created hidden, with its load step, at the first
// access after program start or after it was closed; destroyed by closing.
class CityDialogHost
{
public:
    CityDialogHost(SettingsStore &store, MainWindowSurface &surface, const Clock &clock);
    ~CityDialogHost();
    CityDialogHost(const CityDialogHost &) = delete;
    CityDialogHost &operator=(const CityDialogHost &) = delete;

    // The dialog, created first if need be. Null when this access created it and its load
    // step failed: the caller skips its step; the dialog exists for the next access.
    CityDialog *access();
    // One guarded step: runs `step` on the dialog unless the access answers null.
    template <typename Step> void withDialog(Step &&step)
    {
        if (CityDialog *dialog = access())
            step(*dialog);
    }
    // Builds the controls of the dialog that the next creating access will use, hidden and
    // not yet filled from the store, so that the access only fills it.
    void prepare();
    // The dialog if it exists, without creating it.
    CityDialog *existing() const { return m_dialog; }
    // Closes (and so destroys) the dialog if it exists.
    void close();

    // The store that the dialogs it creates read and write.
    SettingsStore &store() const { return m_store; }

private:
    SettingsStore &m_store;
    MainWindowSurface &m_surface;
    const Clock &m_clock;
    QPointer<CityDialog> m_dialog;
    QPointer<CityDialog> m_prepared;
};

} // namespace orvanta
