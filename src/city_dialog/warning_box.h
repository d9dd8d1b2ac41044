// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

class QWidget;

namespace orvanta {

inline QString emptyOffsetWarning() { return QStringLiteral("半角数字を入力してください。"); }
inline QString emptyNameWarning() { return QStringLiteral("都市名を入力してください。"); }

// The program's modal warning: exclamation icon, one OK button, title "ORVA". Returns when
// the user (or a test) dismisses it.
void showWarning(QWidget *parent, const QString &text);

} // namespace orvanta
