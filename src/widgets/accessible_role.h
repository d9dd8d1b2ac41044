// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QAccessible>

class QWidget;

namespace orvanta {

// The role that assistive technology reads for a widget whose class does not say it: a window
// built on a plain QWidget reads as a filler and a plain QFrame as a border. Set before the
// widget is first read: the toolkit keeps the interface it made first.
void setAccessibleRole(QWidget *widget, QAccessible::Role role);

} // namespace orvanta
