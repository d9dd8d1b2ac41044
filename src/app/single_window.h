// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QString>

class QSocketNotifier;

namespace orvanta {

// One running copy per settings file: a second start asks the first, through a local socket
// named after that file, to bring its window to the front, and ends. A start with another
// XDG_CONFIG_HOME has another file, and so is a copy of its own.
//
// The socket is the system's own, watched by the event loop: the toolkit's network module
// would bring Kerberos, GSSAPI and proxy libraries into every start for it, a tenth of the
// time to the main window.
class SingleWindow final : public QObject
{
    Q_OBJECT

public:
    explicit SingleWindow(QObject *parent = nullptr);
    ~SingleWindow() override;

    // Where the socket for `settingsPath` lies: in `runtimeDir`, by default the user's
    // runtime folder, which only the user may enter.
    static QString socketPath(const QString &settingsPath, QString runtimeDir = QString());

    // True when a copy already serves `socketPath` and was asked to show itself. Otherwise
    // this copy serves it from now on (a socket left by a killed copy is taken over) and
    // emits `presentRequested` whenever a later start asks.
    bool handOverOrServe(const QString &socketPath);

    bool isServing() const;
    // From now on a start runs a copy of its own: this one is ending.
    void stopServing();

signals:
    void presentRequested();

private:
    // The socket's error when it cannot be bound, else 0.
    int listenAt(const QString &socketPath);
    void accept();

    int m_listener = -1;
    QSocketNotifier *m_notifier = nullptr;
    QString m_path;
};

} // namespace orvanta
