// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "city_dialog.h"

namespace orvanta {

CityDialogHost::CityDialogHost(SettingsStore &store, MainWindowSurface &surface, const Clock &clock)
    : m_store(store), m_surface(surface), m_clock(clock)
{
}

CityDialogHost::~CityDialogHost()
{
    delete m_dialog.data();
    delete m_prepared.data();
}

void CityDialogHost::prepare()
{
    if (!m_dialog && !m_prepared)
        m_prepared = new CityDialog(m_store, m_surface, m_clock);
}

CityDialog *CityDialogHost::access()
{
    if (m_dialog)
        return m_dialog;
    auto *dialog = m_prepared ? m_prepared.data() : new CityDialog(m_store, m_surface, m_clock);
    m_prepared.clear();
    m_dialog = dialog;
    // Forget it as it closes, not when its deferred deletion runs: the next access must
    // create a new one at once.
    QObject::connect(dialog, &CityDialog::closing, dialog, [this, dialog] {
        if (m_dialog == dialog)
            m_dialog.clear();
    });
    return dialog->fillFromStore() ? dialog : nullptr;
}

void CityDialogHost::close()
{
    if (m_dialog)
        m_dialog->close();
}

} // namespace orvanta
