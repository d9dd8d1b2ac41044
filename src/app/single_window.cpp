// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "single_window.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <optional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

namespace orvanta {

namespace {

const QByteArray kPresent = QByteArrayLiteral("present\n");
// A request is one short line; anything longer is not one of ours.
constexpr qsizetype kLongestRequest = 64;

std::optional<sockaddr_un> addressOf(const QString &path)
{
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    if (name.isEmpty() || size_t(name.size()) >= sizeof address.sun_path)
        return std::nullopt;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    return address;
}

class Descriptor
{
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

// Asks the copy at `path` to show itself. False when no copy answers there.
bool askRunningCopy(const QString &path)
{
    const std::optional<sockaddr_un> address = addressOf(path);
    if (!address)
        return false;
    const Descriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (socket.get() < 0)
        return false;
    // A copy that is hung must not hang this start: connecting and sending give up after a
    // second.
    const timeval wait = {1, 0};
    ::setsockopt(socket.get(), SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
    if (::connect(socket.get(), reinterpret_cast<const sockaddr *>(&*address), sizeof *address) !=
        0)
        return false;
    return ::send(socket.get(), kPresent.constData(), size_t(kPresent.size()), MSG_NOSIGNAL) ==
           kPresent.size();
}

// One asking start: its lines are read as they come, until it closes.
class Request final : public QObject
{
public:
    Request(int fd, SingleWindow *window) : QObject(window), m_fd(fd), m_window(window)
    {
        auto *notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, &Request::read);
    }
    ~Request() override { ::close(m_fd); }

private:
    void read()
    {
        char chunk[kLongestRequest];
        const ssize_t got = ::recv(m_fd, chunk, sizeof chunk, 0);
        if (got < 0 && (errno == EAGAIN || errno == EINTR))
            return;
        if (got <= 0) { // closed, or broken: what came before is already handled
            deleteLater();
            return;
        }
        m_pending.append(chunk, got);
        qsizetype end;
        while ((end = m_pending.indexOf('\n')) >= 0) {
            const QByteArray line = m_pending.left(end + 1);
            m_pending.remove(0, end + 1);
            if (line == kPresent)
                emit m_window->presentRequested();
        }
        if (m_pending.size() > kLongestRequest)
            deleteLater();
    }

    int m_fd;
    SingleWindow *m_window;
    QByteArray m_pending;
};

} // namespace

SingleWindow::SingleWindow(QObject *parent) : QObject(parent) {}

SingleWindow::~SingleWindow()
{
    stopServing();
}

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

int SingleWindow::listenAt(const QString &socketPath)
{
    const std::optional<sockaddr_un> address = addressOf(socketPath);
    if (!address)
        return ENAMETOOLONG;
    Descriptor listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (listener.get() < 0)
        return errno;
    // Linux gives the socket's file the mode of the socket itself: only the user may reach
    // it from the moment it exists, whatever the folder allows.
    if (::fchmod(listener.get(), S_IRUSR | S_IWUSR) != 0)
        return errno;
    if (::bind(listener.get(), reinterpret_cast<const sockaddr *>(&*address), sizeof *address) != 0)
        return errno;
    if (::listen(listener.get(), SOMAXCONN) != 0) {
        const int error = errno;
        ::unlink(address->sun_path);
        return error;
    }
    m_listener = listener.release();
    m_path = socketPath;
    m_notifier = new QSocketNotifier(m_listener, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SingleWindow::accept);
    return 0;
}

bool SingleWindow::handOverOrServe(const QString &socketPath)
{
    if (askRunningCopy(socketPath))
        return true;
    int error = listenAt(socketPath);
    if (error == EADDRINUSE) {
        // Another start may have begun serving since we asked; otherwise the socket is one
        // that a killed copy left, which no one answers on.
        if (askRunningCopy(socketPath))
            return true;
        ::unlink(QFile::encodeName(socketPath).constData());
        error = listenAt(socketPath);
    }
    if (error != 0) {
        // Without a socket the program still runs, a copy of its own.
        qWarning().noquote() << QStringLiteral(
                                    "orvanta: a second start cannot find this copy: %1: %2")
                                    .arg(socketPath, QString::fromLocal8Bit(std::strerror(error)));
    }
    return false;
}

bool SingleWindow::isServing() const
{
    return m_listener >= 0;
}

void SingleWindow::stopServing()
{
    if (m_listener < 0)
        return;
    delete m_notifier;
    m_notifier = nullptr;
    ::close(m_listener);
    m_listener = -1;
    ::unlink(QFile::encodeName(m_path).constData());
    m_path.clear();
}

void SingleWindow::accept()
{
    for (;;) {
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return; // nothing more waiting, or the asking start has gone already
        new Request(fd, this);
    }
}

} // namespace orvanta
