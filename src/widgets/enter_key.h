// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#pragma once

class QAbstractButton;
class QLineEdit;
class QWidget;

namespace orvanta {

// Enter and Return press the focused push button of the window, as Space does. The toolkit
// does this only inside a QDialog, and these windows are plain widgets. A held key presses
// once: its repeats would only bring the same warning again.
void pressButtonsOnEnter(QWidget *window);

// Enter and Return in `box` press `button` as a click does, while the button is not hidden:
// the button that stores what the box holds. Only a key that the box itself receives counts,
// so whatever takes Enter before it keeps it: an input method composing, a list of matches
// choosing a city. A held key presses once.
void pressOnEnter(QLineEdit *box, QAbstractButton *button);

} // namespace orvanta
