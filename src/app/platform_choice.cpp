// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "platform_choice.h"

#include <QtGlobal>

namespace orvanta {

// Sets two environment variables that Qt reads at its start: one selects xcb when a Wayland
// session also has an X display, the other turns off shared-memory repaints.
QByteArray preferredPlatform(QByteArrayView userPlatform, QByteArrayView waylandDisplay,
                             QByteArrayView sessionType, QByteArrayView x11Display)
{
    if (!userPlatform.isEmpty() || x11Display.isEmpty())
        return {};
    // Either sign is enough, so a session type of "Wayland" counts even without WAYLAND_DISPLAY.
    const bool wayland =
        !waylandDisplay.isEmpty() || sessionType.compare("wayland", Qt::CaseInsensitive) == 0;
    return wayland ? QByteArrayLiteral("xcb") : QByteArray();
}

void preferX11UnderWayland()
{
    const QByteArray choice =
        preferredPlatform(qgetenv("QT_QPA_PLATFORM"), qgetenv("WAYLAND_DISPLAY"),
                          qgetenv("XDG_SESSION_TYPE"), qgetenv("DISPLAY"));
    if (!choice.isEmpty())
        qputenv("QT_QPA_PLATFORM", choice);
}

void sendRepaintsThroughSocket()
{
    // Presence alone decides: even an empty value is kept.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
}

} // namespace orvanta
