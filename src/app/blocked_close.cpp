// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "blocked_close.h"

#include "x11_atom.h"

#include <QApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <utility>

namespace orvanta {

namespace {

// Picks window manager close messages out of the raw X11 event stream while a modal widget is
// active and offers the window they name to the m_close callback. The constructor installs the
// filter only when Qt runs on an X11 connection. nativeEventFilter then narrows each event by
// kind, modal state, atoms and target, and returns the callback's answer: true keeps the message
// from Qt, false lets Qt handle it as usual.
xcb_connection_t *x11Connection()
{
    const auto *x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

QWidget *topLevelOf(xcb_window_t window)
{
    for (QWidget *each : QApplication::topLevelWidgets()) {
        // internalWinId() only reads the handle, whereas winId() would create a native window for
        // a widget that has none.
        if (each->internalWinId() == window)
            return each;
    }
    return nullptr;
}

} // namespace

BlockedClose::BlockedClose(std::function<bool(QWidget *)> close) : m_close(std::move(close))
{
    if (x11Connection())
        qApp->installNativeEventFilter(this);
}

BlockedClose::~BlockedClose()
{
    if (qApp)
        qApp->removeNativeEventFilter(this);
}

bool BlockedClose::isDeleteWindow(std::uint32_t type, std::uint32_t protocol)
{
    if (!m_protocols) {
        xcb_connection_t *connection = x11Connection();
        if (!connection)
            return false;
        m_protocols = internAtom(connection, "WM_PROTOCOLS");
        m_deleteWindow = internAtom(connection, "WM_DELETE_WINDOW");
    }
    return m_protocols && type == m_protocols && protocol == m_deleteWindow;
}

bool BlockedClose::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // The top bit marks an event sent by another client, so it is masked off: 0xa1 becomes 0x21,
    // which is 33, a client message.
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
        return false;
    // Without a box Qt closes the window itself.
    const QWidget *modal = QApplication::activeModalWidget();
    if (!modal)
        return false;
    const auto *client = static_cast<const xcb_client_message_event_t *>(message);
    if (client->format != 32 || !isDeleteWindow(client->type, client->data.data32[0]))
        return false;
    QWidget *window = topLevelOf(client->window);
    if (!window || window == modal)
        return false;
    return m_close(window);
}

} // namespace orvanta
