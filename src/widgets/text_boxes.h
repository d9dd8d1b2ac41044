// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

class QLineEdit;

namespace orvanta {

// Puts a text into a box from code. A text wider than the box shows its beginning: setText
// leaves the cursor at the end, which scrolls a long name to its tail.
void showText(QLineEdit *box, const QString &text);

} // namespace orvanta
