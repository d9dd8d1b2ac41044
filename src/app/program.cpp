// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "program.h"

#include "blocked_close.h"
#include "first_run_dialog.h"
#include "main_window.h"
#include "settings_store.h"
#include "splash_window.h"
#include "warning_box.h"

#include <QApplication>
#include <QSessionManager>

namespace orvanta {

Program::Program(SettingsStore &store, const Clock &clock)
    : m_store(store), m_settings(store), m_clock(clock),
      m_blockedClose(
          std::make_unique<BlockedClose>([this](QWidget *window) { return closeBlocked(window); }))
{
    // Qt asks for the application's data (a global save) and for its state (a local save):
    // a session manager may ask for either, and both mean the placement.
    connect(qApp, &QGuiApplication::commitDataRequest, this, &Program::saveSession,
            Qt::DirectConnection);
    connect(qApp, &QGuiApplication::saveStateRequest, this, &Program::saveSession,
            Qt::DirectConnection);
    // On the application, so it is shown every event; it looks only at a quit.
    qApp->installEventFilter(this);
}

Program::~Program()
{
    delete m_firstRun.data();
    delete m_main.data();
}

void Program::start()
{
    resumeWarnings();
    m_splash = std::make_unique<SplashWindow>(
        m_store, SplashRoutes{[this] { buildMainWindowAhead(); }, [this] { openFirstRunDialog(); },
                              [this] { openMainWindow(); }});
    m_splash->paintAndRoute();
    // Closed by now, and never opened again during the run.
    m_splash.reset();
}

void Program::buildMainWindowAhead()
{
    // Building the controls reads and writes nothing of the store and shows nothing, so it
    // can fill the wait for the window system to draw the splash; the routing still decides,
    // and the restore still runs only when it asks for the main window.
    if (m_exiting || m_main || routeFor(m_settings.readings().firstRunDone) != Route::MainWindow)
        return;
    m_main = newMainWindow();
    m_main->prepare();
}

MainWindow *Program::newMainWindow()
{
    auto *window = new MainWindow(m_store, m_clock);
    window->setAttribute(Qt::WA_DeleteOnClose);
    connect(window, &MainWindow::closing, this, &Program::exit);
    return window;
}

void Program::openFirstRunDialog()
{
    // A signal that came while the splash was painting has already ended the program.
    if (m_exiting)
        return;
    if (!m_firstRun) {
        m_firstRun = new FirstRunDialog(m_store);
        connect(m_firstRun.data(), &FirstRunDialog::confirmed, this, &Program::openMainWindow);
    }
    m_firstRun->present();
}

void Program::openMainWindow()
{
    if (m_exiting)
        return;
    if (!m_main)
        m_main = newMainWindow();
    // Routed a second time (a key on the splash), this only brings it to the front.
    m_main->load();
}

void Program::exit()
{
    // Closing the main window below comes back here through its closing signal.
    if (m_exiting)
        return;
    m_exiting = true;
    emit ending();
    if (m_main)
        m_main->storePlacement();
    // A window must not go while a warning box it owns still runs its event loop: the boxes
    // are dismissed first and the windows closed once the last loop has returned.
    endWarnings(this, [this] { closeWindows(); });
}

void Program::closeWindows()
{
    if (m_splash)
        m_splash->close();
    if (m_firstRun)
        m_firstRun->close();
    if (!m_main)
        return;
    // The main window closes its city dialog, then itself; one built ahead and never shown
    // has nothing to close and is only taken away.
    if (m_main->isLoaded())
        m_main->close();
    else
        delete m_main.data();
}

void Program::saveSession()
{
    if (m_main && !m_exiting)
        m_main->storePlacement();
}

bool Program::eventFilter(QObject *watched, QEvent *event)
{
    // The session manager's Die comes as a quit. Left to Qt, it would close the windows in
    // its own order under any open box and end the loop at once.
    if (event->type() == QEvent::Quit && watched == qApp && !m_exiting && hasOpenWindow()) {
        exit();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

bool Program::closeBlocked(QWidget *window)
{
    // The windows whose close ends the program; the city dialog under its own box waits.
    if (m_exiting || !window || (window != m_main && window != m_firstRun))
        return false;
    exit();
    return true;
}

void Program::present()
{
    if (m_exiting)
        return;
    QWidget *window = mainWindow() ? static_cast<QWidget *>(mainWindow()) : m_firstRun.data();
    if (!window)
        return;
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
    if (QWidget *box = QApplication::activeModalWidget()) {
        box->raise();
        box->activateWindow();
    }
}

FirstRunDialog *Program::firstRunDialog() const
{
    return m_firstRun;
}

MainWindow *Program::mainWindow() const
{
    return m_main && m_main->isLoaded() ? m_main.data() : nullptr;
}

bool Program::hasOpenWindow() const
{
    return (m_firstRun && m_firstRun->isVisible()) || (m_main && m_main->isVisible());
}

} // namespace orvanta
