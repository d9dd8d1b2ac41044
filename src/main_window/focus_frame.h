// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#pragma once

class QWidget;

namespace orvanta {

// Draws a focus frame on whichever text box of the window has the keyboard focus.
// The window's boxes have no frame of their own, so focus would show only as the selection
// that Tab makes, and the tick's next text clears that within a second. The frame is drawn
// with the box's every paint, so a new text never takes it away.
void drawFocusFrames(QWidget *window);

} // namespace orvanta
