// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#pragma once

// Where the main window stands between runs: its outer top-left corner (frame included) and
// its state, stored in twips at exit and put back when the window is loaded. Storing and
// restoring the same corner is what keeps a framed window from creeping on every restart.

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringView>

#include <optional>

class QWidget;

namespace orvanta {

class Settings;

namespace placement {

// The stored window state: 0 normal, 1 minimised, 2 maximised (full screen counts as that).
int stateCode(Qt::WindowStates states);

// One edge as the restore tests it: a stored number strictly between 0 and the screen's
// extent is kept, any other number gives 0. Twips in, twips out; no value when the stored
// text is no number, so that the edge stays where the window system put it.
std::optional<int> testedEdge(std::optional<double> stored, int screenExtentTwips);

// Moves `frame` (the window's outer rectangle) just enough to lie wholly on one of the
// screens' available areas: the one it overlaps most, else the nearest. On an axis where
// the window is larger than that area, its top or left edge goes to the area's.
QPoint keepOnScreen(const QRect &frame, const QList<QRect> &availableAreas);

// Whether a window on this Qt platform knows where it stands on the screen. A Wayland client
// is never told its global position (Qt reports the offset of its own title bar instead).
bool knowsPosition(QStringView platformName);

// At exit: `left` and `top` only in the normal state (a minimised or maximised window keeps
// the last normal position) and only where the window knows them, then `winstate` always.
void store(Settings &settings, const QWidget &window, QStringView platformName);
// The same on the platform the application runs on.
void store(Settings &settings, const QWidget &window);

// Puts a window that is not shown yet at the stored edges (twips), each tested against the
// screen's size, then kept wholly on a screen. An edge that is no number stays where the
// window is.
void restoreEdges(QWidget &window, std::optional<double> left, std::optional<double> top);

// Puts back the stored state: 1 minimised, 2 maximised, anything else normal.
void restoreState(QWidget &window, std::optional<double> state);

} // namespace placement
} // namespace orvanta
