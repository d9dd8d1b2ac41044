// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

class QWidget;

namespace orvanta {

class SettingsStore;

inline QString emptyOffsetWarning() { return QStringLiteral("半角数字を入力してください。"); }
inline QString emptyNameWarning() { return QStringLiteral("都市名を入力してください。"); }

// The program's modal warning: exclamation icon, one OK button, title "ORVA". Returns when
// the user (or a test) dismisses it.
void showWarning(QWidget *parent, const QString &text);

// A store that cannot save tells the user in a warning box. The box comes once the handler
// that was writing has finished its steps, so no operation stops half-way behind it.
void warnOnStoreFaults(SettingsStore &store);

} // namespace orvanta
