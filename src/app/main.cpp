// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "activation.h"
#include "clock.h"
#include "command_line.h"
#include "japanese_fonts.h"
#include "platform_choice.h"
#include "program.h"
#include "project_facts.h"
#include "settings_keys.h"
#include "settings_store.h"
#include "signal_watcher.h"
#include "single_instance.h"
#include "unsaved_at_end.h"
#include "warning_box.h"

#include <QApplication>
#include <QLocale>
#include <QTranslator>

#include <fontconfig/fontconfig.h>

#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <thread>

#include <unistd.h>

namespace {

// A polite kill, a closed terminal or Ctrl+C ends the program with status 0 from the first
// instant: at once until the watcher in main() is in place, then as "終了" does. The loader
// calls this once it has mapped the libraries, before any of them has run its own start-up
// (the toolkit's, the C++ library's), so it may use nothing they set up: system calls only.
void takeSignalsEarly(int, char **, char **)
{
    orvanta::SignalWatcher::endAtOnceUntilWatched({SIGTERM, SIGHUP, SIGINT});
}

// Only an executable's pre-initialisation array runs before its libraries' constructors.
[[gnu::used, gnu::section(".preinit_array")]] void (*earlySignals)(int, char **,
                                                                   char **) = takeSignalsEarly;

// Qt 6.4's Wayland display, destroyed with the application object, waits for its event
// thread, and that thread now and then waits for ever for the compositor when a signal ended
// the program right after its window first showed. By then everything of the program has
// ended (its windows closed, the settings stored, the socket taken away), so under Wayland the
// process ends with the toolkit's teardown left out. Declared right after the application
// object, it is the last thing to go before it.
class EndBeforeWaylandTeardown
{
public:
    ~EndBeforeWaylandTeardown()
    {
        if (m_status && QGuiApplication::platformName().startsWith(u"wayland")) {
            std::fflush(nullptr);
            _exit(*m_status);
        }
    }
    int ended(int status)
    {
        m_status = status;
        return status;
    }

private:
    std::optional<int> m_status;
};

} // namespace

int main(int argc, char *argv[])
{
    if (const std::optional<int> answered = orvanta::answerWithoutDisplay(argc, argv))
        return *answered;

    // Reading the system's font configuration takes about as long as starting the toolkit,
    // and the first text needs it: read it beside the toolkit's start.
    std::jthread fontConfiguration([] { FcInit(); });

    // The toolkit takes the startup ID out of the environment for its own first window.
    const orvanta::Activation launch = orvanta::Activation::fromEnvironment();
    orvanta::preferX11UnderWayland();
    orvanta::sendRepaintsThroughSocket();
    std::unique_ptr<QApplication> made;
    {
        orvanta::NoDisplayGuard guard;
        made = std::make_unique<QApplication>(argc, argv);
    }
    QApplication &app = *made;
    EndBeforeWaylandTeardown end;
    // Before anything another process can see (the socket, the splash): a signal from now
    // on waits in the watcher until the program is there to end.
    orvanta::SignalWatcher watcher({SIGTERM, SIGHUP, SIGINT});
    QGuiApplication::setDesktopFileName(QStringLiteral(ORVANTA_APP_ID));

    QTranslator qtTexts;
    if (orvanta::loadToolkitTranslation(qtTexts, QLocale()))
        QCoreApplication::installTranslator(&qtTexts);

    // The toolkit has taken its own options out by now: what is left must be ours (a
    // platform's option, -display under offscreen, is left to judge only here).
    const orvanta::Language language = orvanta::messageLanguage();
    const orvanta::CommandLine line = orvanta::readCommandLine(app.arguments(), false, language);
    if (!line.error.isEmpty()) {
        std::fputs(orvanta::commandLineErrorText(line, language).toLocal8Bit().constData(), stderr);
        return 1;
    }

    orvanta::SingleInstanceSocket single;
    const QString socket = orvanta::SingleInstanceSocket::socketPath(
        orvanta::SettingsStore::filePathFor(orvanta::keys::application()));
    if (!line.newWindow && single.handOverOrServe(socket, launch))
        return 0;

    fontConfiguration.join();
    orvanta::installJapaneseFonts();

    orvanta::SettingsStore store(orvanta::keys::application());
    orvanta::warnOnStoreFaults(store);
    orvanta::tellUnsavedAtEnd(store);

    orvanta::SystemClock clock;
    orvanta::Program program(store, clock);
    QObject::connect(&single, &orvanta::SingleInstanceSocket::presentRequested, &program,
                     [&program](const orvanta::Activation &asked) {
                         orvanta::activateWith(asked, [&program] { program.present(); });
                     });
    QObject::connect(&program, &orvanta::Program::ending, &single,
                     &orvanta::SingleInstanceSocket::stopServing);

    QObject::connect(&watcher, &orvanta::SignalWatcher::caught, &program, &orvanta::Program::exit);

    program.start();
    // The routing may open nothing ("false"), or a signal may have ended it all already.
    if (!program.hasOpenWindow())
        return end.ended(0);
    return end.ended(app.exec());
}
