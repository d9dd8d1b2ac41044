// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "single_instance.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace orvanta {

namespace {

using namespace std::chrono_literals;

const QByteArray kPresent = QByteArrayLiteral("present");
const QByteArray kStartupId = QByteArrayLiteral("startup-id=");
const QByteArray kToken = QByteArrayLiteral("activation-token=");
const QByteArray kTaken = QByteArrayLiteral("ok\n");
// A request is one short line; anything longer is not one of ours.
constexpr qsizetype kLongestRequest = 640;
// An asking start says what it wants at once; one that says nothing gives its place up.
constexpr auto kIdleRequest = 2s;
// Out of descriptors: the waiting starts are taken again after this.
constexpr auto kAcceptPause = 250ms;
// Taken per wake of the event loop, so that a flood cannot hold the window's own work up.
constexpr int kAcceptsPerWake = 64;

const QString kSocketPattern = QStringLiteral("orvanta-%1.socket");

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

// Where the socket goes when the runtime folder's name leaves no room for it: short, and
// the same for every start of this user.
QString fallbackFolder()
{
    return QStringLiteral("/tmp/orvanta-%1").arg(::getuid());
}

// The fallback folder made if needed, and only used if it is a real folder of this user's
// that no one else may enter: someone else's folder or a link would let another user answer
// for this copy, or see its socket.
bool fallbackFolderIsPrivate()
{
    const QByteArray folder = QFile::encodeName(fallbackFolder());
    if (::mkdir(folder.constData(), S_IRWXU) != 0 && errno != EEXIST)
        return false;
    struct stat seen = {};
    return ::lstat(folder.constData(), &seen) == 0 && S_ISDIR(seen.st_mode) &&
           seen.st_uid == ::getuid() && (seen.st_mode & (S_IRWXG | S_IRWXO)) == 0;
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

QByteArray requestLine(const Activation &launch)
{
    QByteArray line = kPresent;
    if (Activation::isPlainValue(launch.startupId))
        line += ' ' + kStartupId + launch.startupId;
    if (Activation::isPlainValue(launch.token))
        line += ' ' + kToken + launch.token;
    return line + '\n';
}

// The request in `line` (its end included), if it is one: unknown fields are left for
// later versions, a field of ours with a value we would not pass on drops the line.
std::optional<Activation> readRequest(QByteArray line)
{
    if (!line.endsWith('\n'))
        return std::nullopt;
    line.chop(1);
    const QList<QByteArray> fields = line.split(' ');
    if (fields.first() != kPresent)
        return std::nullopt;
    Activation launch;
    for (qsizetype i = 1; i < fields.size(); ++i) {
        QByteArray *into = fields[i].startsWith(kStartupId) ? &launch.startupId
                           : fields[i].startsWith(kToken)   ? &launch.token
                                                            : nullptr;
        if (!into)
            continue;
        *into = fields[i].mid(fields[i].indexOf('=') + 1);
        if (!Activation::isPlainValue(*into))
            return std::nullopt;
    }
    return launch;
}

enum class Answer {
    Taken,   // the copy took the request
    Refused, // the copy closed the connection unread: too busy, worth another try
    Silent,  // the copy is there but does not answer: hung, or of a version that never does
    Nobody,  // no copy serves the socket
};

Answer askOnce(const sockaddr_un &address, const QByteArray &line)
{
    const Descriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (socket.get() < 0)
        return Answer::Nobody;
    // A copy that is hung must not hang this start: connecting and sending give up after a
    // second, the answer after two.
    const timeval sendWait = {1, 0};
    const timeval answerWait = {2, 0};
    ::setsockopt(socket.get(), SOL_SOCKET, SO_SNDTIMEO, &sendWait, sizeof sendWait);
    ::setsockopt(socket.get(), SOL_SOCKET, SO_RCVTIMEO, &answerWait, sizeof answerWait);
    if (::connect(socket.get(), reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
        return Answer::Nobody;
    if (::send(socket.get(), line.constData(), size_t(line.size()), MSG_NOSIGNAL) != line.size())
        return errno == EPIPE || errno == ECONNRESET ? Answer::Refused : Answer::Silent;
    QByteArray answer;
    while (!answer.contains('\n')) {
        char chunk[16];
        const ssize_t got = ::recv(socket.get(), chunk, sizeof chunk, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return Answer::Silent;
        if (got <= 0)
            return Answer::Refused;
        answer.append(chunk, got);
    }
    return answer.startsWith(kTaken) ? Answer::Taken : Answer::Refused;
}

// Asks the copy at `path` to show itself. False when no copy answers there.
bool askRunningCopy(const QString &path, const Activation &launch)
{
    const std::optional<sockaddr_un> address = addressOf(path);
    if (!address)
        return false;
    const QByteArray line = requestLine(launch);
    // A copy under a flood of connections closes most of them unread; a real start keeps
    // asking for a while. Refused every time, the copy is still there, and a second window
    // would be worse than none.
    for (int attempt = 0; attempt < 40; ++attempt) {
        const Answer answer = askOnce(*address, line);
        if (answer == Answer::Nobody)
            return false;
        if (answer != Answer::Refused)
            return true;
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

} // namespace

// One asking start: its lines are read as they come, until it closes or goes quiet.
class SingleInstanceSocket::Request final : public QObject
{
public:
    Request(int fd, SingleInstanceSocket *owner) : QObject(owner), m_fd(fd), m_owner(owner)
    {
        m_owner->m_requests.insert(this);
        auto *notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, &Request::read);
        QTimer::singleShot(kIdleRequest, this, [this] { deleteLater(); });
    }
    ~Request() override
    {
        ::close(m_fd);
        m_owner->m_requests.remove(this);
    }

    // What a start had sent before it was accepted, for one that is closed at once.
    static void readWaiting(int fd, SingleInstanceSocket *owner)
    {
        char chunk[kLongestRequest];
        const ssize_t got = ::recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
        if (got > 0)
            takeLines(fd, owner, QByteArray(chunk, got));
    }

private:
    // Takes every whole line at the front of `pending`, answering each request; what is left
    // is the start of a line still to come.
    static QByteArray takeLines(int fd, SingleInstanceSocket *owner, QByteArray pending)
    {
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QByteArray line = pending.left(end + 1);
            pending.remove(0, end + 1);
            if (owner->take(line))
                ::send(fd, kTaken.constData(), size_t(kTaken.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
        }
        return pending;
    }

    void read()
    {
        char chunk[kLongestRequest + 1];
        const ssize_t got = ::recv(m_fd, chunk, sizeof chunk, 0);
        if (got < 0 && (errno == EAGAIN || errno == EINTR))
            return;
        if (got <= 0) { // closed, or broken: what came before is already handled
            deleteLater();
            return;
        }
        m_pending = takeLines(m_fd, m_owner, m_pending + QByteArray(chunk, got));
        if (m_pending.size() > kLongestRequest)
            deleteLater();
    }

    int m_fd;
    SingleInstanceSocket *m_owner;
    QByteArray m_pending;
};

SingleInstanceSocket::SingleInstanceSocket(QObject *parent) : QObject(parent) {}

SingleInstanceSocket::~SingleInstanceSocket()
{
    stopServing();
    // While the set they take themselves out of is still there.
    const QSet<Request *> requests = m_requests;
    qDeleteAll(requests);
}

QString SingleInstanceSocket::socketPath(const QString &settingsPath, QString runtimeDir)
{
    const QString file = QFileInfo(settingsPath).absoluteFilePath();
    const QByteArray hash =
        QCryptographicHash::hash(QFile::encodeName(file), QCryptographicHash::Sha256).toHex();
    if (runtimeDir.isEmpty())
        runtimeDir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtimeDir.isEmpty())
        runtimeDir = QFileInfo(settingsPath).absolutePath();
    const QString name = kSocketPattern.arg(QString::fromLatin1(hash.left(16)));
    const QString path = QDir(runtimeDir).filePath(name);
    if (addressOf(path))
        return path;
    return QDir(fallbackFolder()).filePath(name);
}

int SingleInstanceSocket::listenAt(const QString &socketPath)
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
    struct stat made = {};
    if (::listen(listener.get(), SOMAXCONN) != 0 || ::lstat(address->sun_path, &made) != 0) {
        const int error = errno;
        ::unlink(address->sun_path);
        return error;
    }
    m_listener = listener.release();
    m_path = socketPath;
    m_device = made.st_dev;
    m_inode = made.st_ino;
    m_notifier = new QSocketNotifier(m_listener, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SingleInstanceSocket::accept);
    return 0;
}

bool SingleInstanceSocket::handOverOrServe(const QString &socketPath, const Activation &launch)
{
    int error = 0;
    if (QFileInfo(socketPath).absolutePath() == fallbackFolder() && !fallbackFolderIsPrivate())
        error = EPERM;
    if (error == 0) {
        if (askRunningCopy(socketPath, launch))
            return true;
        error = listenAt(socketPath);
    }
    if (error == EADDRINUSE) {
        // Another start may have begun serving since we asked; otherwise the socket is one
        // that a killed copy left, which no one answers on.
        if (askRunningCopy(socketPath, launch))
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

bool SingleInstanceSocket::isServing() const
{
    return m_listener >= 0;
}

void SingleInstanceSocket::stopServing()
{
    if (m_listener < 0)
        return;
    delete m_notifier;
    m_notifier = nullptr;
    delete m_resume;
    m_resume = nullptr;
    ::close(m_listener);
    m_listener = -1;
    // A newer copy may have taken the path over while this one hung: its socket stays.
    const QByteArray path = QFile::encodeName(m_path);
    struct stat standing = {};
    if (::lstat(path.constData(), &standing) == 0 && standing.st_dev == m_device &&
        standing.st_ino == m_inode)
        ::unlink(path.constData());
    m_path.clear();
}

bool SingleInstanceSocket::take(const QByteArray &line)
{
    const std::optional<Activation> launch = readRequest(line);
    if (launch)
        emit presentRequested(*launch);
    return launch.has_value();
}

void SingleInstanceSocket::accept()
{
    for (int taken = 0; taken < kAcceptsPerWake && m_listener >= 0; ++taken) {
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue; // the asking start has gone already
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                // The waiting start stays waiting, and the socket stays readable: watching it
                // now would wake the loop again at once, for ever.
                m_notifier->setEnabled(false);
                if (!m_resume) {
                    m_resume = new QTimer(this);
                    m_resume->setSingleShot(true);
                    m_resume->setInterval(kAcceptPause);
                    connect(m_resume, &QTimer::timeout, this,
                            &SingleInstanceSocket::resumeAccepting);
                }
                m_resume->start();
            }
            return; // nothing more waiting
        }
        if (m_requests.size() < kServedAtOnce) {
            new Request(fd, this);
        } else {
            Request::readWaiting(fd, this);
            ::close(fd);
        }
    }
}

void SingleInstanceSocket::resumeAccepting()
{
    if (m_notifier) {
        m_notifier->setEnabled(true);
        accept();
    }
}

} // namespace orvanta
