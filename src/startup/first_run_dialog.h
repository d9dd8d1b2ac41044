// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#pragma once

#include "settings.h"

#include <QWidget>

class QPushButton;

namespace orvanta {

// Form3, "初期設定": shown on a first start instead of the main window. "OK" writes the
// starting configuration (firstRunDefaults()), asks for the main window and closes; any other
// close writes nothing. Destroyed when closed.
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

    Settings m_settings;
    QPushButton *m_ok = nullptr;
};

} // namespace orvanta
