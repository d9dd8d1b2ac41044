// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <functional>

class QObject;
class QWidget;

namespace orvanta {

class SettingsStore;

inline QString emptyOffsetWarning()
{
    return QStringLiteral("半角数字を入力してください。");
}
inline QString emptyNameWarning()
{
    return QStringLiteral("都市名を入力してください。");
}

// The program's modal warning: exclamation icon, one OK button, title "ORVA". Returns when
// the user (or a test) dismisses it, or at once while the program is ending.
void showWarning(QWidget *parent, const QString &text);

// The program is ending: every open warning box is dismissed and no new one opens. `then`
// runs once the last box's own event loop has returned, so that it may close the windows
// that own those boxes; at once when none is open. A context that is gone by then skips it.
void endWarnings(QObject *context, std::function<void()> then);
// A new run of the program (the tests start several in one process): warnings open again.
void resumeWarnings();

// A store that cannot save tells the user in a warning box. The box comes once the handler
// that was writing has finished its steps, so no operation stops half-way behind it.
void warnOnStoreFaults(SettingsStore &store);

} // namespace orvanta
