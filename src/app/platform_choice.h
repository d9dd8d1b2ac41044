// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace orvanta {

// Wayland lets no client place its own windows, so the stored placement could not be put
// back. Where the session also offers X11 (XWayland), ask Qt for that. Returns the value for
// QT_QPA_PLATFORM, or nothing to leave Qt's own choice; a platform the user set is kept.
QByteArray preferredPlatform(QByteArrayView userPlatform, QByteArrayView waylandDisplay,
                             QByteArrayView sessionType, QByteArrayView x11Display);

// Applies the above to this process's environment. Call before the application object.
void preferX11UnderWayland();

// On X11, Qt hands repaints to the server through shared memory and, before it paints the
// same area again, waits for the server's reply; the seconds lines are that area every
// second, so the program would wake twice a second instead of once. Sending the few changed
// lines through the socket costs no more CPU and about 6 MB more memory (bench/README.md).
// A choice the user made in QT_XCB_NO_MITSHM is kept. Call before the application object.
void sendRepaintsThroughSocket();

} // namespace orvanta
