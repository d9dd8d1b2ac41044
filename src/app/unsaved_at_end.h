// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#pragma once

// The program's end never drops a choice silently: what the store's last save could not store
// is said on standard error, by key, with the reason.

#include "settings_store.h"

#include <QString>

namespace orvanta {

// The line said, in Japanese or in English.
QString unsavedMessage(const SettingsStore::Unsaved &unsaved, bool japanese);

// Has the store say it on standard error when it goes, in the system's language.
void tellUnsavedAtEnd(SettingsStore &store);

} // namespace orvanta
