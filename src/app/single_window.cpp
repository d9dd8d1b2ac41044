// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "single_window.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

namespace orvanta {

namespace {

const QByteArray kPresent = QByteArrayLiteral("present\n");
constexpr int kWaitMs = 1000;

// Asks the copy at `path` to show itself. False when no copy answers there.
bool askRunningCopy(const QString &path)
{
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(kWaitMs))
        return false;
    socket.write(kPresent);
    if (!socket.waitForBytesWritten(kWaitMs))
        return false;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(kWaitMs);
    return true;
}

} // namespace

SingleWindow::SingleWindow(QObject *parent) : QObject(parent) {}

SingleWindow::~SingleWindow() = default;

QString SingleWindow::socketPath(const QString &settingsPath, QString runtimeDir)
{
    const QString file = QFileInfo(settingsPath).absoluteFilePath();
    const QByteArray hash =
        QCryptographicHash::hash(QFile::encodeName(file), QCryptographicHash::Sha256).toHex();
    if (runtimeDir.isEmpty())
        runtimeDir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtimeDir.isEmpty())
        runtimeDir = QFileInfo(settingsPath).absolutePath();
    return QDir(runtimeDir)
        .filePath(QStringLiteral("orvanta-%1.socket").arg(QString::fromLatin1(hash.left(16))));
}

bool SingleWindow::handOverOrServe(const QString &socketPath)
{
    if (askRunningCopy(socketPath))
        return true;
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &SingleWindow::accept);
    if (m_server->listen(socketPath))
        return false;
    if (m_server->serverError() == QAbstractSocket::AddressInUseError) {
        // Another start may have begun serving since we asked; otherwise the socket is one
        // that a killed copy left, which no one answers on.
        if (askRunningCopy(socketPath)) {
            delete m_server;
            m_server = nullptr;
            return true;
        }
        QLocalServer::removeServer(socketPath);
        if (m_server->listen(socketPath))
            return false;
    }
    // Without a socket the program still runs, a copy of its own.
    qWarning().noquote() << QStringLiteral("orvanta: a second start cannot find this copy: %1")
                                .arg(m_server->errorString());
    delete m_server;
    m_server = nullptr;
    return false;
}

bool SingleWindow::isServing() const
{
    return m_server && m_server->isListening();
}

void SingleWindow::stopServing()
{
    delete m_server; // closing it removes the socket
    m_server = nullptr;
}

void SingleWindow::accept()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        const auto readRequests = [this, socket] {
            // Only whole requests count; a longer line is not one of ours.
            while (socket->canReadLine()) {
                if (socket->readLine(64) == kPresent)
                    emit presentRequested();
            }
            if (socket->bytesAvailable() > 64)
                socket->abort();
        };
        connect(socket, &QLocalSocket::readyRead, this, readRequests);
        // What came just before the close is still read.
        connect(socket, &QLocalSocket::disconnected, this, readRequests);
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    }
}

} // namespace orvanta
