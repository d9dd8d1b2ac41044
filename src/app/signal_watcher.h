// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

#include <initializer_list>
#include <vector>

class QSocketNotifier;

namespace orvanta {

// Turns SIGTERM, SIGHUP and SIGINT into a Qt signal on the event loop. The handler only
// writes the signal's number into a pipe; everything else happens when the loop reads it.
// A signal that was ignored when the process started (nohup) stays ignored. One watcher at a
// time; once it is gone the process is ending, and the signals stay ignored so that a late one
// cannot kill it half-way through its exit.
class SignalWatcher final : public QObject
{
    Q_OBJECT

public:
    explicit SignalWatcher(std::initializer_list<int> signalNumbers, QObject *parent = nullptr);
    ~SignalWatcher() override;

    bool isActive() const { return m_notifier != nullptr; }

    // Until a watcher exists, each of `signalNumbers` ends the process at once with status 0:
    // nothing has been shown or stored yet. One ignored at start stays ignored.
    static void endAtOnceUntilWatched(std::initializer_list<int> signalNumbers);

signals:
    void caught(int signalNumber);

private:
    void drain();

    QSocketNotifier *m_notifier = nullptr;
    std::vector<int> m_signals;
};

} // namespace orvanta
