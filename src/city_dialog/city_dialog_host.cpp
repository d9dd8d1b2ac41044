// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "city_dialog.h"

#include "city_dialog_layout.h"
#include "settings_keys.h"
#include "settings_store.h"
#include "zone_clock.h"

#include <QLineEdit>
#include <QPushButton>

namespace orvanta {

CityDialogHost::CityDialogHost(SettingsStore &store, MainWindowSurface &surface)
    : m_store(store), m_surface(surface)
{
}

CityDialogHost::~CityDialogHost()
{
    delete m_dialog.data();
}

CityDialog *CityDialogHost::access()
{
    if (m_dialog)
        return m_dialog;
    auto *dialog = new CityDialog(m_store, m_surface);
    m_dialog = dialog;
    // Forget it as it closes, not when its deferred deletion runs: the next access must
    // create a new one at once.
    QObject::connect(dialog, &CityDialog::closing, dialog, [this, dialog] {
        if (m_dialog == dialog)
            m_dialog.clear();
    });
    return dialog->runLoadStep() ? dialog : nullptr;
}

void CityDialogHost::close()
{
    if (m_dialog)
        m_dialog->close();
}

void CityDialogHost::open()
{
    // Every step is guarded: one that cannot be done is skipped, and a stored value that
    // cannot be compared opens its branch as if it had matched.
    std::array<QString, kMapCount + 1> mapFlags;
    for (int m = 1; m <= kMapCount; ++m)
        mapFlags[m] = m_store.read(keys::time(), keys::mapFlag(m));
    std::array<QString, kSlotCount + 1> choices, offsets, names;
    for (int k = 1; k <= kSlotCount; ++k) {
        choices[k] = m_store.read(keys::time(), keys::slotChoice(k));
        offsets[k] = m_store.read(keys::time(), keys::slotOffset(k));
        names[k] = m_store.read(keys::time(), keys::slotName(k));
    }

    if (CityDialog *d = access())
        d->text(19)->setText(m_store.read(keys::time(), keys::clockZoneOffset()));
    if (CityDialog *d = access())
        d->text(20)->setText(m_store.read(keys::time(), keys::clockZoneName()));
    if (CityDialog *d = access())
        d->lockClockZone();

    if (CityDialog *d = access()) {
        for (int m = 1; m <= kMapCount; ++m) {
            const std::optional<bool> set = flagValue(mapFlags[m]);
            if (set && !*set)
                continue;
            d->selectOption(form2::mapOption(m));
            for (int other = 1; other <= kMapCount; ++other) {
                if (other != m)
                    d->clearOption(form2::mapOption(other));
            }
            break;
        }
    }

    for (int k = 1; k <= kSlotCount; ++k) {
        CityDialog *d = access();
        if (!d)
            continue;
        const std::optional<int> choice = matchChoice(choices[k], kCustomRow);
        if (!choice)
            continue;
        d->selectOption(form2::slotRowNumber(k, *choice));
        if (*choice == kCustomRow) {
            d->text(form2::slotOffsetBox(k))->setText(offsets[k]);
            d->text(form2::slotNameBox(k))->setText(names[k]);
            m_surface.setSlotName(k, names[k]);
        }
    }

    if (CityDialog *d = access()) {
        d->show();
        d->raise();
        d->activateWindow();
    }
}

} // namespace orvanta
