// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QWidget>

#include <array>

class QPushButton;

namespace orvanta {

class SettingsStore;

struct StoredValue
{
    QString key; // section time
    QString value;
};

// What "OK" writes, in the order it writes it: every slot on its first city, the first-run
// flag, map 1, every popup on its preset city, and the clock zone 9 named 東京.
const std::array<StoredValue, 16> &firstRunDefaults();

// Form3, "初期設定": shown on a first start instead of the main window. "OK" writes the
// starting configuration, asks for the main window and closes; any other close writes
// nothing. Destroyed when closed.
class FirstRunDialog final : public QWidget
{
    Q_OBJECT

public:
    explicit FirstRunDialog(SettingsStore &store);

    QPushButton *okButton() const { return m_ok; }

    // Shows the dialog modeless, centred on the screen, or brings it to the front.
    void present();

signals:
    // The defaults are stored: the main window is to be shown now, before this closes.
    void confirmed();

private:
    void confirm();

    SettingsStore &m_store;
    QPushButton *m_ok = nullptr;
};

} // namespace orvanta
