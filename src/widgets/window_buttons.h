// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#pragma once

class QWidget;

namespace orvanta {

enum class MinimiseButton { Offered, NotOffered };

// The title bar of the design: a close button, a minimise button where offered, never a
// maximise button. The frame stays resizable. Window managers that honour the request leave
// the buttons out (mutter, KWin); others offer them anyway for any resizable window (openbox,
// Qt's own title bar under Wayland), and a window manager may maximise on a double-click on
// the title or at another program's request. Such a state is put back at once: maximised,
// a window of fixed controls would only show the map in a corner, and be stored so for the
// next start.
void offerDesignedButtons(QWidget &window, MinimiseButton minimise);

} // namespace orvanta
