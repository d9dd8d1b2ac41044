// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QMetaType>

#include <functional>
#include <optional>

namespace orvanta {

// What the launcher gave a start so that the window it brings up may come to the front: the
// startup notification's ID on X11 (DESKTOP_STARTUP_ID, which ends in _TIME and the
// timestamp of the click that launched it) and the activation token on Wayland
// (XDG_ACTIVATION_TOKEN). A window manager that prevents focus stealing raises a window
// only for an input event newer than the user's last one; the launcher's click is that
// event, so a second start hands both to the running copy.
struct Activation
{
    QByteArray startupId;
    QByteArray token;

    bool operator==(const Activation &) const = default;

    // As the launcher gave them to this process. Read before the toolkit starts: it takes
    // the startup ID out of the environment for its own first window.
    static Activation fromEnvironment();
    // Whether `value` can travel in a request line and in a startup message unquoted.
    static bool isPlainValue(const QByteArray &value);
    // The launcher's timestamp in the startup ID, if it has one.
    std::optional<quint32> timestamp() const;
};

// Brings a window to the front with the launcher's means: `present` runs with the toolkit's
// activation set up for the timestamp or token, and the launcher's startup sequence is
// ended afterwards, so that its busy cursor stops at once.
void activateWith(const Activation &launch, const std::function<void()> &present);

} // namespace orvanta

Q_DECLARE_METATYPE(orvanta::Activation)
