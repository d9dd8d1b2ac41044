// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#pragma once

class QWidget;

namespace orvanta {

// Enter and Return press the focused push button of the window, as Space does. The toolkit
// does this only inside a QDialog, and these windows are plain widgets. A held key presses
// once: its repeats would only bring the same warning again.
void pressButtonsOnEnter(QWidget *window);

} // namespace orvanta
