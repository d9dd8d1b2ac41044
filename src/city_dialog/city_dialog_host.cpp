// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "city_dialog_host.h"

namespace orvanta {

CityDialogHost::CityDialogHost(CityChoices &choices, const Clock &clock)
    : m_choices(choices), m_clock(clock)
{
}

CityDialogHost::~CityDialogHost()
{
    delete m_dialog.data();
}

CityDialog *CityDialogHost::ensureView()
{
    if (m_dialog)
        return m_dialog;
    auto *dialog = new CityDialog(m_choices, m_clock);
    m_dialog = dialog;
    // Forget it as it closes, not when its deferred deletion runs: the next access must
    // build a new one at once, on choices loaded anew.
    QObject::connect(dialog, &CityDialog::closing, dialog, [this, dialog] {
        if (m_dialog != dialog)
            return;
        m_dialog.clear();
        m_choices.forget();
    });
    return dialog;
}

void CityDialogHost::open()
{
    m_choices.open();
    CityDialog *dialog = ensureView();
    dialog->showComputerClock();
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

CityDialog *CityDialogHost::loadedView()
{
    const bool loaded = m_choices.ensureLoaded();
    CityDialog *dialog = ensureView();
    return loaded ? dialog : nullptr;
}

void CityDialogHost::close()
{
    if (m_dialog)
        m_dialog->close();
    m_choices.forget();
}

} // namespace orvanta
