// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "signal_watcher.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace orvanta {

namespace {

// Both ends are -1 while no watcher is active. They sit at file scope because a signal handler
// gets no object to work on.
int g_pipe[2] = {-1, -1};

extern "C" void onSignal(int number)
{
    // Only async-signal-safe calls here. A full pipe drops the byte: a signal is already
    // waiting to be read.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    // The interrupted code may be about to check errno after a call of its own, so a failed write
    // must not change it.
    errno = saved;
}

extern "C" void onEarlySignal(int)
{
    ::_exit(0);
}

// Whether `number` was ignored when the process started, looked up before any watcher
// changed it.
bool ignoredAtStart(int number)
{
    static bool known[NSIG] = {};
    static bool ignored[NSIG] = {};
    if (number <= 0 || number >= NSIG)
        return false;
    // Only the first lookup asks the system. Later ones must use the stored answer, since by then
    // the disposition may be one set here.
    if (!known[number]) {
        struct sigaction current = {};
        ::sigaction(number, nullptr, &current);
        ignored[number] = current.sa_handler == SIG_IGN;
        known[number] = true;
    }
    return ignored[number];
}

} // namespace

void SignalWatcher::endAtOnceUntilWatched(std::initializer_list<int> signalNumbers)
{
    struct sigaction action = {};
    action.sa_handler = onEarlySignal;
    sigemptyset(&action.sa_mask);
    for (int number : signalNumbers) {
        if (!ignoredAtStart(number))
            ::sigaction(number, &action, nullptr);
    }
}

SignalWatcher::SignalWatcher(std::initializer_list<int> signalNumbers, QObject *parent)
    : QObject(parent), m_signals(signalNumbers)
{
    // A second watcher stays inactive: without a notifier, its destructor leaves the first one's
    // pipe and handlers alone.
    if (g_pipe[0] >= 0)
        return;
    // Non-blocking at both ends: the handler's write cannot stall the interrupted thread, and
    // drain()'s last read returns instead of waiting.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_pipe) != 0) {
        g_pipe[0] = g_pipe[1] = -1;
        return;
    }
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SignalWatcher::drain);

    for (int number : m_signals)
        ignoredAtStart(number);
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : m_signals) {
        if (!ignoredAtStart(number))
            ::sigaction(number, &action, nullptr);
    }
}

SignalWatcher::~SignalWatcher()
{
    if (!m_notifier)
        return;
    // Ignored before the pipe closes, or a late signal could write to a closed or reused
    // descriptor.
    for (int number : m_signals)
        std::signal(number, SIG_IGN);
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

void SignalWatcher::drain()
{
    unsigned char bytes[16];
    ssize_t got;
    // With 20 bytes waiting, the reads give 16, then 4, then -1, which ends the loop.
    while ((got = ::read(g_pipe[0], bytes, sizeof bytes)) > 0) {
        for (ssize_t i = 0; i < got; ++i)
            emit caught(bytes[i]);
    }
}

} // namespace orvanta
