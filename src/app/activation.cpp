// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "activation.h"

#include "x11_atom.h"

#include <QGuiApplication>
#include <QScreen>
#include <qpa/qplatformnativeinterface.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstring>

namespace orvanta {

namespace {

// Longer than any launcher makes them; a limit keeps a request line short.
constexpr qsizetype kLongestValue = 256;

// A startup-notification message to every client that watches the root window: the text
// and its closing zero in pieces of 20 bytes, the first of the type that begins a message.
void sendStartupMessage(const QByteArray &message)
{
    QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
    if (!native)
        return;
    auto *connection =
        static_cast<xcb_connection_t *>(native->nativeResourceForIntegration("connection"));
    const auto root = xcb_window_t(
        reinterpret_cast<quintptr>(native->nativeResourceForIntegration("rootwindow")));
    if (!connection || root == XCB_WINDOW_NONE)
        return;
    const xcb_atom_t begin = internAtom(connection, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = internAtom(connection, "_NET_STARTUP_INFO");
    if (begin == XCB_ATOM_NONE || more == XCB_ATOM_NONE)
        return;
    const QByteArray text = message + '\0';
    for (qsizetype sent = 0; sent < text.size(); sent += 20) {
        xcb_client_message_event_t event = {};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 8;
        event.window = root;
        event.type = sent == 0 ? begin : more;
        const qsizetype piece = std::min<qsizetype>(20, text.size() - sent);
        std::memcpy(event.data.data8, text.constData() + sent, size_t(piece));
        xcb_send_event(connection, 0, root, XCB_EVENT_MASK_PROPERTY_CHANGE,
                       reinterpret_cast<const char *>(&event));
    }
    xcb_flush(connection);
}

// The toolkit activates windows with the time of the last input it saw; the launcher's
// click came later, so its time is the one to give.
void setActivationTime(quint32 timestamp)
{
    QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!native || !screen)
        return;
    // The platform hands its functions out under a common type; this is the one it is.
    using SetTime = void (*)(QScreen *, xcb_timestamp_t);
    if (auto function = native->nativeResourceFunctionForScreen("setapptime")) {
        reinterpret_cast<SetTime>(reinterpret_cast<void (*)()>(function))(screen, timestamp);
    }
}

} // namespace

Activation Activation::fromEnvironment()
{
    Activation launch;
    launch.startupId = qgetenv("DESKTOP_STARTUP_ID");
    launch.token = qgetenv("XDG_ACTIVATION_TOKEN");
    if (!isPlainValue(launch.startupId))
        launch.startupId.clear();
    if (!isPlainValue(launch.token))
        launch.token.clear();
    return launch;
}

bool Activation::isPlainValue(const QByteArray &value)
{
    // Visible ASCII without the startup messages' quote and escape: such a value needs no
    // quoting anywhere it goes, and nothing else is ever made by a launcher.
    return !value.isEmpty() && value.size() <= kLongestValue &&
           std::all_of(value.begin(), value.end(),
                       [](char c) { return c > ' ' && c < 0x7f && c != '"' && c != '\\'; });
}

std::optional<quint32> Activation::timestamp() const
{
    const qsizetype at = startupId.lastIndexOf("_TIME");
    if (at < 0)
        return std::nullopt;
    bool ok = false;
    const quint32 time = startupId.mid(at + 5).toUInt(&ok);
    if (!ok || time == 0)
        return std::nullopt;
    return time;
}

void activateWith(const Activation &launch, const std::function<void()> &present)
{
    const QString platform = QGuiApplication::platformName();
    const bool x11 = platform == QLatin1String("xcb");
    const bool wayland = platform.startsWith(QLatin1String("wayland"));
    if (x11) {
        if (const std::optional<quint32> time = launch.timestamp())
            setActivationTime(*time);
    }
    // Qt's Wayland windows take the token from the environment when they ask to be activated.
    // Launchers on Wayland that speak only the older protocol put the token in the startup ID.
    const QByteArray token = launch.token.isEmpty() ? launch.startupId : launch.token;
    if (wayland && !token.isEmpty())
        qputenv("XDG_ACTIVATION_TOKEN", token);
    present();
    if (wayland)
        qunsetenv("XDG_ACTIVATION_TOKEN");
    // Also when there was no window to bring up: the launcher waits for this.
    if (x11 && !launch.startupId.isEmpty())
        sendStartupMessage("remove: ID=" + launch.startupId);
}

} // namespace orvanta
