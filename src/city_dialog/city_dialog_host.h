// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#pragma once

#include "city_dialog.h"

#include <QPointer>

namespace orvanta {

class CityChoices;
class Clock;

// The one owner of the view's life: built at "設定" (or at the first loadedView() that asks for
// the window), destroyed by closing, which also makes the choices forget their state.
class CityDialogHost
{
public:
    CityDialogHost(CityChoices &choices, const Clock &clock);
    ~CityDialogHost();
    CityDialogHost(const CityDialogHost &) = delete;
    CityDialogHost &operator=(const CityDialogHost &) = delete;

    // The opening sequence, then the view shown.
    void open();
    // The view, with the choices loaded and the view built first if need be. Null when this
    // call loaded the choices and their load step failed: the caller skips its step.
    CityDialog *loadedView();
    // The view if it is built, without building it.
    CityDialog *builtView() const { return m_dialog; }
    // "終了": closes the view if it is built, and the choices forget their state.
    void close();

private:
    CityDialog *ensureView();

    CityChoices &m_choices;
    const Clock &m_clock;
    QPointer<CityDialog> m_dialog;
};

} // namespace orvanta
