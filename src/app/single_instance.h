// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#pragma once

#include "activation.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <sys/types.h>

class QSocketNotifier;
class QTimer;

namespace orvanta {

// One running copy per settings file: a second start asks the first, through a local socket
// named after that file, to bring its window to the front, and ends. A start with another
// XDG_CONFIG_HOME has another file, and so is a copy of its own.
//
// The socket is the system's own, watched by the event loop: the toolkit's network module
// would bring Kerberos, GSSAPI and proxy libraries into every start for it, a tenth of the
// time to the main window.
//
// A request is one line: "present", then optionally " startup-id=ID" and
// " activation-token=TOKEN" (what the asking start's launcher gave it); the copy answers
// "ok" once it has taken a request.
class SingleInstanceSocket final : public QObject
{
    Q_OBJECT

public:
    explicit SingleInstanceSocket(QObject *parent = nullptr);
    ~SingleInstanceSocket() override;

    // At most this many asking starts are read at a time; any more are closed at once, after
    // a look for a request that had already come.
    static constexpr int kServedAtOnce = 8;

    // Where the socket for `settingsPath` lies: in `runtimeDir`, by default the user's
    // runtime folder, which only the user may enter. A runtime folder too long for a socket's
    // address gives way to a short private folder of the user's under the temporary folder.
    static QString socketPath(const QString &settingsPath, QString runtimeDir = QString());

    // True when a copy already serves `socketPath` and was asked to show itself, with the
    // launcher's `launch`. Otherwise this copy serves it from now on (a socket left by a
    // killed copy is taken over) and emits `presentRequested` whenever a later start asks.
    bool handOverOrServe(const QString &socketPath, const Activation &launch = {});

    bool isServing() const;
    // From now on a start runs a copy of its own: this one is ending. The socket file is
    // taken away only if it is still the one this copy made.
    void stopServing();

signals:
    void presentRequested(const orvanta::Activation &launch);

private:
    class Request;
    // The socket's error when it cannot be bound, else 0.
    int listenAt(const QString &socketPath);
    void accept();
    void resumeAccepting();
    // Takes one request line; false when it is none of ours.
    bool take(const QByteArray &line);

    int m_listener = -1;
    QSocketNotifier *m_notifier = nullptr;
    QTimer *m_resume = nullptr;
    QString m_path;
    dev_t m_device = 0;
    ino_t m_inode = 0;
    QSet<Request *> m_requests;
};

} // namespace orvanta
