// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "splash_window.h"

#include "artwork.h"
#include "etched_frame.h"
#include "japanese_fonts.h"
#include "splash_layout.h"
#include "twips.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <utility>

namespace orvanta {

namespace {

// A fixed dialog border: raised and two pixels wide, drawn round the client area.
constexpr int kBorder = 2;

} // namespace

Route routeFor(std::optional<bool> firstRunDone)
{
    if (!firstRunDone)
        return Route::FirstRun;
    return *firstRunDone ? Route::MainWindow : Route::Nothing;
}

SplashWindow::SplashWindow(SettingsStore &store, SplashRoutes routes)
    : m_settings(store), m_routes(std::move(routes))
{
    setObjectName(QStringLiteral("frmSplash"));
    // No title bar and no taskbar entry; a window manager keeps splash windows off its
    // taskbar and undecorated.
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    setFrameStyle(QFrame::WinPanel | QFrame::Raised);
    setLineWidth(kBorder);
    setFixedSize(twipsToPixels(splash::kClientWidth) + 2 * kBorder,
                 twipsToPixels(splash::kClientHeight) + 2 * kBorder);
    // Keys go to the window itself: none of its controls takes the focus.
    setFocusPolicy(Qt::StrongFocus);

    m_frame = new EtchedFrame(QString(), this);
    m_frame->setObjectName(splash::kFrame.name.toString());
    m_frame->setGeometry(designRect(splash::kFrame).translated(kBorder, kBorder));
    m_frame->installEventFilter(this);

    for (const splash::Label &design : splash::kLabels) {
        auto *label = new QLabel(design.text.toString(), m_frame);
        label->setObjectName(design.box.name.toString());
        QFont font = designFont(design.pointSize, true);
        font.setItalic(design.italic);
        label->setFont(font);
        label->setAlignment(design.alignment | Qt::AlignVCenter);
        label->move(designRect(design.box).topLeft());
        label->adjustSize();
        // A click on a label is not a click on the frame.
        label->setAttribute(Qt::WA_NoMousePropagation);
    }

    auto *logo = new QLabel(m_frame);
    logo->setObjectName(splash::kLogo.name.toString());
    logo->setGeometry(designRect(splash::kLogo));
    logo->setPixmap(artwork::splashLogo(logo->size(), devicePixelRatioF()));
    logo->setAccessibleName(QStringLiteral("Orvanta"));
    logo->setAttribute(Qt::WA_NoMousePropagation);

    if (const QScreen *s = screen())
        move(s->geometry().center() - rect().center());
}

void SplashWindow::showAndPaint()
{
    show();
    // The one pass over pending events, in which a key or a click may come.
    QCoreApplication::processEvents();
    if (m_routes.whileWaitingForScreen)
        m_routes.whileWaitingForScreen();
    emit waitingForScreen();
    // The window system may expose the window a little later; wait for that, taking no
    // input meanwhile, so that the splash is on the screen before the routing starts. The
    // timer bounds the wait where no exposure ever comes.
    QTimer giveUp;
    giveUp.setSingleShot(true);
    giveUp.start(250);
    while (isVisible() && windowHandle() && !windowHandle()->isExposed() && giveUp.isActive())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                        QEventLoop::WaitForMoreEvents);
}

void SplashWindow::route(std::optional<bool> firstRunDone)
{
    const std::function<void()> *next = nullptr;
    switch (routeFor(firstRunDone)) {
    case Route::FirstRun:
        next = &m_routes.firstRun;
        break;
    case Route::MainWindow:
        next = &m_routes.mainWindow;
        break;
    case Route::Nothing:
        break;
    }
    if (next && *next)
        (*next)();
}

void SplashWindow::paintAndRoute()
{
    showAndPaint();
    route(m_settings.readings().firstRunDone);
    close();
}

void SplashWindow::keyPressEvent(QKeyEvent *)
{
    const std::optional<bool> firstRunDone = m_settings.readings().firstRunDone;
    showAndPaint();
    route(firstRunDone);
    close();
}

bool SplashWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_frame && event->type() == QEvent::MouseButtonPress) {
        close();
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace orvanta
