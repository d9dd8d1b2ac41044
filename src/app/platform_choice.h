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

} // namespace orvanta
