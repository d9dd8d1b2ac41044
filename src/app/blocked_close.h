// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#pragma once

// While an application-modal box is open, Qt drops the window manager's close request (the
// title bar's close button, the window menu's Close) for every other window of the program.
// This takes that request on X11 before Qt drops it and hands it on to the program.

#include <QAbstractNativeEventFilter>

#include <cstdint>
#include <functional>

class QWidget;

namespace orvanta {

class BlockedClose final : public QAbstractNativeEventFilter
{
public:
    // `close` gets each top-level window, blocked by a modal box, that the window manager asks
    // to close, and returns whether it took the request. Installed on the application at once.
    explicit BlockedClose(std::function<bool(QWidget *)> close);
    ~BlockedClose() override;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    bool isDeleteWindow(std::uint32_t type, std::uint32_t protocol);

    std::function<bool(QWidget *)> m_close;
    // Asked of the server only when the first request comes under a box.
    std::uint32_t m_protocols = 0;
    std::uint32_t m_deleteWindow = 0;
};

} // namespace orvanta
