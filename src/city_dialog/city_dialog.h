// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#pragma once

#include "city_choices.h"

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
class CityDialogHost;

// Form2, "都市の選択": a view of the choices (city_choices.h), in which every slot's city,
// the clock zone, the map and the popups are chosen. Its controls show the choices' state
// and hand every click, press and keystroke to them, which store each choice the moment it
// is made. Controls are addressed by the numbers of their names (Option1..60, Label1..59,
// Text1..26, Command1..15, Frame1..14).
class CityDialog final : public QWidget
{
    Q_OBJECT

public:
    ~CityDialog() override;

    QGroupBox *frame(int n) const { return m_frames.at(n); }
    QRadioButton *option(int n) const { return m_options.at(n); }
    QLabel *label(int n) const { return m_labels.at(n); }
    QLineEdit *text(int n) const { return m_texts.at(n); }
    QPushButton *command(int n) const { return m_commands.at(n); }

    // Exactly as a click: the option's operation runs, also when it is already selected.
    void selectOption(int n);
    // Only clears; no operation runs.
    void clearOption(int n);

    // "PCの時計: UTC+2" when the computer clock's offset differs from the stored clock zone,
    // now or at the instant given (the tick's one reading of the clock); nothing when they
    // agree.
    void showComputerClock();
    void showComputerClock(const QDateTime &now);

signals:
    // Emitted as the dialog closes, before it is deleted.
    void closing();

protected:
    void closeEvent(QCloseEvent *event) override;
    // Esc closes the dialog as its title bar's close button does.
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Only the host builds the view: it alone knows when one is due.
    friend class CityDialogHost;
    CityDialog(CityChoices &choices, const Clock &clock);

    void buildControls();
    void fitLabelsToCaptions();
    void connectOperations();
    // Tab order, Enter on buttons and the names that assistive technology reads
    // (city_dialog_access.cpp).
    void setUpAccess();
    void nameOptionFrame(int frame);
    // Every control as the choices' state has it.
    void showChoices();
    void showRow(int frame, int row);
    void warn(const EmptyBoxes &empty);

    CityChoices &m_choices;
    const Clock &m_clock;
    QLabel *m_computerClock = nullptr;
    std::array<QGroupBox *, 15> m_frames{};
    std::array<QButtonGroup *, 15> m_groups{}; // by frame; 0: the two hidden options
    std::array<QRadioButton *, 61> m_options{};
    std::array<QLabel *, 61> m_labels{}; // Label60 does not exist
    std::array<QLineEdit *, 27> m_texts{};
    std::array<QPushButton *, 16> m_commands{};
};

} // namespace orvanta
