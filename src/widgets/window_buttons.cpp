// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "window_buttons.h"

#include <QEvent>
#include <QMetaObject>
#include <QWidget>

namespace orvanta {

namespace {

class StatesNotOffered final : public QObject
{
public:
    StatesNotOffered(QWidget &window, Qt::WindowStates refused)
        : QObject(&window), m_refused(refused)
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::WindowStateChange)
            return false;
        auto *window = static_cast<QWidget *>(watched);
        const Qt::WindowStates states = window->windowState();
        if (!(states & m_refused))
            return false;
        // A hidden window (a stored state at start) is shown in the normal state. A shown one
        // first takes the new state as the window system asked for it, then asks back: a
        // Wayland compositor answers a request made before the new state's first frame with
        // nothing, and the window would keep the maximised size.
        if (!window->isVisible()) {
            window->setWindowState(states & ~m_refused);
            return false;
        }
        QMetaObject::invokeMethod(
            window,
            [window, refused = m_refused] {
                window->setWindowState(window->windowState() & ~refused);
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    Qt::WindowStates m_refused;
};

} // namespace

void offerDesignedButtons(QWidget &window, MinimiseButton minimise)
{
    // CustomizeWindowHint: exactly these, without the toolkit's defaults.
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    Qt::WindowStates refused = Qt::WindowMaximized | Qt::WindowFullScreen;
    if (minimise == MinimiseButton::Offered)
        flags |= Qt::WindowMinimizeButtonHint;
    else
        refused |= Qt::WindowMinimized;
    window.setWindowFlags(flags);
    new StatesNotOffered(window, refused);
}

} // namespace orvanta
